#pragma once
// A headless game with the web-service client, the message box and the loading panel,
// talking to a loopback HTTP server the test starts. Time runs on the virtual clock.

#include <chrono>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/Prefabs.h"
#include "engine/core/SceneManager.h"
#include "game/backend/api/CorvaneAPI.h"
#include "game/backend/api/CorvaneSettings.h"
#include "game/backend/api/DeviceFacts.h"
#include "game/ui/AnimatedButton.h"
#include "game/ui/LoadingPanel.h"
#include "game/ui/Messager.h"
#include "game/ui/UiPrefabs.h"
#include "tests/game/ui/UiRig.h"
#include "tests/support/crypto/TestRsaKeyPair.h"
#include "tests/support/http/TestHttpServer.h"

namespace BackendRig {

class BackendTest : public UiRig::UiFrameworkTest {
  protected:
    // The server is made by the test, with its handler, before Start.
    void Start(Tests::TestHttpServer::Handler handler, const std::string& keyPem = {}) {
        server = std::make_unique<Tests::TestHttpServer>(std::move(handler));
        Corvane::SDK::CorvaneSettings settings;
        settings.UseServices(server->url() + "/");
        settings.authKey = "X-Test-Auth";
        settings.authVal = "name:secret-value";
        if (!keyPem.empty()) {
            keyFile = UiFrameworkTest::settings.folder() / "public.pem";
            std::ofstream(keyFile) << keyPem;
            settings.scoreKeyFile = keyFile.string();
        }
        Corvane::SDK::CorvaneSettings::Install(settings);
        auto& device = Corvane::SDK::DeviceFacts::Current();
        device.model = "Test Phone";
        device.country = "GBR";
        device.language = "English";
        device.platform = "LinuxPlayer";
        Engine::SceneManager::Register("LoginScene", [](Engine::Scene&) {});
        Corvane::Core::UiPrefabs::CreateCommonServices();
        auto* object = Engine::GameObject::Create("CorvaneAPI");
        Engine::DontDestroyOnLoad(object);
        api = object->AddComponent<Corvane::SDK::CorvaneAPI>();
        RunFor(0.5);
    }

    // Frames until the predicate holds or the server falls silent for long. The service answers
    // in real time, so a busy machine is given the same number of real seconds as well.
    bool Until(const std::function<bool()>& predicate, double seconds = 10.0) {
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                  std::chrono::duration<double>(seconds));
        const double start = Engine::Time::timeAsDouble();
        while (!predicate()) {
            if (Engine::Time::timeAsDouble() - start > seconds &&
                std::chrono::steady_clock::now() > deadline)
                return false;
            rt.RunFrame(UiRig::Frame);
        }
        return true;
    }
    bool BoxShowing() const { return Corvane::Core::Messager::IsShowing(); }
    std::string BoxTitle() const {
        return Corvane::Core::Messager::instance()->messageTitle->text();
    }
    void PressBoxYes() {
        auto* box = Corvane::Core::Messager::instance();
        TapOn(box->affirmativeButton->gameObject());
        RunFor(Corvane::Core::AnimatedButton::ClickDelay + 2 * UiRig::Frame);
    }

    Engine::Runtime& runtime() { return rt; }

    std::filesystem::path keyFile;
    std::unique_ptr<Tests::TestHttpServer> server;
    Corvane::SDK::CorvaneAPI* api = nullptr;
};

}  // namespace BackendRig
