#pragma once
// A row of the object's children, left to right (see LayoutGroup).

#include "engine/ui/LayoutGroup.h"

namespace Engine {

class HorizontalLayoutGroup : public LayoutGroup {
  public:
    HorizontalLayoutGroup() : LayoutGroup(true) {}
};

}  // namespace Engine
