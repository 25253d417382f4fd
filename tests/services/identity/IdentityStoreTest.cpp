// The identity store's contract, the same on every back end: one owner per provider identity,
// refresh-token rotation that a race cannot win twice, replays that end a chain, revocation.

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "services/identity/MemoryIdentityStore.h"
#include "services/identity/SqlIdentityStore.h"
#include "tests/services/store/StoreFixture.h"

namespace Services::Identity::Testing {
namespace {

using Store::Testing::StoreKind;

enum class Backend { Memory, Sqlite, Postgres };

// Runs each test against a fresh store of the back end named by the parameter. Memory needs no
// set-up, while Sqlite and Postgres share SqlIdentityStore and differ only in the URL they open.
class IdentityStoreTest : public ::testing::TestWithParam<Backend> {
  protected:
    void SetUp() override {
        if (GetParam() == Backend::Memory) {
            _store = std::make_shared<MemoryIdentityStore>();
            return;
        }
        std::string error;
        StoreKind kind = GetParam() == Backend::Sqlite ? StoreKind::Sqlite : StoreKind::Postgres;
        std::string url = Store::Testing::FreshStoreUrl(kind, _folder, error);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use
        // _store without checking it.
        ASSERT_FALSE(url.empty()) << error;
        std::shared_ptr<Store::Database> db = Store::Database::Open(url, 8, error);
        ASSERT_TRUE(db) << error;
        _store = std::make_shared<SqlIdentityStore>(db);
    }

    UserRecord User(const std::string& id) {
        UserRecord user;
        user.localId = id;
        user.createdAt = user.lastLoginAt = 100;
        return user;
    }

