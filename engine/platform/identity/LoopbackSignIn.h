#pragma once
// A provider sign-in on a desktop, the native-app way: a listener on a free loopback port, the
// system browser opened at the provider's sign-in page with a PKCE challenge and a random
// state, the browser's redirect back to the listener checked against that state, and the
// code exchanged for the provider's token with the PKCE verifier. Polled from the main loop;
// ends exactly once, unless cancelled.

#include <functional>
#include <string>
#include <vector>

#include "engine/platform/http/HttpClient.h"
#include "engine/platform/identity/IdentityTypes.h"

namespace Engine {

struct LoopbackSignInOptions {
    // The provider's sign-in page and token endpoint (the identity service's development
    // providers: "<identity>/dev/<providerId>/authorize" and ".../token").
    std::string authorizeUrl;
    std::string tokenUrl;
    std::string providerId;
    std::string nonce;       // put into the provider's token (the hash of the raw nonce)
    std::string loginHint;   // the account offered first
    std::string extraQuery;  // more query fields for the page, already encoded
    double timeoutSeconds = 300.0;
    // Opens the URL in the system browser; the default runs xdg-open without a shell.
    std::function<bool(const std::string& url)> openBrowser;
};

struct SignInOutcome {
    IdentityResult::Kind kind = IdentityResult::Kind::Failed;
    std::string message;
    ProviderCredential credential;
};

class LoopbackSignIn {
  public:
    using Done = std::function<void(const SignInOutcome&)>;

    LoopbackSignIn(HttpClient& http, LoopbackSignInOptions options);
    ~LoopbackSignIn();
    LoopbackSignIn(const LoopbackSignIn&) = delete;
    LoopbackSignIn& operator=(const LoopbackSignIn&) = delete;

    // False (and no callback) when no listener could be opened or no browser started.
    bool Start(Done done);
    // Takes the browser's redirect when it has come; call once a frame.
    void Poll();
    // Ends without a callback.
    void Cancel();
    // While listening, Poll waits up to this long for the browser (headless runs, where frames
    // are far faster than a browser). 0, the default, never waits.
    void SetPollWait(int milliseconds) { _pollWaitMs = milliseconds; }
    bool Running() const { return _listener >= 0 || _exchange != 0; }
    // The loopback address the browser is sent back to.
    const std::string& RedirectUri() const { return _redirectUri; }

    static bool OpenSystemBrowser(const std::string& url);

  private:
    struct Connection {
        int socket = -1;
        std::string request;
        double since = 0;
    };
    // True once the connection has been answered (or given up).
    bool ReadConnection(Connection& connection);
    void HandleRequest(int socket, const std::string& request);
    void CloseConnections();
    void End(SignInOutcome outcome);
    void CloseListener();

    HttpClient& _http;
    LoopbackSignInOptions _options;
    Done _done;
    int _listener = -1;
    std::string _redirectUri;
    std::string _state;
    std::string _verifier;
    double _deadline = 0;
    HttpClient::RequestId _exchange = 0;
    int _pollWaitMs = 0;
    std::vector<Connection> _connections;
};

}  // namespace Engine
