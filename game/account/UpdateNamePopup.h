#pragma once
// The name entry popup: the field keeps at most nameLimit characters, in upper case; the
// button sends the name and the answer's box tells the player what became of it. A rejected
// name keeps the popup open; an accepted one closes it with the box's OK.

#include <string>

#include "common/records/GenericJson.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/InputField.h"

namespace Corvane::SDK {

class UpdateNamePopup : public Engine::Component {
  public:
    Engine::Ref<Engine::InputField> inputField;
    int nameLimit = 12;

    void Start() override;

    void OnInputFieldChanged(const std::string& value);
    void OnUpdateNameBtnPressed();
    void OnUpdateNameSuccess(bool onSuccess);
    void OnUpdateNameFailed(const Core::GenericJson& error);
    void OnUpdateNameTimedOut();

    // The name as the field keeps it: the first `limit` characters, in upper case.
    static std::string Normalise(const std::string& value, int limit);
    // The box text for a rejected name.
    static std::string FailureText(const Core::GenericJson& error);

  private:
    std::string _sentName;
};

}  // namespace Corvane::SDK
