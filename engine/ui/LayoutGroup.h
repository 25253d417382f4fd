#pragma once
// Places the active children of its object in a row (horizontal) or a column (vertical): in
// order, each at its own size, spacing apart, inside the padding, aligned on the cross axis by
// childAlignment. Children get their anchors and pivot set so their left (or top) edge sits
// where the row puts it. It lays out every LateUpdate and on Canvas::ForceUpdateCanvases.

#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Engine {

struct RectPadding {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
};

class LayoutGroup : public Component {
  public:
    float spacing() const { return _spacing; }
    void SetSpacing(float s) { _spacing = s; }
    const RectPadding& padding() const { return _padding; }
    void SetPadding(const RectPadding& p) { _padding = p; }
    // Only the cross-axis part matters (top/middle/bottom for a row).
    TextAlignment childAlignment() const { return _childAlignment; }
    void SetChildAlignment(TextAlignment a) { _childAlignment = a; }
    // Grows the object's own size along the axis to fit the children.
    bool fitContent() const { return _fitContent; }
    void SetFitContent(bool on) { _fitContent = on; }

    void LayOut();
    void LateUpdate() override { LayOut(); }

    // The children that take part, in order.
    std::vector<RectTransform*> LaidOutChildren() const;

  protected:
    explicit LayoutGroup(bool horizontal) : _horizontal(horizontal) {}

  private:
    bool _horizontal;
    float _spacing = 0.0f;
    RectPadding _padding;
    TextAlignment _childAlignment = TextAlignment::TopLeft;
    bool _fitContent = false;
};

}  // namespace Engine
