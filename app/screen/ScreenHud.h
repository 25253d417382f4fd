#pragma once
// The match screen's heads-up pieces that the play rules keep as data: the match clock in its
// panel, the start countdown on its rune disc, the combo bar with its caption, count and the
// pop-up texts, and both players' name plates with their hit points as hearts beside them. It
// hands its texts and bar to the timers and the combo bar (which write into them) and follows
// the rest each frame.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Engine {
class GameObject;
class Image;
class Text;
}  // namespace Engine
namespace Corvane::Gameplay {
class MatchPlayLinks;
}

namespace Mirefall {

class ScreenHud : public Engine::Component {
  public:
    static constexpr float PopUpSeconds = 1.1f;
    // More hit points than this show as one heart and a number.
    static constexpr int MaxHearts = 5;

    Corvane::Gameplay::MatchPlayLinks* play = nullptr;
    std::string localName;

    // Under `canvas`, wired to the match's timers and combo bar.
    static ScreenHud* Build(Engine::GameObject* canvas, Corvane::Gameplay::MatchPlayLinks* play,
                            const std::string& localName);

    void LateUpdate() override;

    Engine::Text* clockText = nullptr;
    Engine::Text* countdownText = nullptr;
    Engine::GameObject* countdown = nullptr;
    Engine::Image* comboFill = nullptr;
    Engine::Text* comboText = nullptr;
    Engine::Text* popUpText = nullptr;
    Engine::Text* localNameText = nullptr;
    Engine::Text* opponentNameText = nullptr;

    // A side's hit points: a heart per point (lit while it is left), or one heart and the
    // number when there are too many to draw.
    struct HitPointsRow {
        std::vector<Engine::Text*> hearts;
        Engine::Text* count = nullptr;
        void Show(int hp, int startingHp) const;
    };
    HitPointsRow localHitPoints, opponentHitPoints;

  private:
    size_t _popUpsSeen = 0;
    float _popUpLeft = 0.0f;
};

}  // namespace Mirefall
