/*
 * Forwards the autoplayer's questions to the lane manager and the match session, and its touches
 * to the drawing area. With no target set, the board answers like a match that is not on, with no
 * lanes, ghosts or pattern, and touches are dropped.
 */
#include "game/autoplay/MatchAutoplayLinks.h"

#include "engine/core/Object.h"
#include "game/match/board/Ghost.h"
#include "game/match/board/LaneManager.h"
#include "game/match/play/IMatchSession.h"
#include "game/recognition/drawing/S_DrawArea.h"

namespace Corvane::Gameplay {

bool LaneManagerAutoplayBoard::GameOngoing() const {
    return _session && _session->GameOngoing();
}

int LaneManagerAutoplayBoard::MaxLanes() const {
    return _lanes ? _lanes->MaxLanes() : 0;
}

bool LaneManagerAutoplayBoard::HasGhostOnLane(int laneIndex) const {
    // The true flag must agree with the one in LeadingGhostProgress, so that both look at the same
    // ghosts.
    return _lanes && _lanes->HasGhostOnLane(laneIndex, true);
}

float LaneManagerAutoplayBoard::LeadingGhostProgress(int laneIndex) const {
    Units::Ghost* ghost = _lanes ? _lanes->GetGhostFromLane(laneIndex, true) : nullptr;
    // Negative means no ghost, since 0 is a valid progress at the portal.
    return ghost ? ghost->MovementProgress() : -1.0f;
}

std::string LaneManagerAutoplayBoard::PatternOnLane(int laneIndex) const {
    return _lanes ? _lanes->GetPatternStringFromLane(laneIndex) : std::string();
}

DrawAreaPointerInput::DrawAreaPointerInput(PatternRecognition::S_DrawArea* area) : _area(area) {}

void DrawAreaPointerInput::OnPointerDown(int pointerId, Engine::Vector2 screenPosition) {
    if (_area) _area->OnPointerDown(pointerId, screenPosition);
}

void DrawAreaPointerInput::OnDrag(int pointerId, Engine::Vector2 screenPosition) {
    if (_area) _area->OnDrag(pointerId, screenPosition);
}

void DrawAreaPointerInput::OnPointerUp(int pointerId, Engine::Vector2 screenPosition) {
    if (_area) _area->OnPointerUp(pointerId, screenPosition);
}

}  // namespace Corvane::Gameplay
