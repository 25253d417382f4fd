/*
 * Runs requests as curl easy handles inside one multi handle, with a map from request id to the
 * Transfer that owns each handle and its buffers. Send fills a Transfer and adds it; Poll advances
 * them all, collects the ended ones through Finish and calls their callbacks at the end. Cancel
 * and CancelAll drop a Transfer without calling back. A handle has to leave the multi handle
 * before its Transfer is destroyed, and each path here keeps that order. Poll has to be called
 * repeatedly, by hand or by the runtime given to AttachTo.
 */
#include "engine/platform/http/HttpClient.h"

#include <curl/curl.h>

#include <chrono>
#include <mutex>

#include "engine/core/Runtime.h"
#include "engine/core/RuntimeLocal.h"

namespace Engine {

// Everything curl points into while a request runs: the body being sent, the header list and the
// buffer for the answer. It is held by unique_ptr, so these addresses stay put when the map
// changes.
struct HttpClient::Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;
    std::string received;
    Callback done;
    double deadline = 0.0;

    ~Transfer() {
        if (headers) curl_slist_free_all(headers);
        if (easy) curl_easy_cleanup(easy);
    }
};

namespace {

// curl's write callback, called once per chunk. Returning less than it was given would make curl
// abort the transfer.
size_t Collect(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

// curl's global set-up belongs to the process, not to a client, so further clients skip it.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpClient::TimeSource SteadySeconds() {
    auto start = std::chrono::steady_clock::now();
    return [start] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
}

}  // namespace

HttpClient::HttpClient() : HttpClient(SteadySeconds()) {}

HttpClient::HttpClient(TimeSource now) : _now(std::move(now)) {
    GlobalInit();
    _multi = curl_multi_init();
}

namespace {
// Ends with its runtime: a client that outlives the runtime it polled in never touches it again.
struct RuntimeAlive {
    // Clients hold only a weak_ptr to this, so it expires as soon as the owner is gone.
    std::shared_ptr<char> token = std::make_shared<char>();
};
RuntimeLocal<RuntimeAlive> TheRuntimeAlive;
}  // namespace

// The weak token is tested besides the pointer, because a pointer to a destroyed runtime still
// looks set.
bool HttpClient::AttachedRuntimeAlive() const {
    return _runtime && !_runtimeAlive.expired();
}

// The poller goes first, as it captures this; the transfers must be out of the multi handle before
// that is cleaned up.
HttpClient::~HttpClient() {
    if (AttachedRuntimeAlive()) _runtime->RemovePoller(_pollerToken);
    CancelAll();
    curl_multi_cleanup(static_cast<CURLM*>(_multi));
}

// Attaching again moves the poller from the old runtime to the new one. Deadlines already stored
// are not converted to the new clock, so attach before sending.
void HttpClient::AttachTo(Runtime& runtime) {
    if (AttachedRuntimeAlive()) _runtime->RemovePoller(_pollerToken);
    _runtime = &runtime;
    _runtimeAlive = TheRuntimeAlive.Get().token;
    _now = [&runtime] { return runtime.clock().RealtimeSeconds(); };
    _pollerToken = runtime.AddPoller([this] { Poll(); });
}

HttpClient::RequestId HttpClient::Send(HttpRequest request, Callback done) {
    auto transfer = std::make_unique<Transfer>();
    CURL* easy = curl_easy_init();
    transfer->easy = easy;
    transfer->done = std::move(done);
    transfer->body = std::move(request.body);
    // An absolute time on _now, which Poll compares with the same source.
    transfer->deadline = _now() + request.timeoutSeconds;

    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer->received);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeoutSeconds * 1000));
    // Only the web protocols: an address from settings must not reach files or other schemes.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Any method other than "POST" is sent as GET, and its body is not used.
    if (request.method == "POST") {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // curl keeps this pointer without copying, unlike the URL, so it must point into the
        // Transfer and not into request.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->body.c_str());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(transfer->body.size()));
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    // Small servers rarely answer "100 Continue"; waiting for it would stall larger bodies.
    transfer->headers = curl_slist_append(transfer->headers, "Expect:");
    for (const auto& [name, value] : request.headers) {
        std::string line = name + ": " + value;
        transfer->headers = curl_slist_append(transfer->headers, line.c_str());
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);

    RequestId id = _nextId++;
    // The handle carries the id rather than a pointer, so Poll can look it up and skip a request
    // that is no longer in the map.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, reinterpret_cast<void*>(static_cast<uintptr_t>(id)));
    curl_multi_add_handle(static_cast<CURLM*>(_multi), easy);
    _requests.emplace(id, std::move(transfer));
    return id;
}

