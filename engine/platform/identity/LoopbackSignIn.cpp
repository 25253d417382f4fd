/*
 * Carries one provider sign-in from Start to its outcome without blocking sockets. Start opens the
 * listener and the browser; Poll, called repeatedly, accepts connections and gathers their bytes
 * until HandleRequest can judge the first line. An accepted redirect closes the listener and
 * starts the code exchange, whose answer arrives through the HTTP client. _listener and _exchange
 * are the state: either one being set means a sign-in is running. Outcomes go through End, while
 * Cancel drops the callback unused.
 */
#include "engine/platform/identity/LoopbackSignIn.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/crypto/Base64.h"
#include "engine/platform/crypto/SecureRandom.h"
#include "engine/platform/crypto/Sha256.h"
#include "engine/platform/http/WwwForm.h"

extern char** environ;

namespace Engine {

namespace {

// Requests for other paths, such as a browser asking for /favicon.ico, get a 404 and leave the
// sign-in running.
constexpr const char* CallbackPath = "/callback";

// Turns Base64 into its URL form without padding, so the result can stand in a query unescaped. 16
// bytes give 24 characters ending in "==", of which 22 remain; 32 bytes give 43.
std::string UrlSafe(std::string_view bytes) {
    std::string text = Base64::Encode(bytes);
    for (char& c : text) {
        if (c == '+') c = '-';
        if (c == '/') c = '_';
    }
    while (!text.empty() && text.back() == '=')
        text.pop_back();
    return text;
}

// A steady clock, so a change of the system time neither ends a sign-in early nor prolongs it.
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The value of one field of a query text.
std::string QueryField(const std::string& query, const std::string& name) {
    // In "state=ab&code=x" the first pair ends at 8 and the next search starts at 9. The first
    // match wins, and a field that is absent, has no "=" or is empty gives the same empty text.
    size_t start = 0;
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        std::string pair = query.substr(start, end - start);
        size_t eq = pair.find('=');
        if (WwwForm::UrlDecode(pair.substr(0, eq)) == name)
            return eq == std::string::npos ? std::string()
                                           : WwwForm::UrlDecode(pair.substr(eq + 1));
        start = end + 1;
    }
    return {};
}

// The text goes into the page as it is, so callers pass fixed wording and nothing taken from the
// request. MSG_NOSIGNAL keeps a browser that has already hung up from raising SIGPIPE, which would
// by default end the game.
void Answer(int socket, int status, const std::string& text) {
    std::string body =
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Mirefall</title>"
        "</head><body><p>" +
        text + "</p></body></html>";
    std::string reply = "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Error") +
                        "\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n"
                        "Connection: close\r\nContent-Length: " +
                        std::to_string(body.size()) + "\r\n\r\n" + body;
    (void)!send(socket, reply.data(), reply.size(), MSG_NOSIGNAL);
}

}  // namespace

LoopbackSignIn::LoopbackSignIn(HttpClient& http, LoopbackSignInOptions options)
    : _http(http), _options(std::move(options)) {
    if (!_options.openBrowser) _options.openBrowser = OpenSystemBrowser;
}

// The exchange handler captures this, so it must be cancelled before the object goes.
LoopbackSignIn::~LoopbackSignIn() {
    Cancel();
}

