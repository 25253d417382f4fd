/*
 * Copies a trail's points, colours and width into a line renderer on the same object each
 * LateUpdate, creating that renderer in Awake if there is none.
 */
#include "game/recognition/lab/TrailLineView.h"

#include "engine/core/GameObject.h"
#include "engine/render/LineRenderer.h"
#include "game/recognition/drawing/S_LineRenderer.h"

namespace PatternRecognition {

void TrailLineView::Awake() {
    _trail = gameObject().GetComponent<S_LineRenderer>();
    _line = gameObject().GetComponent<Engine::LineRenderer>();
    if (!_line) _line = gameObject().AddComponent<Engine::LineRenderer>();
    _line->useWorldSpace = true;
    _line->sortingOrder = SortingOrder;
}

void TrailLineView::LateUpdate() {
    // The trail component may be added after this one, so a failed lookup in Awake is tried again
    // each frame.
    if (!_trail) _trail = gameObject().GetComponent<S_LineRenderer>();
    if (!_trail || !_line) return;
    _line->points = _trail->renderer.points;
    _line->startColor = _trail->renderer.startColor;
    _line->endColor = _trail->renderer.endColor;
    _line->width = _trail->renderer.width;
}

}  // namespace PatternRecognition
