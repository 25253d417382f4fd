#pragma once
// An identity service kept in memory for the account rules' tests: users, providers and
// credentials owned by other users, answering on the next call like the real one answers
// between frames. The tests over the real service use the real client.

#include <map>
#include <optional>
#include <string>

#include "game/account/IdentityClient.h"

namespace AccountRig {

class FakeIdentity : public Corvane::SDK::IdentityClient {
  public:
    using IdentityResult = Corvane::SDK::IdentityResult;

    bool ready = true;
    std::optional<Corvane::SDK::IdentityUser> user;
    std::map<std::string, std::string> ownedElsewhere;  // provider id -> owner uid
    int signIns = 0;
    int tokenFetches = 0;

    bool IsReady() const override { return ready; }
    std::optional<Corvane::SDK::IdentityUser> CurrentUser() const override { return user; }
    void SignInAnonymously(Done done) override {
        ++signIns;
        user = Corvane::SDK::IdentityUser{"anon-" + std::to_string(signIns), {}};
        done({});
    }
    void SignInWithCredential(const Corvane::SDK::ProviderCredential& c, Done done) override {
        ++signIns;
        user = Corvane::SDK::IdentityUser{"user-" + c.providerId, {c.providerId}};
        done({});
    }
    void LinkWithCredential(const Corvane::SDK::ProviderCredential& c, Done done) override {
        if (ownedElsewhere.count(c.providerId)) {
            IdentityResult r;
            r.kind = IdentityResult::Kind::Failed;
            r.errorCode = IdentityResult::CredentialInUse;
            r.message = "credential already in use";
            return done(r);
        }
        user->providers.push_back(c.providerId);
        done({});
    }
    void Unlink(const std::string& providerId, Done done) override {
        std::erase(user->providers, providerId);
        done({});
    }
    void SignOut() override { user.reset(); }
    void GetIdToken(bool, Done done) override {
        ++tokenFetches;
        IdentityResult r;
        r.value = "id-token-" + (user ? user->uid : std::string("none"));
        done(r);
    }
};

class FakeProviders : public Corvane::SDK::ProviderSignIn {
  public:
    using IdentityResult = Corvane::SDK::IdentityResult;
    Outcome next = [] {
        Outcome o;
        o.kind = IdentityResult::Kind::Success;
        return o;
    }();
    void SignIn(const std::string& providerId, const std::string&, bool, Done done) override {
        Outcome o = next;
        o.credential.providerId = providerId;
        if (o.credential.idToken.empty()) o.credential.idToken = "provider-token";
        done(o);
    }
};

}  // namespace AccountRig
