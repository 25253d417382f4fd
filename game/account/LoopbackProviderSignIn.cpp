/*
 * Builds one browser sign-in attempt per request and feeds its outcome to the caller's done
 * callback. SignIn creates and starts the attempt, and the poller registered in the constructor
 * drives it. Once the attempt reports, it moves from _running to _finished, and the following poll
 * frees it.
 */
#include "game/account/LoopbackProviderSignIn.h"

#include "engine/core/Runtime.h"

namespace Corvane::SDK {

LoopbackProviderSignIn::LoopbackProviderSignIn(Engine::HttpClient& http, Engine::Runtime& runtime,
                                               std::string identityUrl)
    : _http(http), _runtime(runtime), _identityUrl(std::move(identityUrl)) {
    _poller = _runtime.AddPoller([this] {
        // Freed before polling: the Poll that ended this attempt has returned by now.
        _finished.reset();
        if (_running) _running->Poll();
    });
}

LoopbackProviderSignIn::~LoopbackProviderSignIn() {
    // The poller captures this, so it must go first; a runtime that is no longer current is left
    // alone.
    if (Engine::Runtime::Current() == &_runtime) _runtime.RemovePoller(_poller);
    if (_running) _running->Cancel();
}

void LoopbackProviderSignIn::SignIn(const std::string& providerId, const std::string& nonce,
                                    bool quick, Done done) {
    if (quick) {
        Outcome none;
        none.kind = IdentityResult::Kind::Failed;
        none.message = "no provider session on this device";
        return done(none);
    }
    if (_running) _running->Cancel();
    Engine::LoopbackSignInOptions options;
    options.authorizeUrl = _identityUrl + "/dev/" + providerId + "/authorize";
    options.tokenUrl = _identityUrl + "/dev/" + providerId + "/token";
    options.providerId = providerId;
    options.nonce = nonce;
    _running = std::make_unique<Engine::LoopbackSignIn>(_http, options);
    // The sign-in ends inside its own Poll: it is kept alive until the next frame, so the
    // callback may start another.
    bool started = _running->Start([this, done](const Outcome& outcome) {
        // Moved before done runs, so a SignIn made from inside done finds _running empty and does
        // not cancel the ended attempt.
        _finished = std::move(_running);
        done(outcome);
    });
    if (!started) {
        _running.reset();
        Outcome failed;
        failed.kind = IdentityResult::Kind::Failed;
        failed.message = "the sign-in page could not be opened";
        done(failed);
    }
}

}  // namespace Corvane::SDK
