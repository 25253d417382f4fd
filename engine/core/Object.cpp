/*
 * Ties each object to the shared record its refs check.
 */
#include "engine/core/Object.h"

namespace Engine {

Object::Object() : _life(std::make_shared<Life>(Life{this})) {}

Object::~Object() {
    _life->object = nullptr;
}

}  // namespace Engine
