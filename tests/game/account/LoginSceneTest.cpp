/*
 * Plays the login scene as a player would, with taps and typed text, against a small stateful web
 * service and the in-memory identity. StartScene wires the server, identity and scenes together,
 * so stored tokens, users and the web account must be set up before it is called. From there a
 * test polls with Until for the sign-in panel, the name popup, a message box or the next scene.
 * The final test needs none of this and checks the name rules directly.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/SceneManager.h"
#include "engine/platform/settings/PrefsFacade.h"
#include "engine/ui/EventSystem.h"
#include "game/account/AccountManager.h"
#include "game/account/CorvaneFirebaseAuthManager.h"
#include "game/account/HomeScene.h"
#include "game/account/LoginSceneBuilder.h"
#include "game/account/UpdateNamePopup.h"
#include "game/backend/config/GameInfoManager.h"
#include "tests/game/account/FakeIdentity.h"
#include "tests/game/backend/api/BackendRig.h"

using namespace Corvane;
using Tests::TestHttpReply;
using Tests::TestHttpRequest;

namespace {

// A web service with one account whose name the test sets.
struct FakeWeb {
    // Empty means the player has not chosen a name: account_detail then answers nameUpdated "N".
    std::string name;
    // Sent as the status inside the JSON body; the HTTP status stays 200 even for a refusal.
    int nameStatus = 200;
    TestHttpReply operator()(const TestHttpRequest& r) {
        if (r.path == "/game_config") return {200, R"({"status":200,"data":{}})"};
        if (r.path == "/account_register") return {200, R"({"status":200,"data":{"token":"gt"}})"};
        if (r.path == "/update_profile_name") {
            // A refused name is not kept, so later account fetches still report the old one.
            if (nameStatus == 200) name = r.Field("name");
            return {200, "{\"status\":" + std::to_string(nameStatus) + "}"};
        }
        if (r.path == "/account_detail")
            return {200, R"({"status":200,"data":{"username":")" + name + R"(","nameUpdated":")" +
                             (name.empty() ? "N" : "Y") + "\"}}"};
        return {200, R"({"status":200})"};
    }
};

class LoginSceneTest : public BackendRig::BackendTest {
  protected:
    // The test and the server's handler share the web object, so a test can read the name the game
    // sent.
    void StartScene(std::shared_ptr<FakeWeb> web) {
        Start([web](const TestHttpRequest& r) { return (*web)(r); });
        SDK::CorvaneFirebaseAuthManager::Instance()->SetClients(identity, providers);
        SDK::AccountManager::Instance();
        // A static flag that outlives a scene, put back so that each test goes through the game
        // info step again.
        SDK::GameInfoManager::Initialized = false;
        SDK::HomeScene::NextScene = "NextScene";
        // An empty scene is enough, because arrival is recognised by the active scene's name.
        Engine::SceneManager::Register("NextScene", [](Engine::Scene&) {});
        SDK::LoginSceneBuilder::Register();
        Engine::SceneManager::LoadScene("LoginScene");
        Frames(2);
    }
    SDK::HomeScene* Scene() { return Engine::FindObjectOfType<SDK::HomeScene>(); }
    SDK::UpdateNamePopup* NamePopup() { return Engine::FindObjectOfType<SDK::UpdateNamePopup>(); }
    bool InNextScene() { return Engine::SceneManager::ActiveScene().name() == "NextScene"; }
    // Polled while scenes change, so a missing scene or button counts as not shown.
    bool PanelShown() {
        auto* s = Scene();
        return s && s->guestSignInButton && s->guestSignInButton->gameObject().activeInHierarchy();
    }
    // The tap gives the field focus and a frame passes before the text is sent. The popup must
    // already be open, as it is not checked for null here.
    void Type(const std::string& text) {
        TapOn(NamePopup()->inputField->gameObject());
        Frames(1);
        Engine::EventSystem::Current().TextInput(text);
        Frames(1);
    }
    void PressConfirm() {
        auto* button = NamePopup()->gameObject().GetComponentInChildren<Core::AnimatedButton>();
        TapOn(button->gameObject());
        // The button acts after its click delay, so the wait covers that delay and two more
        // frames.
        RunFor(Core::AnimatedButton::ClickDelay + 2 * UiRig::Frame);
    }

    std::shared_ptr<AccountRig::FakeIdentity> identity =
        std::make_shared<AccountRig::FakeIdentity>();
    std::shared_ptr<AccountRig::FakeProviders> providers =
        std::make_shared<AccountRig::FakeProviders>();
};

TEST_F(LoginSceneTest, AFirstRunSignsInAsGuestNamesItselfAndGoesOn) {
    auto web = std::make_shared<FakeWeb>();
    StartScene(web);
    ASSERT_TRUE(Until([&] { return PanelShown(); }));
    EXPECT_FALSE(Scene()->appleSignInButton->gameObject().activeSelf());
    RunFor(0.6);
    TapOn(Scene()->guestSignInButton->gameObject());
    ASSERT_TRUE(Until([&] { return NamePopup() != nullptr; }));
    EXPECT_EQ(Engine::PlayerPrefs::GetString("Token"), "gt");
    RunFor(1.0);
    Type("ghostwriter");
    // Eleven letters fit the limit of twelve, so the name changes in case alone. The same spelling
    // must then reach the web service and the cached account.
    EXPECT_EQ(NamePopup()->inputField->text(), "GHOSTWRITER");
    PressConfirm();
    ASSERT_TRUE(Until([&] { return BoxShowing(); }));
    EXPECT_EQ(BoxTitle(), "Update Name");
    EXPECT_EQ(web->name, "GHOSTWRITER");
    RunFor(0.6);
    PressBoxYes();
    ASSERT_TRUE(Until([&] { return InNextScene(); }));
    EXPECT_EQ(SDK::AccountManager::Instance()->accountDetails->username, "GHOSTWRITER");
}

TEST_F(LoginSceneTest, AReturningPlayerGoesOnWithoutTheSignInPanel) {
    auto web = std::make_shared<FakeWeb>();
    web->name = "ANN";
    identity->user = SDK::IdentityUser{"anon-1", {}};
    Engine::PlayerPrefs::SetString("Token", "gt");
    StartScene(web);
    bool panelSeen = false;
    ASSERT_TRUE(Until([&] {
        // Checked on each poll, since a panel that flashed up briefly would be gone by the time
        // the next scene is active.
        panelSeen = panelSeen || PanelShown();
        return InNextScene();
    }));
    EXPECT_FALSE(panelSeen);
    EXPECT_EQ(identity->signIns, 0);
}

TEST_F(LoginSceneTest, ARejectedNameKeepsThePopupOpenAndSaysWhy) {
    auto web = std::make_shared<FakeWeb>();
    web->nameStatus = 412;
    // A known user and a stored token skip the sign-in panel, and the empty web name brings up the
    // popup.
    identity->user = SDK::IdentityUser{"anon-1", {}};
    Engine::PlayerPrefs::SetString("Token", "gt");
    StartScene(web);
    ASSERT_TRUE(Until([&] { return NamePopup() != nullptr; }));
    RunFor(1.0);
    Type("x!");
    PressConfirm();
    ASSERT_TRUE(Until([&] { return BoxShowing(); }));
    EXPECT_EQ(Core::Messager::instance()->messageContent->text(), "Name format was invalid.");
    RunFor(0.6);
    PressBoxYes();
    // Gives the popup time to close, or the scene time to change, so the two checks below would
    // notice either.
    RunFor(1.0);
    EXPECT_NE(NamePopup(), nullptr);
    EXPECT_FALSE(InNextScene());
}

TEST_F(LoginSceneTest, FacebookBeforeItsSdkIsReadyDoesNothingVisible) {
    auto web = std::make_shared<FakeWeb>();
    // Has to happen before StartScene, which hands the pointer to the auth manager.
    providers = nullptr;
    StartScene(web);
    ASSERT_TRUE(Until([&] { return PanelShown(); }));
    RunFor(0.6);
    size_t before = server->requests().size();
    TapOn(Scene()->facebookSignInButton->gameObject());
    RunFor(1.0);
    EXPECT_FALSE(BoxShowing());
    EXPECT_FALSE(Core::LoadingPanel::instance()->IsPanelShown());
    // Counts requests on every path, so even an activity log post would fail the test.
    EXPECT_EQ(server->requests().size(), before);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "Facebook not initialized"));
}

TEST(UpdateNameRules, TheFieldKeepsTwelveCharactersInUpperCase) {
    EXPECT_EQ(SDK::UpdateNamePopup::Normalise("abcdefghijklmno", 12), "ABCDEFGHIJKL");
    // The limit counts characters, not bytes: "é" takes two bytes in UTF-8 but uses one of the
    // three places. It also keeps its case while the plain letters are raised.
    EXPECT_EQ(SDK::UpdateNamePopup::Normalise("émile", 3), "éMI");
    // Statuses 410, 411 and 412 have fixed texts, and 412 ignores the description it is given.
    // Status 300 has none, so the service's own description is shown.
    struct Case {
        int status;
        std::string description, text;
    } cases[] = {{410, "", "Name format was invalid."},
                 {412, "x", "Name format was invalid."},
                 {411, "", "Name was used by another account."},
                 {300, "Too short", "Too short"}};
    for (const auto& c : cases) {
        Core::GenericJson e;
        e.status = c.status;
        e.description = c.description;
        EXPECT_EQ(SDK::UpdateNamePopup::FailureText(e), c.text);
    }
}

}  // namespace
