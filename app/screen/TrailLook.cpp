/*
 * Mirrors the drawing area's trails into line renderers each frame. LateUpdate walks the trails,
 * gets each one's pair of lines from LinesOf, which makes them on first sight, and copies points,
 * width and colours across. The trail stays the source of truth: fading or reshaping it is enough
 * to change the picture.
 */
#include "app/screen/TrailLook.h"

#include "app/screen/BoardLook.h"
#include "engine/core/GameObject.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "game/recognition/drawing/S_DrawArea.h"
#include "game/recognition/drawing/S_LineRenderer.h"

namespace Mirefall {

TrailLook::Lines& TrailLook::LinesOf(PatternRecognition::S_LineRenderer& trail) {
    Lines& lines = _lines[&trail];
    // A first lookup inserts an empty pair, so a null core means the lines are still to be made.
    // The returned reference stays valid because later map insertions don't move entries.
    if (!lines.core) {
        Engine::GameObject& object = trail.gameObject();
        lines.glow =
            Engine::GameObject::Create("TrailGlow", &object)->AddComponent<Engine::LineRenderer>();
        lines.core = object.AddComponent<Engine::LineRenderer>();
        lines.glow->sortingLayer = lines.core->sortingLayer = BoardLook::TrailLayer;
        // Core at 1 and sparks at 2 share the glow's layer, so these numbers decide who covers
        // whom.
        lines.core->sortingOrder = 1;
    }
    return lines;
}

void TrailLook::LateUpdate() {
    if (!drawArea) return;
    for (PatternRecognition::S_LineRenderer* trail : drawArea->AllTrails()) {
        if (!trail) continue;
        Lines& lines = LinesOf(*trail);
        const auto& polyline = trail->renderer;
        lines.core->points = polyline.points;
        lines.core->width = polyline.width;
        lines.core->startColor = polyline.startColor;
        lines.core->endColor = polyline.endColor;
        lines.glow->points = polyline.points;
        // The glow is three times as wide at a quarter of the opacity: width 0.2 and alpha 0.8
        // become 0.6 and 0.2.
        lines.glow->width = polyline.width * GlowWidthFactor;
        lines.glow->startColor = polyline.startColor.WithAlpha(polyline.startColor.a * 0.25f);
        lines.glow->endColor = polyline.endColor.WithAlpha(polyline.endColor.a * 0.25f);
        // The sparks of a matched trail fade with it.
        for (Engine::GameObject* spark : trail->particleList) {
            if (!spark) continue;
            auto* picture = spark->GetComponent<Engine::SpriteRenderer>();
            // The picture is set up once per spark; later frames only change its colour and
            // rotation.
            if (!picture) {
                picture = spark->AddComponent<Engine::SpriteRenderer>();
                picture->sprite = "Sprites/Particles/Spark.svg";
                picture->size = {0.7f, 0.7f};
                picture->sortingLayer = BoardLook::TrailLayer;
                picture->sortingOrder = 2;
            }
            picture->color = Engine::Color(0.8f, 1.0f, 0.85f, polyline.startColor.a);
            spark->transform().SetLocalRotationZ(spark->transform().localRotationZ() + 7.0f);
        }
    }
}

}  // namespace Mirefall
