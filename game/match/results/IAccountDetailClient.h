#pragma once
// The account refresh of the web-service client, as the results screen calls it before going
// back to the menu. Exactly one of the two callbacks runs per call; the account itself is kept
// by the account manager, so success carries nothing the screen needs.

#include <functional>

#include "common/records/GenericJson.h"

namespace Corvane::Gameplay::UI {

class IAccountDetailClient {
  public:
    virtual ~IAccountDetailClient() = default;
    virtual void GetAccountDetail(std::function<void()> success,
                                  std::function<void(const Core::GenericJson&)> failure) = 0;
};

}  // namespace Corvane::Gameplay::UI
