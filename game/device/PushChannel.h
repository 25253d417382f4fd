#pragma once
// The desktop build's way of receiving push messages while it runs: once the push service is
// up and the player holds a game token, it asks the web service ("/push_poll") for the
// messages addressed to the device's push token, waiting there up to `waitSeconds` when there
// are none (a long poll), and hands each one to FirebaseManager. A failed ask is tried again
// later, waiting longer each time. A long-lived service object.

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/platform/http/HttpClient.h"

namespace Corvane::SDK {

class PushChannel : public Engine::Component {
  public:
    static constexpr const char* Path = "/push_poll";

    // The server waits in real seconds while a virtual clock would time the request out long
    // before: on a virtual clock the channel asks without waiting, every `pollInterval`.
    int waitSeconds = 20;
    // Pause between asks that came back (0: ask again at once, as a long poll does); on a
    // virtual clock at least virtualPollInterval.
    double pollInterval = 0.0;
    double virtualPollInterval = 10.0;
    double retrySeconds = 5.0;
    double maxRetrySeconds = 120.0;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    int received() const { return _received; }
    const std::string& lastBody() const { return _lastBody; }

  private:
    void Ask(double now);

    std::unique_ptr<Engine::HttpClient> _http;
    bool _inFlight = false;
    double _nextAt = 0.0;
    double _backoff = 0.0;
    int _received = 0;
    std::string _lastBody;
};

}  // namespace Corvane::SDK
