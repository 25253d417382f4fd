#pragma once
// Sends the tracked events to the web service's collector ("/analytics_collect"): a batched
// POST once a batch is full or its first event has waited a few seconds, at most one batch in
// flight. Events wait in the on-disk buffer until the service has taken them, so an offline
// game sends them later, also after a restart; the buffer's cap drops the oldest first. With
// analytics switched off it sends nothing, keeps nothing and forgets what was kept. A
// long-lived service object: put it on an object that survives scene changes.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/platform/http/HttpClient.h"
#include "game/telemetry/AnalyticsBuffer.h"
#include "game/telemetry/AnalyticsEvent.h"

namespace Corvane::Logging {

class AnalyticsCollector : public Engine::Component {
  public:
    static constexpr const char* Path = "/analytics_collect";
    static constexpr size_t DefaultMaxBytes = 256 * 1024;

    size_t maxBufferBytes = DefaultMaxBytes;
    size_t batchSize = 50;
    double flushDelaySeconds = 5.0;
    double retrySeconds = 15.0;
    double maxRetrySeconds = 600.0;

    // Opens the buffer in `folder` (kept across runs) and starts taking events; Start opens
    // "analytics" in the user's data folder when nobody did. Set the limits first.
    void Open(const std::filesystem::path& folder);
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void Accept(const AnalyticsEvent& event);
    const AnalyticsBuffer& buffer() const { return *_buffer; }
    const std::string& installId() const { return _installId; }
    uint64_t batchesSent() const { return _batchesSent; }
    bool inFlight() const { return _inFlight; }

  private:
    void SendBatch();
    void ReadInstallId();

    std::filesystem::path _folder;
    std::unique_ptr<AnalyticsBuffer> _buffer;
    std::unique_ptr<Engine::HttpClient> _http;
    std::shared_ptr<IAnalyticsSink> _sink;
    std::string _installId;
    bool _inFlight = false;
    double _firstWaitingAt = -1.0;
    double _nextAttemptAt = 0.0;
    double _backoff = 0.0;
    uint64_t _batchesSent = 0;
};

}  // namespace Corvane::Logging