HttpClient::RequestId HttpClient::PostForm(const std::string& url, const WwwForm& form,
                                           std::vector<std::pair<std::string, std::string>> headers,
                                           double timeoutSeconds, Callback done) {
    HttpRequest request;
    request.method = "POST";
    request.url = url;
    request.body = form.Encode();
    request.timeoutSeconds = timeoutSeconds;
    request.headers.emplace_back("Content-Type",
                                 "application/x-www-form-urlencoded; charset=utf-8");
    // The caller's headers follow the content type, in their given order.
    for (auto& h : headers)
        request.headers.push_back(std::move(h));
    return Send(std::move(request), std::move(done));
}

HttpClient::RequestId HttpClient::Get(const std::string& url, double timeoutSeconds,
                                      Callback done) {
    HttpRequest request;
    request.url = url;
    request.timeoutSeconds = timeoutSeconds;
    return Send(std::move(request), std::move(done));
}

// Safe to call from a callback, since Poll has finished walking its requests by then.
bool HttpClient::Cancel(RequestId id) {
    auto it = _requests.find(id);
    if (it == _requests.end()) return false;
    curl_multi_remove_handle(static_cast<CURLM*>(_multi), it->second->easy);
    _requests.erase(it);
    return true;
}

void HttpClient::CancelAll() {
    for (auto& [id, transfer] : _requests)
        curl_multi_remove_handle(static_cast<CURLM*>(_multi), transfer->easy);
    _requests.clear();
}

// Moves the callback out before the Transfer is destroyed and queues it with its response. Erasing
// the id here is what makes a request end only once.
void HttpClient::Finish(RequestId id, HttpResponse response,
                        std::vector<std::pair<Callback, HttpResponse>>& done) {
    auto it = _requests.find(id);
    if (it == _requests.end()) return;
    curl_multi_remove_handle(static_cast<CURLM*>(_multi), it->second->easy);
    done.emplace_back(std::move(it->second->done), std::move(response));
    _requests.erase(it);
}

void HttpClient::Poll() {
    if (_requests.empty()) return;
    auto* multi = static_cast<CURLM*>(_multi);
    // Returns early on network activity, so the wait is an upper bound.
    if (_pollWaitMs > 0) curl_multi_poll(multi, nullptr, 0, _pollWaitMs, nullptr);
    int running = 0;
    curl_multi_perform(multi, &running);

    std::vector<std::pair<Callback, HttpResponse>> done;
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        void* priv = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
        auto id = static_cast<RequestId>(reinterpret_cast<uintptr_t>(priv));
        auto it = _requests.find(id);
        if (it == _requests.end()) continue;
        HttpResponse response;
        // Copied now, because msg is no longer valid once Finish has removed the handle.
        CURLcode result = msg->data.result;
        if (result == CURLE_OK) {
            curl_easy_getinfo(msg->easy_handle, CURLINFO_RESPONSE_CODE, &response.responseCode);
            response.body = std::move(it->second->received);
            // A 404 is still a completed transfer: it keeps its body and sets isHttpError, not
            // isNetworkError.
            response.isHttpError = response.responseCode >= 400;
            if (response.isHttpError)
                response.error = "HTTP/1.1 " + std::to_string(response.responseCode);
        } else {
            response.isNetworkError = true;
            response.isTimedOut = result == CURLE_OPERATION_TIMEDOUT;
            response.error = curl_easy_strerror(result);
        }
        Finish(id, std::move(response), done);
    }

    // Runs after the finished transfers were taken out, so an answer that arrived in this poll
    // wins over a deadline that passed.
    double now = _now();
    // Ids are gathered first because Finish erases from the map being walked.
    std::vector<RequestId> expired;
    for (const auto& [id, transfer] : _requests)
        if (now >= transfer->deadline) expired.push_back(id);
    for (RequestId id : expired) {
        HttpResponse response;
        response.isNetworkError = true;
        response.isTimedOut = true;
        response.error = curl_easy_strerror(CURLE_OPERATION_TIMEDOUT);
        Finish(id, std::move(response), done);
    }

    // Callbacks last: they may start or cancel requests.
    for (auto& [callback, response] : done)
        if (callback) callback(response);
}

}  // namespace Engine
