#pragma once
// A column of the object's children, top to bottom (see LayoutGroup).

#include "engine/ui/LayoutGroup.h"

namespace Engine {

class VerticalLayoutGroup : public LayoutGroup {
  public:
    VerticalLayoutGroup() : LayoutGroup(false) {}
};

}  // namespace Engine
