#pragma once
// Sends the crash reports an earlier run left in the crash folder to the web service
// ("/crash_report"), one after another, when it starts; a report the service took is deleted,
// one it refused or could not be reached for stays for the next start, and a file that is not
// a report is set aside. Lives on an object that survives scene changes.

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/platform/http/HttpClient.h"

namespace Corvane::Logging {

class CrashReportUploader : public Engine::Component {
  public:
    static constexpr const char* Path = "/crash_report";
    // Each text the service accepts is capped; longer ones are cut.
    static constexpr size_t MaxFieldBytes = 12 * 1024;

    std::filesystem::path folder;

    void Start() override;
    void OnDestroy() override;

    int sent() const { return _sent; }
    bool finished() const { return _finished; }

  private:
    void SendNext();

    std::unique_ptr<Engine::HttpClient> _http;
    std::vector<std::filesystem::path> _pending;
    size_t _next = 0;
    int _sent = 0;
    bool _finished = false;
};

}  // namespace Corvane::Logging
