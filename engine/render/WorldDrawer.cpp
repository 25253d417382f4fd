/*
 * Turns the live renderer components into draw commands, keeping nothing between calls. The
 * camera's position and size go into the renderer first, then sprites, lines and particles are
 * submitted in that order, each command carrying its own sort layer and order. Without a current
 * runtime nothing is drawn.
 */
#include "engine/render/WorldDrawer.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/WorldCamera.h"

namespace Engine {
namespace {

// Joins both scenes' lists, active scene first, and drops switched-off components in one pass, so
// the draw loops need no such check.
template <class T>
std::vector<T*> Live(Runtime& rt) {
    std::vector<T*> out = rt.activeScene().FindAll<T>();
    auto kept = rt.persistentScene().FindAll<T>();
    out.insert(out.end(), kept.begin(), kept.end());
    std::erase_if(out, [](T* c) { return !c->isActiveAndEnabled(); });
    return out;
}

}  // namespace

void WorldDrawer::DrawAll(Renderer& renderer) {
    Runtime* rt = Runtime::Current();
    if (!rt) return;
    if (WorldCamera* cam = WorldCamera::main()) {
        Vector3 p = cam->transform().position();
        renderer.camera().position = {p.x, p.y, p.z};
        // A size of zero or less would leave no visible height, so 5 takes its place.
        renderer.camera().orthographicSize =
            cam->orthographicSize > 0.0f ? cam->orthographicSize : 5.0f;
    }
    for (SpriteRenderer* s : Live<SpriteRenderer>(*rt)) {
        if (s->sprite.empty()) continue;
        const Transform& t = s->transform();
        Vector3 scale = t.lossyScale();
        SpriteDraw d;
        d.sprite = s->sprite;
        d.space = DrawSpace::World;
        d.position = t.position().xy();
        // The size takes only the magnitude of the scale; its sign goes into the flips below. Size
        // 2 with scale.x -3 gives width 6 and a toggled flipX.
        d.size = {s->size.x * std::fabs(scale.x), s->size.y * std::fabs(scale.y)};
        d.pivot = s->pivot;
        d.rotation = t.rotationZ();
        d.tint = s->color;
        // The != works as an exclusive or: a flipped sprite that is also mirrored by a negative
        // scale comes out unflipped.
        d.flipX = s->flipX != (scale.x < 0.0f);
        d.flipY = s->flipY != (scale.y < 0.0f);
        d.desaturate = s->desaturate;
        d.sort = {s->sortingLayer, s->sortingOrder};
        renderer.Draw(std::move(d));
    }
    for (LineRenderer* l : Live<LineRenderer>(*rt)) {
        if (l->points.empty()) continue;
        LineDraw d;
        d.space = DrawSpace::World;
        d.points.reserve(l->points.size());
        for (const Vector3& p : l->points) {
            d.points.push_back(l->useWorldSpace ? p.xy() : l->transform().TransformPoint(p).xy());
        }
        d.width = l->width;
        d.startColor = l->startColor;
        d.endColor = l->endColor;
        d.roundCaps = l->roundCaps;
        d.sort = {l->sortingLayer, l->sortingOrder};
        renderer.Draw(std::move(d));
    }
    for (ParticleRenderer* p : Live<ParticleRenderer>(*rt)) {
        if (!p->system) continue;
        ParticleDraw d;
        d.system = p->system;
        d.space = DrawSpace::World;
        d.sprite = p->sprite;
        d.tint = p->tint;
        d.sort = {p->sortingLayer, p->sortingOrder};
        renderer.Draw(d);
    }
}

}  // namespace Engine
