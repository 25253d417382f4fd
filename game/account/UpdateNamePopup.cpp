/*
 * Takes a typed name from the field to the profile service and reports the result in a message
 * box. Start hooks the field's change event, which passes the text through Normalise; the button
 * stores the text in _sentName and sends it. One of three callbacks then takes the answer, and an
 * accepted name is copied into the account details from _sentName.
 */
#include "game/account/UpdateNamePopup.h"

#include "engine/core/GameObject.h"
#include "engine/platform/localisation/Localisation.h"
#include "game/account/AccountManager.h"
#include "game/backend/api/CorvaneAPI.h"
#include "game/ui/LoadingPanel.h"
#include "game/ui/Messager.h"
#include "game/ui/Popup.h"

namespace Corvane::SDK {

namespace {
constexpr const char* UpdateNameTitle = "Update Name";
}

void UpdateNamePopup::Start() {
    if (inputField)
        inputField->onValueChanged().Add(
            [this](const std::string& value) { OnInputFieldChanged(value); });
}

// Steps by UTF-8 lead byte, so the limit counts code points and does not split a well-formed
// character. With limit 3, "abéd" (five bytes) becomes "ABé": only single-byte letters are raised,
// longer sequences are copied as they are.
std::string UpdateNamePopup::Normalise(const std::string& value, int limit) {
    std::string out;
    int characters = 0;
    for (size_t i = 0; i < value.size();) {
        auto lead = static_cast<unsigned char>(value[i]);
        size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (characters == limit) break;
        std::string piece = value.substr(i, length);
        if (length == 1) piece[0] = static_cast<char>(std::toupper(lead));
        out += piece;
        ++characters;
        i += length;
    }
    return out;
}

// Known codes win over the server's description; the general text is left for an error that has
// neither.
std::string UpdateNamePopup::FailureText(const Core::GenericJson& error) {
    if (error.status == 410 || error.status == 412) return "Name format was invalid.";
    if (error.status == 411) return "Name was used by another account.";
    if (!error.description.empty()) return error.description;
    return Engine::Localisation::Get("ErrorMsg/GeneralError");
}

void UpdateNamePopup::OnInputFieldChanged(const std::string& value) {
    std::string kept = Normalise(value, nameLimit);
    // Set without notifying, so the correction does not call this handler again.
    if (inputField && kept != value) inputField->SetTextWithoutNotify(kept);
}

void UpdateNamePopup::OnUpdateNameBtnPressed() {
    CorvaneAPI* api = CorvaneAPI::CreateAPI();
    if (!api || !inputField) return;
    // Kept apart from the field, whose text may change before the answer comes.
    _sentName = inputField->text();
    Core::LoadingPanel::Loading(true);
    // The answer may come after the popup is gone, so each callback tests this reference first.
    Engine::Ref<UpdateNamePopup> self(this);
    api->UpdateProfileName(
        _sentName,
        [self](bool ok) {
            if (self) self->OnUpdateNameSuccess(ok);
        },
        [self](const Core::GenericJson& e) {
            if (self) self->OnUpdateNameFailed(e);
        },
        [self] {
            if (self) self->OnUpdateNameTimedOut();
        });
}

void UpdateNamePopup::OnUpdateNameSuccess(bool onSuccess) {
    Core::LoadingPanel::Loading(false);
    // The success callback can still carry false; the popup then stays open and the account keeps
    // its old name.
    if (!onSuccess) {
        Core::Messager::ShowMessage(UpdateNameTitle,
                                    Engine::Localisation::Get("ErrorMsg/GeneralError"), [] {});
        return;
    }
    if (auto& account = AccountManager::Instance()->GetAccountDetails())
        account->username = _sentName;
    Engine::Ref<UpdateNamePopup> self(this);
    Core::Messager::ShowMessage(
        UpdateNameTitle,
        Engine::Localisation::Get("Popup/UpdateNameWelcome") + "\n<b>" + _sentName + "</b>",
        [self] {
            if (!self) return;
            if (auto* popup = self->gameObject().GetComponentInParent<Core::Popup>())
                popup->Close();
        });
}

void UpdateNamePopup::OnUpdateNameFailed(const Core::GenericJson& error) {
    Core::LoadingPanel::Loading(false);
    Core::Messager::ShowMessage(UpdateNameTitle, FailureText(error), [] {});
}

void UpdateNamePopup::OnUpdateNameTimedOut() {
    Core::Messager::ShowMessage(UpdateNameTitle,
                                Engine::Localisation::Get("ErrorMsg/ConnectionTimeOutMsg"), [] {});
}

}  // namespace Corvane::SDK