bool LoopbackSignIn::OpenSystemBrowser(const std::string& url) {
    // Straight to the program with the URL as one argument: no shell sees it.
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) !=
        0)
        return false;
    int status = 0;
    // Waits for xdg-open to exit, which gives its verdict and also reaps the child so that no
    // zombie process stays behind.
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Silently drops a sign-in still running on this object. The callback is stored only after the
// browser has opened, so a false return is never followed by a call.
bool LoopbackSignIn::Start(Done done) {
    Cancel();
    _listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (_listener < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port; getsockname then reads back which one, for the
    // redirect address.
    address.sin_port = 0;
    socklen_t size = sizeof(address);
    if (bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(_listener, 8) != 0 ||
        getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        CloseListener();
        return false;
    }
    _redirectUri = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + CallbackPath;
    _state = UrlSafe(SecureRandom::Bytes(16));
    _verifier = UrlSafe(SecureRandom::Bytes(32));
    // State and challenge are already URL-safe and need no escaping. Only the hash of the verifier
    // goes to the browser; the verifier itself is held back for the exchange. authorizeUrl must
    // not have a query of its own, because the "?" is added here.
    std::string url = _options.authorizeUrl + "?redirect_uri=" + WwwForm::UrlEncode(_redirectUri) +
                      "&state=" + _state + "&code_challenge=" + UrlSafe(Sha256::Digest(_verifier)) +
                      "&code_challenge_method=S256&response_type=code";
    if (!_options.nonce.empty()) url += "&nonce=" + WwwForm::UrlEncode(_options.nonce);
    if (!_options.loginHint.empty()) url += "&login_hint=" + WwwForm::UrlEncode(_options.loginHint);
    if (!_options.extraQuery.empty()) url += "&" + _options.extraQuery;
    _deadline = SteadySeconds() + _options.timeoutSeconds;
    if (!_options.openBrowser(url)) {
        CloseListener();
        return false;
    }
    _done = std::move(done);
    return true;
}

void LoopbackSignIn::Poll() {
    if (_listener < 0) return;
    // The result of the wait is not needed: the sockets do not block, so the accept and read calls
    // below find out for themselves what is ready.
    if (_pollWaitMs > 0) {
        std::vector<pollfd> ready{{_listener, POLLIN, 0}};
        for (const auto& c : _connections)
            ready.push_back({c.socket, POLLIN, 0});
        ::poll(ready.data(), ready.size(), _pollWaitMs);
    }
    for (;;) {
        int client = accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (client < 0) break;
        _connections.push_back({client, {}, SteadySeconds()});
    }
    // Requests are read as they come, never waited for: the game's frame must not stall.
    for (size_t i = 0; i < _connections.size();) {
        // Works on a copy, because handling the request may close the listener and clear
        // _connections, which would leave a reference into the vector dangling.
        Connection connection = _connections[i];
        bool done = ReadConnection(connection);
        // This also covers an accepted code whose exchange has just begun. The socket is already
        // closed then, and its number may have been given to something else, so it must not be
        // closed again.
        if (_listener < 0) return;  // the sign-in ended while handling it
        if (done) {
            close(connection.socket);
            _connections.erase(_connections.begin() + static_cast<long>(i));
        } else {
            // Puts back the bytes read so far; a request line may arrive over several frames.
            _connections[i] = std::move(connection);
            ++i;
        }
    }
    // The deadline covers only the wait for the browser. Once the listener is closed, Poll returns
    // at its top and the exchange runs under its own 30-second limit.
    if (SteadySeconds() > _deadline)
        End({IdentityResult::Kind::Cancelled, "sign-in timed out", {}});
}

bool LoopbackSignIn::ReadConnection(Connection& connection) {
    char buffer[2048];
    for (;;) {
        ssize_t got = recv(connection.socket, buffer, sizeof(buffer), 0);
        if (got > 0) {
            connection.request.append(buffer, static_cast<size_t>(got));
            // Bounds the memory one connection can take; a longer request is dropped without an
            // answer.
            if (connection.request.size() > 8192) return true;
            continue;
        }
        if (got == 0) return true;
        break;  // nothing more for now
    }
    // The first line holds all that is needed, so the headers are not waited for.
    if (connection.request.find("\r\n") != std::string::npos) {
        int socket = connection.socket;
        std::string request = connection.request;
        HandleRequest(socket, request);
        return true;
    }
    // A browser may open a connection and send nothing on it. Such a connection is given up five
    // seconds after it was accepted.
    return SteadySeconds() - connection.since > 5.0;
}

void LoopbackSignIn::HandleRequest(int socket, const std::string& request) {
    std::string line = request.substr(0, request.find("\r\n"));
    if (!line.starts_with("GET ")) return Answer(socket, 400, "Not a sign-in answer.");
    // Takes the text between the first two spaces: "GET /callback?code=x HTTP/1.1" gives
    // "/callback?code=x". Without a second space the rest of the line is taken.
    std::string target = line.substr(4, line.find(' ', 4) - 4);
    std::string path = target.substr(0, target.find('?'));
    if (path != CallbackPath) return Answer(socket, 404, "Not found.");
    std::string query =
        target.find('?') == std::string::npos ? "" : target.substr(target.find('?') + 1);

    // Only the browser this sign-in opened knows the state; anything else is refused.
    std::string state = QueryField(query, "state");
    // A stray page must not be able to end the player's sign-in, so the listener stays open.
    if (state.size() != _state.size() || state != _state) {
        Log::Warning("identity: a sign-in answer with a foreign state was refused");
        return Answer(socket, 400, "This sign-in answer does not belong to the running sign-in.");
    }
    std::string error = QueryField(query, "error");
    if (!error.empty()) {
        // The page is sent before End, which closes this socket along with the listener.
        Answer(socket, 200, "Sign-in cancelled. You can return to the game.");
        return End({IdentityResult::Kind::Cancelled, error, {}});
    }
    std::string code = QueryField(query, "code");
    if (code.empty()) {
        Answer(socket, 400, "The sign-in answer carries no code.");
        return End({IdentityResult::Kind::Failed, "sign-in answer without a code", {}});
    }
    Answer(socket, 200, "Signed in. You can return to the game.");
    // With the listener gone, a repeated redirect cannot start a second exchange. The page had to
    // be sent before this, as the browser's socket closes here too.
    CloseListener();

    WwwForm form;
    form.AddField("grant_type", "authorization_code");
    form.AddField("code", code);
    // The service can hash this verifier and compare it with the challenge sent at the start,
    // which ties the code to this sign-in.
    form.AddField("code_verifier", _verifier);
    form.AddField("redirect_uri", _redirectUri);
    _exchange =
        _http.PostForm(_options.tokenUrl, form, {}, 30.0, [this](const HttpResponse& response) {
            // Cleared first, so that during the callback Running is already false and Cancel does
            // not touch a finished request.
            _exchange = 0;
            auto answer = nlohmann::json::parse(response.body, nullptr, false);
            std::string token =
                answer.is_object() ? answer.value("id_token", std::string()) : std::string();
            // A transport error or an unreadable body ends here as well, since neither yields both
            // status 200 and a token.
            if (response.responseCode != 200 || token.empty())
                return End(
                    {IdentityResult::Kind::Failed, "the provider refused the sign-in code", {}});
            SignInOutcome outcome;
            outcome.kind = IdentityResult::Kind::Success;
            outcome.credential.providerId = _options.providerId;
            // The token is read from id_token for every provider, but for this one it is passed on
            // as an access token, which the identity client then sends as access_token.
            if (_options.providerId == "facebook.com")
                outcome.credential.accessToken = token;
            else
                outcome.credential.idToken = token;
            End(std::move(outcome));
        });
}

// The callback is moved out and the member cleared before the call, so the callback may start a
// new sign-in and a second End calls nobody.
void LoopbackSignIn::End(SignInOutcome outcome) {
    CloseListener();
    Done done = std::move(_done);
    _done = nullptr;
    if (done) done(outcome);
}

// Can be called in any state. The -1 is what stops Poll and keeps a later call from closing the
// same number twice.
void LoopbackSignIn::CloseListener() {
    if (_listener >= 0) close(_listener);
    _listener = -1;
    CloseConnections();
}

void LoopbackSignIn::CloseConnections() {
    for (auto& c : _connections)
        close(c.socket);
    _connections.clear();
}

// Undoes either stage, listening or exchanging, and is harmless when idle; Start and the
// destructor rely on that.
void LoopbackSignIn::Cancel() {
    CloseListener();
    if (_exchange) _http.Cancel(_exchange);
    _exchange = 0;
    _done = nullptr;
}

}  // namespace Engine
