#pragma once
// The shared result records handed to identity and sign-in callbacks. They are single shared
// instances: an operation may overwrite their texts before handing them on, and that change
// is seen by everybody.

#include "common/records/GenericJson.h"

namespace Corvane::SDK {

struct ResultRecords {
    static constexpr int successOperationStatus = 200;
    static constexpr int userCancellationStatus = 450;
    static constexpr int existingCredentialsStatus = 460;
    static constexpr int faultInOperationStatus = 500;

    static Core::GenericJson& SuccessOperation();
    static Core::GenericJson& UserCancelledOperation();
    static Core::GenericJson& ExistingCredentialsFound();
    static Core::GenericJson& FaultInOperation();
};

}  // namespace Corvane::SDK
