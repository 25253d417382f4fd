#pragma once
// HTTP requests over libcurl's multi interface, driven from the main loop: Poll() moves every
// transfer along without blocking and delivers finished ones to their callbacks, so answers
// arrive between frames and the game needs no threads. Several requests may be in flight; each
// ends exactly once (answer, transport failure, time-out) unless it is cancelled, in which case
// its callback is never called.
//
// Time-outs are measured on the time source given (the runtime's clock once attached), so a
// headless run on the virtual clock times out in virtual seconds; curl's own time-out in real
// seconds stays as a backstop.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/http/WwwForm.h"

namespace Engine {

class Runtime;

struct HttpResponse {
    long responseCode = 0;  // 0 when no answer arrived
    std::string body;
    bool isNetworkError = false;  // no answer: unreachable, refused, unresolved, timed out
    bool isHttpError = false;     // an answer with status 400 or above
    bool isTimedOut = false;
    std::string error;  // the transport's error text; empty on success
};

struct HttpRequest {
    std::string method = "GET";  // "GET" or "POST"
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    double timeoutSeconds = 30.0;
};

class HttpClient {
  public:
    using Callback = std::function<void(const HttpResponse&)>;
    using TimeSource = std::function<double()>;
    using RequestId = uint64_t;

    // Time-outs on the steady clock until AttachTo gives the runtime's.
    HttpClient();
    explicit HttpClient(TimeSource now);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Polls at the start of every frame of `runtime` and measures time-outs on its clock.
    void AttachTo(Runtime& runtime);

    RequestId Send(HttpRequest request, Callback done);
    // POST of the form as application/x-www-form-urlencoded, UTF-8.
    RequestId PostForm(const std::string& url, const WwwForm& form,
                       std::vector<std::pair<std::string, std::string>> headers,
                       double timeoutSeconds, Callback done);
    RequestId Get(const std::string& url, double timeoutSeconds, Callback done);

    // The request stops and its callback is never called; false when it already ended.
    bool Cancel(RequestId id);
    void CancelAll();

    void Poll();
    size_t InFlight() const { return _requests.size(); }

    // While requests are in flight, Poll waits up to this long for the network (headless runs,
    // where frames are otherwise far faster than any answer). 0, the default, never waits.
    void SetPollWait(int milliseconds) { _pollWaitMs = milliseconds; }

  private:
    struct Transfer;
    // The runtime polled from still exists (not one made since at the same address).
    bool AttachedRuntimeAlive() const;
    void Finish(RequestId id, HttpResponse response,
                std::vector<std::pair<Callback, HttpResponse>>& done);

    TimeSource _now;
    void* _multi = nullptr;
    std::map<RequestId, std::unique_ptr<Transfer>> _requests;
    RequestId _nextId = 1;
    int _pollWaitMs = 0;
    Runtime* _runtime = nullptr;
    std::weak_ptr<char> _runtimeAlive;
    int _pollerToken = 0;
};

}  // namespace Engine