    // Declared before _store so that it is destroyed after it: the store lets go of its database
    // before the folder goes away.
    Store::Testing::TempFolder _folder;
    std::shared_ptr<IdentityStore> _store;
};

TEST_P(IdentityStoreTest, ProviderIdentitiesHaveOneOwner) {
    ASSERT_TRUE(_store->CreateUser(User("a")));
    EXPECT_FALSE(_store->CreateUser(User("a")));
    ASSERT_TRUE(_store->CreateUser(User("b")));
    ProviderLink google{"google.com", "g1", "g1@example.test", "G One"};

    EXPECT_EQ(_store->LinkProvider("a", google), LinkOutcome::Linked);
    EXPECT_EQ(_store->LinkProvider("a", google), LinkOutcome::AlreadyLinked);
    EXPECT_EQ(_store->LinkProvider("b", google), LinkOutcome::LinkedToOtherUser);
    // A user holds at most one identity per provider. Nobody owns g2, but "a" already has g1 from
    // google.com, so the link is refused.
    EXPECT_EQ(_store->LinkProvider("a", {"google.com", "g2", "", ""}), LinkOutcome::ProviderTaken);
    EXPECT_EQ(_store->LinkProvider("nobody", {"apple.com", "x", "", ""}), LinkOutcome::NoUser);
    // Creating a user together with a provider is all or nothing: g1 belongs to "a", so no user
    // "c" may be left behind.
    EXPECT_EQ(_store->CreateUserWithProvider(User("c"), google), LinkOutcome::LinkedToOtherUser);
    EXPECT_FALSE(_store->FindUser("c"));

    EXPECT_EQ(_store->FindUserByProvider("google.com", "g1"), "a");
    auto a = _store->FindUser("a");
    ASSERT_TRUE(a);
    ASSERT_EQ(a->providers.size(), 1u);
    EXPECT_EQ(a->providers[0].email, "g1@example.test");
    EXPECT_EQ(a->providers[0].displayName, "G One");

    // Unlinking reports whether there was a link to remove. Once "a" gives up g1 the identity has
    // no owner, and "b", refused earlier, can take it.
    EXPECT_FALSE(_store->UnlinkProvider("a", "apple.com"));
    EXPECT_TRUE(_store->UnlinkProvider("a", "google.com"));
    EXPECT_FALSE(_store->FindUserByProvider("google.com", "g1"));
    EXPECT_EQ(_store->LinkProvider("b", google), LinkOutcome::Linked);
}

TEST_P(IdentityStoreTest, RotationReplayExpiryAndRevocation) {
    ASSERT_TRUE(_store->CreateUser(User("u")));
    _store->AddRefreshToken("h1", "u", "fam.anonymous", 1000);
    _store->AddRefreshToken("other", "u", "fam2.google.com", 1000);
    EXPECT_EQ(_store->RefreshTokenOwner("h1"), "u");

    // The arguments are the old token, its successor, the current time, the successor's expiry and
    // the length of the window in which a repeat is forgiven. Zero turns that window off, so any
    // second use here is a replay.
    RefreshResult rotated = _store->RotateRefreshToken("h1", "h2", 200, 2000, 0);
    EXPECT_EQ(rotated.outcome, RefreshOutcome::Rotated);
    EXPECT_EQ(rotated.localId, "u");
    EXPECT_EQ(rotated.family, "fam.anonymous");
    EXPECT_FALSE(_store->RefreshTokenOwner("h1"));

    // The replay of h1 ends the whole family, which is why h2, never used and not expired, is
    // unknown on the next call.
    EXPECT_EQ(_store->RotateRefreshToken("h1", "h3", 201, 2000, 0).outcome, RefreshOutcome::Reused);
    EXPECT_EQ(_store->RotateRefreshToken("h2", "h4", 202, 2000, 0).outcome,
              RefreshOutcome::Unknown);
    // The replay in "fam" leaves "fam2" alone, and at 999 a token that expires at 1000 still
    // works.
    EXPECT_EQ(_store->RotateRefreshToken("other", "o2", 999, 2000, 0).outcome,
              RefreshOutcome::Rotated);
    // Expiry is exclusive: o2 was given 2000 as its expiry and is already refused at 2000.
    EXPECT_EQ(_store->RotateRefreshToken("o2", "o3", 2000, 3000, 0).outcome,
              RefreshOutcome::Expired);

    _store->AddRefreshToken("h5", "u", "fam3.anonymous", 5000);
    // Revoking records the time in validSince and drops the user's refresh tokens, so h5 is
    // unknown at 301 although it would have lasted until 5000.
    EXPECT_TRUE(_store->RevokeUser("u", 300));
    EXPECT_EQ(_store->FindUser("u")->validSince, 300);
    EXPECT_EQ(_store->RotateRefreshToken("h5", "h6", 301, 6000, 0).outcome,
              RefreshOutcome::Unknown);
    EXPECT_FALSE(_store->RevokeUser("nobody", 300));
}

TEST_P(IdentityStoreTest, ATokenWhoseAnswerWasLostMayBeUsedAgainBrieflyWhileItsSuccessorIsUnused) {
    ASSERT_TRUE(_store->CreateUser(User("u")));
    _store->AddRefreshToken("t1", "u", "fam.anonymous", 10'000);
    EXPECT_EQ(_store->RotateRefreshToken("t1", "lost", 100, 10'000, 60).outcome,
              RefreshOutcome::Rotated);
    // The client never saw "lost" and tries again with t1.
    EXPECT_EQ(_store->RotateRefreshToken("t1", "t2", 130, 10'000, 60).outcome,
              RefreshOutcome::Rotated);
    // The retry at 130 came 30 seconds after the first rotation, inside the window of 60, and put
    // t2 in the place of "lost". Presenting "lost" is refused as unknown and does not end the
    // chain, since t2 still rotates next.
    EXPECT_EQ(_store->RotateRefreshToken("lost", "x", 131, 10'000, 60).outcome,
              RefreshOutcome::Unknown);
    EXPECT_EQ(_store->RotateRefreshToken("t2", "t3", 132, 10'000, 60).outcome,
              RefreshOutcome::Rotated);
    // Once the successor has been used, or the window has passed, t1 again is a replay.
    EXPECT_EQ(_store->RotateRefreshToken("t1", "y", 133, 10'000, 60).outcome,
              RefreshOutcome::Reused);
    // At 133 t1 was still inside its window, so it was the use of t2 that made it a replay. The
    // live end of the chain, t3, went with it.
    EXPECT_EQ(_store->RotateRefreshToken("t3", "z", 134, 10'000, 60).outcome,
              RefreshOutcome::Unknown);

    _store->AddRefreshToken("s1", "u", "fam2.anonymous", 10'000);
    EXPECT_EQ(_store->RotateRefreshToken("s1", "s2", 200, 10'000, 60).outcome,
              RefreshOutcome::Rotated);
    // Here s2 is unused and only time decides: 260 - 200 = 60, and the window is over once its
    // full length has passed.
    EXPECT_EQ(_store->RotateRefreshToken("s1", "s3", 260, 10'000, 60).outcome,
              RefreshOutcome::Reused);
    EXPECT_EQ(_store->RotateRefreshToken("s2", "s4", 261, 10'000, 60).outcome,
              RefreshOutcome::Unknown);
}

TEST_P(IdentityStoreTest, ARaceForOneRefreshTokenHasOneWinner) {
    ASSERT_TRUE(_store->CreateUser(User("u")));
    _store->AddRefreshToken("start", "u", "fam.anonymous", 10'000);
    std::atomic<int> rotated{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 6; ++i)
        threads.emplace_back([&, i] {
            // The window is zero because a late thread could otherwise be forgiven and count as a
            // second winner. Each thread offers its own successor, so the losers fail over "start"
            // and not over a clash of new names.
            if (_store->RotateRefreshToken("start", "next" + std::to_string(i), 100, 10'000, 0)
                    .outcome == RefreshOutcome::Rotated)
                ++rotated;
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(rotated.load(), 1);
}

// Repeats every test of the fixture once per back end. The function supplies the last part of the
// test name, which GoogleTest requires to be unique, so a failure shows which store broke.
INSTANTIATE_TEST_SUITE_P(Backends, IdentityStoreTest,
                         ::testing::Values(Backend::Memory, Backend::Sqlite, Backend::Postgres),
                         [](const auto& info) {
                             switch (info.param) {
                                 case Backend::Memory:
                                     return std::string("Memory");
                                 case Backend::Sqlite:
                                     return std::string("Sqlite");
                                 default:
                                     return std::string("Postgres");
                             }
                         });

}  // namespace
}  // namespace Services::Identity::Testing
