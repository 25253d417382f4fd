/*
 * Runs each identity operation as a chain of asynchronous callbacks that report through Complete.
 * A provider sign-in yields a credential, which is linked or signed in at the identity service,
 * and FetchToken then stores the ID token before success is reported. The operations share
 * postActionCallback, so starting one replaces the callback of another still in progress.
 * SetClients has to supply both clients before a provider sign-in can proceed.
 */
#include "game/account/CorvaneFirebaseAuthManager.h"

#include "engine/core/Log.h"
#include "engine/platform/crypto/Base64.h"
#include "engine/platform/crypto/SecureRandom.h"
#include "engine/platform/crypto/Sha256.h"
#include "engine/platform/settings/PrefsFacade.h"
#include "game/account/ResultRecords.h"
#include "game/backend/api/CorvaneAPI.h"

namespace Corvane::SDK {

using Kind = IdentityResult::Kind;

void CorvaneFirebaseAuthManager::SetClients(std::shared_ptr<IdentityClient> identity,
                                            std::shared_ptr<ProviderSignIn> providers) {
    _identity = std::move(identity);
    _providers = std::move(providers);
}

// Static, so it can be asked before the instance exists; a missing instance, a missing client and
// an unready client all give false.
bool CorvaneFirebaseAuthManager::Initialized() {
    auto* self = Instance();
    return self && self->_identity && self->_identity->IsReady();
}

// A missing client looks the same as nobody signed in, which lets callers test for a user without
// checking the client first.
std::optional<IdentityUser> CorvaneFirebaseAuthManager::GetFirebaseUser() const {
    return _identity ? _identity->CurrentUser() : std::nullopt;
}

void CorvaneFirebaseAuthManager::Start() {
    StartCoroutine(IeStart());
}

Engine::Coroutine CorvaneFirebaseAuthManager::IeStart() {
    // The condition covers the pointer as well as readiness, so SetClients may be called after
    // Start.
    co_await Engine::WaitUntil{[this] { return _identity && _identity->IsReady(); }};
    // The stored token decides what happens to a remembered identity: with a token its ID token is
    // fetched again, without one the identity is signed out.
    if (!Engine::PlayerPrefs::GetString("Token").empty()) {
        if (GetFirebaseUser()) {
            ObtainingToken = true;
            _identity->GetIdToken(true, [this](const IdentityResult& r) {
                // A failed fetch leaves ObtainingToken set and the token as it was.
                if (r.ok()) {
                    userIDAsyncToken = r.value;
                    ObtainingToken = false;
                } else if (r.kind == Kind::Failed) {
                    previousException = r.message;
                }
            });
        }
    } else if (GetFirebaseUser()) {
        // Clearing the leftover user matters because CreateOrLinkAccountFromProvider would
        // otherwise link the next provider to it instead of signing in. The empty callback is
        // fine, as Complete tests for it.
        SignOutAuthAccount({});
    } else if (_providers) {
        _providers->SignOut(FacebookSigninDomain);
    }
}

void CorvaneFirebaseAuthManager::Complete(const Core::GenericJson& result) {
    // The slot is cleared first: the callback may start the next operation.
    Callback done = std::move(postActionCallback);
    // A moved-from std::function is in an unspecified state, so the slot needs an explicit null to
    // count as empty.
    postActionCallback = nullptr;
    if (done) done(result);
}

// The message is written into the record that FaultInOperation returns by reference, not into a
// copy, and the callback then sees it as const.
void CorvaneFirebaseAuthManager::Fault(const std::string& message) {
    Core::GenericJson& fault = ResultRecords::FaultInOperation();
    fault.message = message;
    Complete(fault);
}

void CorvaneFirebaseAuthManager::LogLite(const std::string& code, const Core::GenericJson& record) {
    // Logging is best effort: without an API object the entry is dropped and the operation carries
    // on to its completion.
    if (auto* api = CorvaneAPI::CreateAPI()) api->LogPlayerActionsLite(record, code);
}

void CorvaneFirebaseAuthManager::SignUpAnonAuthAccount(Callback postSignInCallback) {
    postActionCallback = std::move(postSignInCallback);
    if (!_identity || GetFirebaseUser()) return;
    _identity->SignInAnonymously([this](const IdentityResult& r) {
        if (r.kind == Kind::Cancelled) return Complete(ResultRecords::UserCancelledOperation());
        if (r.kind == Kind::Failed) {
            previousException = r.message;
            return Fault(r.message);
        }
        // A new anonymous user is not yet the end; FetchToken reports the outcome once the token
        // request has answered.
        FetchToken();
    });
}

// Last step shared by anonymous sign-in, provider sign-in and linking. It needs a valid _identity,
// which its callers have already used to get here.
void CorvaneFirebaseAuthManager::FetchToken() {
    ObtainingToken = true;
    _identity->GetIdToken(true, [this](const IdentityResult& r) {
        if (r.kind == Kind::Cancelled) return Complete(ResultRecords::UserCancelledOperation());
        if (r.kind == Kind::Failed) return Fault(r.message);
        // Stored before Complete so that the callback can read the new token through
        // GetUserAuthToken straight away.
        userIDAsyncToken = r.value;
        ObtainingToken = false;
        Complete(ResultRecords::SuccessOperation());
    });
}

void CorvaneFirebaseAuthManager::CommenceFacebookSignIn(Callback postSignInCallback) {
    // Clears the error of an earlier attempt, so a text found here afterwards does not come from
    // that attempt.
    previousException.reset();
    postActionCallback = std::move(postSignInCallback);
    SignInWithProvider(FacebookSigninDomain);
}

void CorvaneFirebaseAuthManager::CommenceGoogleSignIn(Callback postSignInCallback) {
    previousException.reset();
    postActionCallback = nullptr;
    // The old token is dropped up front, so after a cancelled or failed Google attempt
    // GetUserAuthToken returns an empty string. The Facebook path keeps the earlier token until a
    // new one arrives.
    userIDAsyncToken.clear();
    postActionCallback = std::move(postSignInCallback);
    SignInWithProvider(GoogleSigninDomain);
}

// Serves Facebook and Google, which pass an empty nonce and no quick mode; Apple needs both and
// goes through AppleLogin.
void CorvaneFirebaseAuthManager::SignInWithProvider(const std::string& providerId) {
    if (!_identity || !_providers) return Fault(providerId + " - sign-in is not available");
    // providerId is captured by copy because the answer may arrive after the caller's string is
    // gone.
    _providers->SignIn(providerId, "", false, [this, providerId](const ProviderSignIn::Outcome& o) {
        if (o.kind == Kind::Cancelled) {
            if (providerId == GoogleSigninDomain)
                Engine::Log::Error("Google - Sign In task canceled");
            return Complete(ResultRecords::UserCancelledOperation());
        }
        if (o.kind == Kind::Failed) {
            previousException = o.message;
            // A Google failure is also sent to the backend log before completing. This branch
            // returns, so the code after it handles the Facebook failure.
            if (providerId == GoogleSigninDomain) {
                Engine::Log::Error("Google - Sign In task faulted");
                Core::GenericJson& fault = ResultRecords::FaultInOperation();
                fault.message = o.message;
                LogLite("GoogleFailSignIn", fault);
                return Complete(fault);
            }
            Engine::Log::Error("Facebook.com - Failed Facebook sign in: " + o.message + ".");
            return Fault(o.message);
        }
        if (providerId == GoogleSigninDomain) Engine::Log::Debug("Google - Sign In task completed");
        CreateOrLinkAccountFromProvider(o.credential, providerId);
    });
}

void CorvaneFirebaseAuthManager::QuickLoginWithApple() {
    previousException.reset();
    AppleLogin(true);
}

// Runs at most twice: a quick attempt without a usable credential calls this again with quick
// false, and that round reports whatever it gets. Each round makes its own nonce.
void CorvaneFirebaseAuthManager::AppleLogin(bool quick) {
    if (!_identity || !_providers) return Fault("apple.com - sign-in is not available");
    // Twenty random bytes become 28 characters in padded Base64: seven groups of four.
    std::string rawNonce = Engine::Base64::Encode(Engine::SecureRandom::Bytes(20));
    // Stored before the sign-in starts, because the callback reads it back to complete the
    // credential.
    Engine::PlayerPrefs::SetString("AppleNonce", rawNonce);
    // The provider receives the hash, while the raw value goes to the identity service with the
    // credential. That service can hash it and compare the result with the nonce in the ID token,
    // which ties the token to this request.
    std::string nonce = Engine::Sha256::Hex(rawNonce);
    _providers->SignIn(
        AppleSigninDomain, nonce, quick, [this, quick](const ProviderSignIn::Outcome& o) {
            // Success without an ID token is not enough, since there would be nothing to prove the
            // identity with.
            if (!o.credential.idToken.empty() && o.kind == Kind::Success) {
                ProviderCredential credential = o.credential;
                credential.rawNonce = Engine::PlayerPrefs::GetString("AppleNonce");
                return CreateOrLinkAccountFromProvider(credential, AppleSigninDomain);
            }
            // Any quick result without a credential leads here, a cancellation included. Nothing
            // is logged or completed for that round, so the caller sees just the outcome of the
            // full sign-in.
            if (quick) return AppleLogin(false);
            // A local record: the callback's reference to it is valid during the call, so anything
            // kept for later must be copied.
            Core::GenericJson record;
            if (o.kind == Kind::Success) {
                record.status = 405;
                record.description = "Unable to get Apple ID Credentials";
                record.message = "Apple Id Credential is null";
            } else {
                // A cancellation gives 1001 and a failure 1000. Unlike the other providers, Apple
                // reports a cancellation through this record and not through
                // UserCancelledOperation, so callers must look at the status.
                record.status = o.kind == Kind::Cancelled ? 1001 : 1000;
                record.description = o.message;
                record.message = o.message;
                Engine::Log::Error("Apple.com - Failed Apple sign in: (" + o.message + ") " +
                                   o.message + ".");
            }
            LogLite("ASI", record);
            Complete(record);
        });
}

void CorvaneFirebaseAuthManager::CreateOrLinkAccountFromProvider(
    const ProviderCredential& credential, const std::string& providerId) {
    // Decided once and captured by value, so the callback's log text and its error handling match
    // the call that was made even if the current user changes meanwhile.
    bool linking = GetFirebaseUser().has_value();
    auto done = [this, providerId, linking](const IdentityResult& r) {
        std::string what = linking ? "LinkWithCredentialAsync" : "SignInWithCredentialAsync";
        if (r.kind == Kind::Cancelled) {
            Engine::Log::Error(providerId + " - Firebase " + what + " was canceled.");
            return Complete(ResultRecords::UserCancelledOperation());
        }
        if (r.kind == Kind::Failed) {
            // The credential already belongs to another identity. This gets its own result,
            // without an error log or previousException, so the caller can tell it from a real
            // fault; it is checked for links and not for plain sign-ins.
            if (linking && r.errorCode == IdentityResult::CredentialInUse)
                return Complete(ResultRecords::ExistingCredentialsFound());
            Engine::Log::Error(providerId + " - Firebase " + what +
                               " encountered an error: " + r.message);
            previousException = r.message;
            return Fault(r.message);
        }
        FetchToken();
    };
    if (linking)
        _identity->LinkWithCredential(credential, done);
    else
        _identity->SignInWithCredential(credential, done);
}

// Compares exact provider ids: a user whose list holds google.com gives true for that id and false
// for facebook.com. No client, an unready client or no user also gives false.
bool CorvaneFirebaseAuthManager::HasLinkedToProviderId(const std::string& providerId) const {
    if (!_identity || !_identity->IsReady()) return false;
    auto user = _identity->CurrentUser();
    if (!user) return false;
    if (user->providers.empty()) {
        Engine::Log::Debug("HasProviderIdLinked: " + providerId + " - Provider Data null/empty");
        return false;
    }
    for (const std::string& p : user->providers)
        if (p == providerId) return true;
    Engine::Log::Debug("HasProviderIdLinked: " + providerId + " - Provider not found");
    return false;
}

void CorvaneFirebaseAuthManager::Unlink(const std::string& providerId, Callback callback) {
    previousException.reset();
    postActionCallback = std::move(callback);
    // The provider's own session is ended first, even when the link check below then fails. Apple
    // is left out of this step.
    if (_providers && providerId != AppleSigninDomain) _providers->SignOut(providerId);
    // Also protects the _identity call further down, because the check returns false when there is
    // no client.
    if (!HasLinkedToProviderId(providerId)) {
        Core::GenericJson& fault = ResultRecords::FaultInOperation();
        fault.description = providerId + " - No provider with the specified domain found";
        fault.message = fault.description;
        return Complete(fault);
    }
    _identity->Unlink(providerId, [this](const IdentityResult& r) {
        if (r.kind == Kind::Cancelled) return Complete(ResultRecords::UserCancelledOperation());
        if (r.kind == Kind::Failed) {
            previousException = r.message;
            return Fault(r.message);
        }
        Complete(ResultRecords::SuccessOperation());
    });
}

void CorvaneFirebaseAuthManager::UnlinkFacebookAccount(Callback callback) {
    Unlink(FacebookSigninDomain, std::move(callback));
}
void CorvaneFirebaseAuthManager::UnlinkGoogleAccount(Callback callback) {
    Unlink(GoogleSigninDomain, std::move(callback));
}
void CorvaneFirebaseAuthManager::UnlinkAppleAccount(Callback callback) {
    Unlink(AppleSigninDomain, std::move(callback));
}

void CorvaneFirebaseAuthManager::SignOutAuthAccount(Callback postSignOutCallback) {
    // The slot is filled before the coroutine starts, since the coroutine takes the callback from
    // it when it finishes.
    postActionCallback = std::move(postSignOutCallback);
    StartCoroutine(IeWaitSignedOut());
    if (_providers) {
        _providers->SignOut(FacebookSigninDomain);
        _providers->SignOut(GoogleSigninDomain);
    }
    if (_identity && GetFirebaseUser()) _identity->SignOut();
    // Cleared even when no user was signed in, so GetUserAuthToken cannot hand out the former
    // identity's token.
    userIDAsyncToken.clear();
}

// Polls once per frame and has no failure result: it waits as long as a user is reported. Without
// a client there is no user, so the loop is skipped.
Engine::Coroutine CorvaneFirebaseAuthManager::IeWaitSignedOut() {
    // The completion comes a frame after the identity service reports no user.
    while (GetFirebaseUser())
        co_await Engine::NextFrame{};
    Complete(ResultRecords::SuccessOperation());
}

}  // namespace Corvane::SDK
