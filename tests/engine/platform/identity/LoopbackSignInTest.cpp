// The desktop provider sign-in road in a real browser: headless Chromium opens the development
// provider's page served by the identity service, answers it, and is sent back to the loopback
// listener; the code is exchanged with the PKCE verifier and the credential used at the service.

#include "engine/platform/identity/LoopbackSignIn.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "engine/platform/identity/IdentityServiceClient.h"
#include "tests/services/identity/IdentityTestServer.h"
#include "tests/services/store/TestPostgres.h"

// POSIX leaves it to the program to declare this. It is handed to posix_spawn so that the browser
// inherits the test's environment.
extern char** environ;

namespace Engine {
namespace {

using Services::Identity::Testing::IdentityTestServer;

// One headless Chromium per sign-in, in a fresh profile, stopped by the test.
class HeadlessBrowser {
  public:
    explicit HeadlessBrowser(std::string profile) : _profile(std::move(profile)) {}
    // The check on _pid matters, since kill with -1 would signal every process the user may
    // signal. waitpid then blocks until the browser has ended and keeps it from staying behind as
    // a zombie.
    ~HeadlessBrowser() {
        if (_pid > 0) {
            kill(_pid, SIGTERM);
            int status = 0;
            waitpid(_pid, &status, 0);
        }
    }

    static bool Installed() { return std::filesystem::exists("/usr/bin/chromium"); }

    // True means only that the process was started. Whether the page loaded shows later, when the
    // listener is called back.
    bool Open(const std::string& url) {
        std::vector<std::string> args = {"/usr/bin/chromium",
                                         "--headless",
                                         "--disable-gpu",
                                         "--no-first-run",
                                         "--disable-background-networking",
                                         "--disable-component-update",
                                         "--disable-sync",
                                         "--user-data-dir=" + _profile};
        // Chromium refuses to start as root with its sandbox on, as happens in many containers.
        if (geteuid() == 0) args.push_back("--no-sandbox");
        args.push_back(url);
        // These pointers lead into the strings of args, so args must not change from here until
        // the spawn. The list has to end with a null pointer.
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Descriptors 1 and 2 are the browser's standard output and error, sent away to keep its
        // messages out of the test log.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // posix_spawn returns the error number itself, with 0 for success, and does not search
        // PATH, so argv[0] has to be the full path.
        int failed = posix_spawn(&_pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        return failed == 0;
    }

  private:
    std::string _profile;
    // Stays -1 until a browser is started, which tells the destructor there is nothing to stop.
    pid_t _pid = -1;
};

class LoopbackSignInTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip in SetUp returns at once and keeps the test body from running.
        if (!HeadlessBrowser::Installed()) GTEST_SKIP() << "chromium is not installed";
        _http.SetPollWait(20);
    }

    // Runs the sign-in road with the browser answering the page with `choice`.
    SignInOutcome SignIn(const std::string& providerId, const std::string& choice,
                         const std::string& user) {
        // The counter gives profile-1, profile-2 and so on, so no cookies or logins carry over
        // between sign-ins. The browser is declared before signIn and is therefore stopped after
        // it is destroyed.
        HeadlessBrowser browser(_folder.path() + "/profile-" + std::to_string(++_runs));
        LoopbackSignInOptions options;
        options.authorizeUrl = _service.Url("/dev/" + providerId + "/authorize");
        options.tokenUrl = _service.Url("/dev/" + providerId + "/token");
        options.providerId = providerId;
        options.loginHint = user;
        // Nobody can click in a headless browser, so the answer to the page travels in the query,
        // for example dev_choice=cancel.
        options.extraQuery = "dev_choice=" + choice;
        options.openBrowser = [&](const std::string& url) { return browser.Open(url); };
        LoopbackSignIn signIn(_http, options);
        signIn.SetPollWait(20);
        std::optional<SignInOutcome> outcome;
        EXPECT_TRUE(signIn.Start([&](const SignInOutcome& o) { outcome = o; }));
        // Both need polling from this one thread: signIn for the browser's return to the listener,
        // _http for the exchange of the code.
        for (int i = 0; i < 3000 && !outcome; ++i) {
            signIn.Poll();
            _http.Poll();
        }
        EXPECT_TRUE(outcome) << "the browser never came back";
        return outcome.value_or(SignInOutcome{});
    }

