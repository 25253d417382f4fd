/*
 * Builds the set of functions through which the settings code reaches the real account services.
 * Linking and unlinking go to the account manager, while questions about the current state go to
 * the Firebase auth manager. Each function looks its manager up when it is called, so building the
 * set touches neither of them.
 */
#include "game/menu/AccountLinkOps.h"

#include "engine/core/Log.h"
#include "game/account/AccountManager.h"
#include "game/account/CorvaneFirebaseAuthManager.h"

namespace Corvane::Menu {

using Core::LoginAuthProvider;
using SDK::AccountManager;
using SDK::CorvaneFirebaseAuthManager;

AccountLinkOps AccountLinkOps::Default() {
    // isIPhone and appleSupported keep their false defaults here. Unless the caller sets them, the
    // settings popup hides its Apple row: (linked || false) && false is false.
    AccountLinkOps ops;
    ops.link = [](LoginAuthProvider provider, Callback done) {
        auto* accounts = AccountManager::Instance();
        // At most one of the three tests matches, so done is moved from only once. For another
        // provider, such as None, nothing is called and done never runs.
        if (provider == LoginAuthProvider::Facebook) accounts->SignInWithFacebook(std::move(done));
        if (provider == LoginAuthProvider::Google) accounts->SignInWithGoogle(std::move(done));
        if (provider == LoginAuthProvider::Apple) accounts->SignInWithApple(std::move(done));
    };
    ops.unlink = [](LoginAuthProvider provider, Callback done) {
        auto* accounts = AccountManager::Instance();
        if (provider == LoginAuthProvider::Facebook) accounts->UnbindFacebook(std::move(done));
        if (provider == LoginAuthProvider::Google) accounts->UnbindGoogle(std::move(done));
        if (provider == LoginAuthProvider::Apple) accounts->UnbindApple(std::move(done));
    };
    ops.isLinked = [](LoginAuthProvider provider) {
        auto* auth = CorvaneFirebaseAuthManager::Instance();
        switch (provider) {
            case LoginAuthProvider::Facebook:
                return auth->IsFacebookLinked();
            case LoginAuthProvider::Google:
                return auth->IsGoogleLinked();
            case LoginAuthProvider::Apple:
                return auth->IsAppleLinked();
            default:
                return false;
        }
    };
    ops.hasSignInUser = [] {
        return CorvaneFirebaseAuthManager::Instance()->GetFirebaseUser().has_value();
    };
    // Provider sign-in on the desktop goes through the system browser, when there is one.
    ops.facebookInitialised = [] {
        return CorvaneFirebaseAuthManager::Instance()->HasProviderSignIn();
    };
    ops.facebookLogOut = [] { Engine::Log::Info("Facebook: logged out"); };
    ops.googleSignOut = [] { Engine::Log::Info("Google: signed out"); };
    return ops;
}

}  // namespace Corvane::Menu
