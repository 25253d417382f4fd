#pragma once
// Builds the login scene ("LoginScene": title, the sign-in panel with its buttons, the scene's
// coordinator) and the name entry popup ("Popups/UpdateNamePopup"), and registers both.

namespace Corvane::SDK {

class HomeScene;

struct LoginSceneOptions {
    bool appleSupported = false;
};

class LoginSceneBuilder {
  public:
    static constexpr const char* SceneName = "LoginScene";

    static void Register(LoginSceneOptions options = {});
    static HomeScene* Build(const LoginSceneOptions& options);
};

}  // namespace Corvane::SDK
