#pragma once
// The pictures of one weapon as the two figures hold it: the opponent's figure seen from the
// front (aim and fire poses per direction) and the local figure seen from behind. Pictures are
// paths under the assets folder.

#include <string>

#include "common/records/JsonRecord.h"
#include "common/records/SharedTypes.h"

namespace Corvane::Gameplay::Scriptable {

struct WeaponSpritesParam {
    Core::HandPostureType handPostureType = Core::HandPostureType::HandA;
    std::string enemyLeftAimWeaponSprite;
    std::string enemyLeftFireWeaponSprite;
    std::string enemyMidAimWeaponSprite;
    std::string enemyMidFireWeaponSprite;
    std::string enemyRightAimWeaponSprite;
    std::string enemyRightFireWeaponSprite;
    std::string playerLeftWeaponSprite;
    std::string playerMidWeaponSprite;
    std::string playerRightWeaponSprite;

    bool operator==(const WeaponSpritesParam&) const = default;

    template <class A, class R>
    static void Fields(A& a, R& r) {
        a("handPostureType", r.handPostureType);
        a("enemyLeftAimWeaponSprite", r.enemyLeftAimWeaponSprite);
        a("enemyLeftFireWeaponSprite", r.enemyLeftFireWeaponSprite);
        a("enemyMidAimWeaponSprite", r.enemyMidAimWeaponSprite);
        a("enemyMidFireWeaponSprite", r.enemyMidFireWeaponSprite);
        a("enemyRightAimWeaponSprite", r.enemyRightAimWeaponSprite);
        a("enemyRightFireWeaponSprite", r.enemyRightFireWeaponSprite);
        a("playerLeftWeaponSprite", r.playerLeftWeaponSprite);
        a("playerMidWeaponSprite", r.playerMidWeaponSprite);
        a("playerRightWeaponSprite", r.playerRightWeaponSprite);
    }
};

}  // namespace Corvane::Gameplay::Scriptable
