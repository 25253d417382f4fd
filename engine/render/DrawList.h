#pragma once
// The commands of one frame and their drawing order: the world before the canvas, then
// sorting layer, order in layer and submission order. Both renderers keep one; tests read it
// to check what a scene draws.

#include <cstddef>
#include <variant>
#include <vector>

#include "engine/render/DrawCommands.h"

namespace Engine {

using DrawCommand = std::variant<SpriteDraw, TextDraw, LineDraw, RectDraw, ParticleDraw>;

class DrawList {
  public:
    void Clear() { _commands.clear(); }
    void Add(DrawCommand command) { _commands.push_back(std::move(command)); }

    size_t size() const { return _commands.size(); }
    const std::vector<DrawCommand>& commands() const { return _commands; }

    // Indices into commands() in drawing order.
    std::vector<size_t> SortedOrder() const;

    static DrawSpace SpaceOf(const DrawCommand& c);
    static SortKey SortOf(const DrawCommand& c);
    static DrawClip ClipOf(const DrawCommand& c);

  private:
    std::vector<DrawCommand> _commands;
};

}  // namespace Engine