    // Adds no failure of its own when the callback is missing. The caller sees it as a Failed
    // result with code -1.
    IdentityResult Wait(const std::function<void(IdentityServiceClient::Done)>& start) {
        std::optional<IdentityResult> result;
        start([&](const IdentityResult& r) { result = r; });
        for (int i = 0; i < 1000 && !result; ++i)
            _http.Poll();
        return result.value_or(IdentityResult{IdentityResult::Kind::Failed, -1, "no callback", ""});
    }

    Services::Store::Testing::TempFolder _folder;
    IdentityTestServer _service;
    HttpClient _http;
    int _runs = 0;
};

TEST_F(LoopbackSignInTest, BrowserSignInLinksTheProviderAndCancelAndTakenCredentialsAreReported) {
    SettingsStore store(std::filesystem::path(_folder.path()) / "identity.prefs",
                        SettingsProtection::Signed,
                        std::filesystem::path(_folder.path()) / "main.key");
    // One client and one store serve the whole test, while each SignIn call brings its own browser
    // and listener.
    IdentityServiceClient client(_http, store, {_service.Url(""), "", 30.0, nullptr});
    ASSERT_TRUE(Wait([&](auto done) { client.SignInAnonymously(done); }).ok());

    SignInOutcome signedIn = SignIn("google.com", "allow", "browser-user");
    ASSERT_EQ(signedIn.kind, IdentityResult::Kind::Success) << signedIn.message;
    IdentityResult linked =
        Wait([&](auto done) { client.LinkWithCredential(signedIn.credential, done); });
    ASSERT_TRUE(linked.ok()) << linked.message;
    EXPECT_EQ(client.CurrentUser()->providers, std::vector<std::string>{"google.com"});

    // The player closes the provider's page with its cancel button (450 for the game).
    SignInOutcome cancelled = SignIn("facebook.com", "cancel", "browser-user");
    EXPECT_EQ(cancelled.kind, IdentityResult::Kind::Cancelled);
    // This is the standard OAuth error code for a refused authorization, passed on as the message.
    EXPECT_EQ(cancelled.message, "access_denied");

    // The same Google account from another player's device: already linked elsewhere (460).
    client.SignOut();
    // Signing in again after the sign-out makes a new anonymous user, while "browser-user" still
    // names the Google account linked to the first one.
    ASSERT_TRUE(Wait([&](auto done) { client.SignInAnonymously(done); }).ok());
    SignInOutcome again = SignIn("google.com", "allow", "browser-user");
    // The provider sign-in itself succeeds. Only linking its credential at the service fails, so
    // the two steps are checked apart.
    ASSERT_EQ(again.kind, IdentityResult::Kind::Success) << again.message;
    IdentityResult taken =
        Wait([&](auto done) { client.LinkWithCredential(again.credential, done); });
    EXPECT_EQ(taken.errorCode, IdentityResult::CredentialInUse);
}

TEST_F(LoopbackSignInTest, AnswersWithAForeignStateAreRefusedAndTheSignInGoesOn) {
    std::string redirect;
    LoopbackSignInOptions options;
    options.authorizeUrl = _service.Url("/dev/google.com/authorize");
    options.tokenUrl = _service.Url("/dev/google.com/token");
    options.providerId = "google.com";
    // No browser is opened here. The callback only keeps the URL, so despite its name the variable
    // holds the authorize address, and returning true lets the sign-in start waiting.
    options.openBrowser = [&](const std::string& url) {
        redirect = url;
        return true;
    };
    LoopbackSignIn signIn(_http, options);
    signIn.SetPollWait(20);
    bool ended = false;
    ASSERT_TRUE(signIn.Start([&](const SignInOutcome&) { ended = true; }));
    long status = -1;
    // Plays a stranger calling the listener with a state the sign-in never issued.
    _http.Get(signIn.RedirectUri() + "?code=stolen&state=guess", 10.0,
              [&](const HttpResponse& r) { status = r.responseCode; });
    // The request and the listener that answers it share this thread, so polling only one of them
    // would never complete the exchange. A status of -1 means no answer yet.
    for (int i = 0; i < 500 && status < 0; ++i) {
        signIn.Poll();
        _http.Poll();
    }
    EXPECT_EQ(status, 400);
    // The refused answer must not use up the sign-in: no outcome is reported and the listener
    // keeps running for the genuine one.
    EXPECT_FALSE(ended);
    EXPECT_TRUE(signIn.Running());
    // The authorize URL must announce a SHA-256 PKCE challenge, which ties the later code exchange
    // to a verifier that the URL does not reveal.
    EXPECT_NE(redirect.find("code_challenge_method=S256"), std::string::npos);
}

}  // namespace
}  // namespace Engine
