#pragma once
// Between the login scene and a bot match: registers the match with the web service (the
// tutorial match for a new player, otherwise a room of our own that no one joins, so the
// creator plays the bot it was given), keeps the bot's name and trophies in the stored
// settings the match reads, starts the match and loads it. A failure offers a retry.

#include <string>

#include "engine/core/Component.h"

namespace Mirefall {

class BotMatchLobby : public Engine::Component {
  public:
    static constexpr const char* SceneName = "BotMatchLobby";
    static void Register(std::string matchScene);

    std::string matchScene;
    void Start() override;

  private:
    void Find();
    void Create(const std::string& room);
    void StartRoom(const std::string& room);
    void Failed(const std::string& step, int status, const std::string& description);
};

}  // namespace Mirefall
