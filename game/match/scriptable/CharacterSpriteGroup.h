/*
 * A plain record of picture paths, together with the list that ties each path to its JSON key. It
 * holds no loaded pictures and does not check its paths. A visitor passed to Fields is called once
 * per member with the key and the member itself, so one list can serve different uses of the
 * record.
 */
#pragma once
// The pictures of one character: the opponent's figure (front, with both hand postures) and
// the local figure (from behind). Pictures are paths under the assets folder.

#include <string>

#include "common/records/JsonRecord.h"

namespace Corvane::Gameplay::Scriptable {

struct CharacterSpriteGroup {
    // Member names read as side, direction, posture (aim or fire) and body part. For the opponent,
    // the middle direction splits head from body, and the right one adds front and back pictures
    // for hands A and B.
    std::string enemyLeftAimBodySprite;
    std::string enemyLeftFireBodySprite;
    std::string enemyMidAimHeadSprite;
    std::string enemyMidAimBodySprite;
    std::string enemyMidFireHeadSprite;
    std::string enemyMidFireBodySprite;
    std::string enemyRightAimBodySprite;
    std::string enemyRightFireBodySprite;
    std::string enemyRightAimHandAFrontSprite;
    std::string enemyRightAimHandABackSprite;
    std::string enemyRightFireHandAFrontSprite;
    std::string enemyRightFireHandABackSprite;
    std::string enemyRightAimHandBFrontSprite;
    std::string enemyRightAimHandBBackSprite;
    std::string enemyRightFireHandBFrontSprite;
    std::string enemyRightFireHandBBackSprite;
    // The local figure has no separate head or hand pictures; only its right direction is split,
    // into upper body and body.
    std::string playerLeftAimBodySprite;
    std::string playerLeftFireBodySprite;
    std::string playerMidAimBodySprite;
    std::string playerMidFireBodySprite;
    std::string playerRightAimUpperBodySprite;
    std::string playerRightAimBodySprite;
    std::string playerRightFireUpperBodySprite;
    std::string playerRightFireBodySprite;

    // Compares every member, so a new path is included without a change here, whereas Fields has
    // to be extended by hand.
    bool operator==(const CharacterSpriteGroup&) const = default;

    // R is deduced, so the same list accepts a const record as well as one to be filled in.
    template <class A, class R>
    static void Fields(A& a, R& r) {
        // Each key repeats its member's name. The keys are the table's format: renaming one means
        // renaming it in the JSON file too.
        a("enemyLeftAimBodySprite", r.enemyLeftAimBodySprite);
        a("enemyLeftFireBodySprite", r.enemyLeftFireBodySprite);
        a("enemyMidAimHeadSprite", r.enemyMidAimHeadSprite);
        a("enemyMidAimBodySprite", r.enemyMidAimBodySprite);
        a("enemyMidFireHeadSprite", r.enemyMidFireHeadSprite);
        a("enemyMidFireBodySprite", r.enemyMidFireBodySprite);
        a("enemyRightAimBodySprite", r.enemyRightAimBodySprite);
        a("enemyRightFireBodySprite", r.enemyRightFireBodySprite);
        a("enemyRightAimHandAFrontSprite", r.enemyRightAimHandAFrontSprite);
        a("enemyRightAimHandABackSprite", r.enemyRightAimHandABackSprite);
        a("enemyRightFireHandAFrontSprite", r.enemyRightFireHandAFrontSprite);
        a("enemyRightFireHandABackSprite", r.enemyRightFireHandABackSprite);
        a("enemyRightAimHandBFrontSprite", r.enemyRightAimHandBFrontSprite);
        a("enemyRightAimHandBBackSprite", r.enemyRightAimHandBBackSprite);
        a("enemyRightFireHandBFrontSprite", r.enemyRightFireHandBFrontSprite);
        a("enemyRightFireHandBBackSprite", r.enemyRightFireHandBBackSprite);
        a("playerLeftAimBodySprite", r.playerLeftAimBodySprite);
        a("playerLeftFireBodySprite", r.playerLeftFireBodySprite);
        a("playerMidAimBodySprite", r.playerMidAimBodySprite);
        a("playerMidFireBodySprite", r.playerMidFireBodySprite);
        a("playerRightAimUpperBodySprite", r.playerRightAimUpperBodySprite);
        a("playerRightAimBodySprite", r.playerRightAimBodySprite);
        a("playerRightFireUpperBodySprite", r.playerRightFireUpperBodySprite);
        a("playerRightFireBodySprite", r.playerRightFireBodySprite);
    }
};

}  // namespace Corvane::Gameplay::Scriptable
