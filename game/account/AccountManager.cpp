/*
 * Keeps the player's account in memory and runs sign-in, sign-out and provider unlinking. A
 * sign-in first goes through Firebase; its auth token is then exchanged through the API for a game
 * token, which is stored in the preferences before the caller hears of success. These flows share
 * one callback slot, callbackActionWithJson, so starting another replaces the callback that was
 * waiting. The queries below read the cached accountDetails and fall back to a default when it is
 * empty.
 */
#include "game/account/AccountManager.h"

#include "engine/core/Log.h"
#include "engine/platform/settings/PrefsFacade.h"
#include "game/account/CorvaneFirebaseAuthManager.h"
#include "game/account/ResultRecords.h"
#include "game/backend/api/CorvaneAPI.h"
#include "game/backend/api/CorvaneSettings.h"
#include "game/ui/LoadingPanel.h"

namespace Corvane::SDK {

namespace {
CorvaneFirebaseAuthManager* Auth() {
    return CorvaneFirebaseAuthManager::Instance();
}
CorvaneAPI* Api() {
    return CorvaneAPI::CreateAPI();
}
}  // namespace

void AccountManager::Awake() {
    Singleton<AccountManager>::Awake();
    HookApi();
}

// Can be called repeatedly: the remembered pointer keeps the same API object from getting a second
// sessionLost listener, while a different object is hooked afresh. Requests whose results matter
// to the account call it first for that reason.
CorvaneAPI* AccountManager::HookApi() {
    CorvaneAPI* api = Api();
    if (api && api != _hookedApi) {
        _hookedApi = api;
        api->onAccountFetched = [this](const Core::AccountDetails& account) {
            SetAccount(account);
        };
        // A lost session forgets the account before the stored settings go.
        api->sessionLost().Add([this] { accountDetails.reset(); });
    }
    return api;
}

std::string AccountManager::GameToken() {
    return Engine::PlayerPrefs::GetString("Token");
}
// Judged by the stored token alone; the server is not asked whether it still accepts it.
bool AccountManager::HasLoggedIn() {
    return !GameToken().empty();
}
// A missing auth manager counts as not linked, here and in the three provider checks.
bool AccountManager::HasLinkedWithFirebaseAuth() const {
    return Auth() && Auth()->GetFirebaseUser().has_value();
}
bool AccountManager::LinkedWithFacebook() const {
    return Auth() && Auth()->IsFacebookLinked();
}
bool AccountManager::LinkedWithGoogle() const {
    return Auth() && Auth()->IsGoogleLinked();
}
bool AccountManager::LinkedWithApple() const {
    return Auth() && Auth()->IsAppleLinked();
}
std::string AccountManager::firebaseUserAsyncToken() const {
    return Auth() ? Auth()->GetUserAuthToken() : std::string();
}

// Stores an absolute balance and notifies listeners; UpdateCurrencyValue adds an amount and
// notifies nobody. Without an account neither does anything.
void AccountManager::SetAccountGems(int value) {
    if (!accountDetails) return;
    accountDetails->gemBalance = value;
    if (OnGemAmountChangedAction) OnGemAmountChangedAction();
}

void AccountManager::SetAccountCoins(int value) {
    if (!accountDetails) return;
    accountDetails->coinBalance = value;
    if (OnCoinAmountChangedAction) OnCoinAmountChangedAction();
}

void AccountManager::RunPending(const Core::GenericJson& result) {
    if (callbackActionWithJson) callbackActionWithJson(result);
}

// Any existing Firebase user will do, not just a guest. In that case success is reported at once
// and no game token is requested; SignUpForGameToken does that step.
void AccountManager::SignInAsGuest(Callback onAttemptedSignIn) {
    if (!HasLinkedWithFirebaseAuth()) {
        callbackActionWithJson = std::move(onAttemptedSignIn);
        Auth()->SignUpAnonAuthAccount(
            [this](const Core::GenericJson& r) { OnFirebaseAuthSignedIn(r); });
    } else if (onAttemptedSignIn) {
        onAttemptedSignIn(ResultRecords::SuccessOperation());
    }
}

void AccountManager::SignInWithFacebook(Callback onAttemptedSignIn) {
    if (LinkedWithFacebook()) {
        if (onAttemptedSignIn) onAttemptedSignIn(ResultRecords::SuccessOperation());
        return;
    }
    callbackActionWithJson = std::move(onAttemptedSignIn);
    Auth()->CommenceFacebookSignIn(
        [this](const Core::GenericJson& r) { OnFirebaseAuthSignedIn(r); });
}

void AccountManager::SignInWithGoogle(Callback onAttemptedSignIn) {
    // Read once, so the logged note and the branch below agree. The note is sent whether or not a
    // sign-in follows.
    bool linked = LinkedWithGoogle();
    Core::GenericJson note;
    note.status = 0;
    note.description = note.message = std::string("Link to google ") + (linked ? "True" : "False");
    if (auto* api = Api()) api->LogPlayerActionsLite(note, "LinkWithGoogle");
    if (linked) {
        if (onAttemptedSignIn) onAttemptedSignIn(ResultRecords::SuccessOperation());
        return;
    }
    callbackActionWithJson = std::move(onAttemptedSignIn);
    Auth()->CommenceGoogleSignIn([this](const Core::GenericJson& r) { OnFirebaseAuthSignedIn(r); });
}

void AccountManager::SignInWithApple(Callback onAttemptedSignIn) {
    if (LinkedWithApple()) {
        if (onAttemptedSignIn) onAttemptedSignIn(ResultRecords::SuccessOperation());
        return;
    }
    callbackActionWithJson = std::move(onAttemptedSignIn);
    // Apple's result comes back through a field, not an argument, so the old exception is cleared
    // and the callback set before the login starts.
    Auth()->previousException.reset();
    Auth()->postActionCallback = [this](const Core::GenericJson& r) { OnFirebaseAuthSignedIn(r); };
    Auth()->QuickLoginWithApple();
}

// Second stage of each sign-in. A failed provider result goes to the caller unchanged; a good one
// leads to registration with the Firebase token.
void AccountManager::OnFirebaseAuthSignedIn(const Core::GenericJson& result) {
    if (result.status != ResultRecords::successOperationStatus) return RunPending(result);
    CorvaneAPI* api = HookApi();
    if (!api) {
        Core::GenericJson& fault = ResultRecords::FaultInOperation();
        fault.message = "API not found";
        return RunPending(fault);
    }
    api->RegisterAccount(
        firebaseUserAsyncToken(), [this](const Core::TokenJson& t) { OnGameTokenObtained(t); },
        [this](const Core::GenericJson& e) { RunPending(e); });
}

// The token is stored before the callback runs, so code called from there already gets it from
// GameToken.
void AccountManager::OnGameTokenObtained(const Core::TokenJson& obtainedToken) {
    Engine::PlayerPrefs::SetString("Token", obtainedToken.data.token);
    Engine::PlayerPrefs::Save();
    RunPending(ResultRecords::SuccessOperation());
}

// Enters the sign-in path at its second stage with a ready-made success, for a player who has a
// Firebase user but needs a game token. Without such a user it only logs a warning and the
// callback is not run.
void AccountManager::SignUpForGameToken(Callback onSuccessfulSignUp) {
    if (!HasLinkedWithFirebaseAuth()) {
        Engine::Log::Warning("This should not be called if firebase user is null");
        return;
    }
    callbackActionWithJson = std::move(onSuccessfulSignUp);
    OnFirebaseAuthSignedIn(ResultRecords::SuccessOperation());
}

// An unlinked provider is answered at once with a status 400 record and leaves the pending
// callback alone. providerName is used only in that message.
void AccountManager::Unbind(const std::string& providerId, const std::string& providerName,
                            Callback cb) {
    if (!Auth() || !Auth()->HasLinkedToProviderId(providerId)) {
        Core::GenericJson record;
        record.status = 400;
        record.description = providerName + " account not bind with this account";
        if (cb) cb(record);
        return;
    }
    callbackActionWithJson = cb;
    auto done = [this](const Core::GenericJson& r) { RunPending(r); };
    if (providerId == CorvaneFirebaseAuthManager::FacebookSigninDomain)
        Auth()->UnlinkFacebookAccount(done);
    else if (providerId == CorvaneFirebaseAuthManager::GoogleSigninDomain)
        Auth()->UnlinkGoogleAccount(done);
    else
        Auth()->UnlinkAppleAccount(done);
}

void AccountManager::UnbindFacebook(Callback cb) {
    Unbind(CorvaneFirebaseAuthManager::FacebookSigninDomain, "Facebook", std::move(cb));
}
void AccountManager::UnbindGoogle(Callback cb) {
    Unbind(CorvaneFirebaseAuthManager::GoogleSigninDomain, "Google", std::move(cb));
}
void AccountManager::UnbindApple(Callback cb) {
    Unbind(CorvaneFirebaseAuthManager::AppleSigninDomain, "Apple", std::move(cb));
}

void AccountManager::AccountLogOut(Callback onLogOutAction) {
    callbackActionWithJson = std::move(onLogOutAction);
    Auth()->SignOutAuthAccount([this](const Core::GenericJson& r) { OnAuthAccountSignedOut(r); });
}

// Local data is cleared whatever the result's status, and the result is then passed on. With a
// hardcoded account, SetAccount keeps that record instead of emptying it.
void AccountManager::OnAuthAccountSignedOut(const Core::GenericJson& result) {
    SetAccount(std::nullopt);
    SaveLocalAccountDetails();
    Engine::PlayerPrefs::SetString("Token", "");
    Engine::PlayerPrefs::Save();
    // Taken out and cleared before the call, so the callback can start a new sign-in whose own
    // callback then stays in the slot.
    Callback done = std::move(callbackActionWithJson);
    callbackActionWithJson = nullptr;
    if (done) done(result);
}

// The callback is used twice: success reaches it through RunPending, failure calls it directly.
// The third function passed to the API shows the loading panel and repeats the whole request with
// the same callback. Without an API nothing is called.
void AccountManager::UpdateGameAccountDetails(Callback onSuccessfulCallback) {
    callbackActionWithJson = onSuccessfulCallback;
    CorvaneAPI* api = HookApi();
    if (!api) return;
    api->GetAccountDetail(
        [this](const Core::AccountDetailsJson& json) { OnGameAccountDetailsObtained(json); },
        onSuccessfulCallback,
        [this, onSuccessfulCallback] {
            Core::LoadingPanel::Loading(true);
            UpdateGameAccountDetails(onSuccessfulCallback);
        });
}

void AccountManager::OnGameAccountDetailsObtained(const Core::AccountDetailsJson& json) {
    // Must come before the messaging check, which reads the linked flag from the account just
    // stored.
    SetAccount(json.data);
    CheckIfLinkedFcmToken();
    RunPending(ResultRecords::SuccessOperation());
}

// Leaves the shared callback slot alone, so it can run while a sign-in is waiting. It also skips
// the messaging check, and reports false when there is no API.
void AccountManager::RefreshAccount(std::function<void(bool)> onAccountRefreshed) {
    CorvaneAPI* api = HookApi();
    if (!api) {
        if (onAccountRefreshed) onAccountRefreshed(false);
        return;
    }
    api->GetAccountDetail(
        [this, onAccountRefreshed](const Core::AccountDetailsJson& json) {
            SetAccount(json.data);
            if (onAccountRefreshed) onAccountRefreshed(true);
        },
        [onAccountRefreshed](const Core::GenericJson&) {
            if (onAccountRefreshed) onAccountRefreshed(false);
        });
}

void AccountManager::SetAccount(std::optional<Core::AccountDetails> account) {
    // The hardcoded account wins over whatever is passed in, including an empty value.
    if (hardcodedAccountDetail) {
        accountDetails = hardcodedAccountDetailData;
        return;
    }
    accountDetails = std::move(account);
    if (!accountSetupFinished) {
        // Crash-report metadata: the player's name only, never the game token.
        Engine::Log::Debug("Crash metadata user_nickname = " +
                           (accountDetails ? accountDetails->username : std::string()));
        accountSetupFinished = true;
    }
}

// Returns the cache itself, so edits through the reference change the account the other methods
// read. A hardcoded account is filled in here if nothing has loaded it yet.
std::optional<Core::AccountDetails>& AccountManager::GetAccountDetails() {
    if (hardcodedAccountDetail && !accountDetails) SetAccount(hardcodedAccountDetailData);
    return accountDetails;
}

void AccountManager::SaveLocalAccountDetails() {
    Engine::PlayerPrefs::SetString(
        "AccountDetailsInformation",
        accountDetails ? Core::WriteRecordText(*accountDetails) : std::string("null"));
    Engine::PlayerPrefs::Save();
}

void AccountManager::LoadLocalAccountDetails(std::function<void(bool)> loadAccountCallback) {
    auto read = Core::ReadRecordText<Core::AccountDetails>(
        Engine::PlayerPrefs::GetString("AccountDetailsInformation"));
    // A failed read keeps the current account and reports false.
    if (read.ok()) SetAccount(*read.value);
    if (loadAccountCallback) loadAccountCallback(read.ok());
}

// Sends the token unless the account is already linked and no refresh is flagged. So a linked
// account with the flag set sends it again, and so does a missing account.
void AccountManager::CheckIfLinkedFcmToken() {
    if (accountDetails && accountDetails->IsFirebaseMessengerLinked() &&
        !Engine::PlayerPrefs::GetBool("FCMTokenIsRefresh"))
        return;
    std::string token = Engine::PlayerPrefs::GetString("FCMToken");
    if (auto* api = Api()) api->LinkFirebaseCloudMessaging(token);
}

// A character that is not in the list counts as locked.
bool AccountManager::IsCharacterUnlocked(Core::CharacterType characterType) const {
    if (!accountDetails) return false;
    for (const auto& c : accountDetails->playerCharacters)
        if (c.characterType == characterType) return c.isUnlocked;
    return false;
}

bool AccountManager::IsWeaponEquipped(Core::WeaponType weaponType) const {
    return accountDetails && accountDetails->equippedWeapon &&
           accountDetails->equippedWeapon->weaponType == weaponType;
}

// The pointer leads into the cached account; do not keep it past a refresh, a sign-out or a lost
// session, which replace or drop that record.
const Core::PlayerWeaponDetails* AccountManager::GetThisPlayerWeaponDetails(
    Core::WeaponType weaponType) const {
    if (!accountDetails) return nullptr;
    for (const auto& w : accountDetails->playerWeapons)
        if (w.weaponType == weaponType) return &w;
    return nullptr;
}

// An entry at level 0 is owned data but still locked, and returns false quietly; only a missing
// entry logs the warning.
bool AccountManager::IsWeaponUnlocked(Core::WeaponType weaponType) const {
    if (const auto* w = GetThisPlayerWeaponDetails(weaponType)) return w->weaponLevel > 0;
    Engine::Log::Warning("No weapon of type " + std::string(Core::EnumName(weaponType)) +
                         " found in the player account details");
    return false;
}

// Being listed is what counts, whatever the event's data holds.
bool AccountManager::IsEventRunning(Core::GameEventType eventType) const {
    return GetEventData(eventType).has_value();
}

std::optional<std::string> AccountManager::GetEventData(Core::GameEventType eventType) const {
    if (!accountDetails) return std::nullopt;
    for (const auto& e : accountDetails->ongoingEventData)
        if (e.event_type == eventType) return e.event_data;
    return std::nullopt;
}

int AccountManager::ItemQuantity(Core::ItemCategory itemCategory, Core::ItemType itemType) {
    if (!accountDetails) return 0;
    // Creates the list when it is absent, which is why this lookup is not const.
    if (!accountDetails->accountItem) accountDetails->accountItem.emplace();
    for (const auto& i : *accountDetails->accountItem)
        if (i.category == itemCategory && i.type == itemType) return i.quantity;
    return 0;
}

// The value is a change, not a new balance: 50 gems with -20 leaves 30. Other currency types are
// ignored.
void AccountManager::UpdateCurrencyValue(Core::CurrencyType currencyType, int currencyValue) {
    if (!accountDetails) return;
    if (currencyType == Core::CurrencyType::Gems) accountDetails->gemBalance += currencyValue;
    if (currencyType == Core::CurrencyType::Coins) accountDetails->coinBalance += currencyValue;
}

// Overwrites the whole matching entry; a weapon missing from the list is not added.
void AccountManager::UpdateWeaponData(const Core::PlayerWeaponDetails& wpnDetails) {
    if (accountDetails)
        for (auto& w : accountDetails->playerWeapons)
            if (w.weaponType == wpnDetails.weaponType) {
                w = wpnDetails;
                return;
            }
    Engine::Log::Warning(
        "Weapon not refreshed because the weapon details of this type does not exist in this "
        "local account details. [WEAPONTYPE] = " +
        std::string(Core::EnumName(wpnDetails.weaponType)));
}

void AccountManager::UpdateWeaponQuantity(Core::WeaponType weaponType, int additionAmt) {
    if (accountDetails)
        for (auto& w : accountDetails->playerWeapons)
            if (w.weaponType == weaponType) {
                w.collectedCards += additionAmt;
                return;
            }
    Engine::Log::Warning("No weapon of this type in inventory " +
                         std::string(Core::EnumName(weaponType)));
}

// Reads the local score when there is no account or localSaveScore is on. SetTotalScore uses the
// same test, and the two must stay alike or a score would be written to one place and read from
// the other.
int AccountManager::GetTotalScore() const {
    if (!accountDetails || localSaveScore) return Engine::PlayerPrefs::GetInt("LOCALSCORE", 0);
    return accountDetails->highScore;
}

void AccountManager::SetTotalScore(int highScore) {
    if (!accountDetails || localSaveScore)
        Engine::PlayerPrefs::SetInt("LOCALSCORE", highScore);
    else
        accountDetails->highScore = highScore;
}

void AccountManager::OnMatchWon() {
    // Written only when there is a streak to end, which spares a write on each further win.
    if (Engine::PlayerPrefs::GetInt("LoseStreak") != 0)
        Engine::PlayerPrefs::SetInt("LoseStreak", 0);
    if (CorvaneSettings::Current().OfflineMode() && accountDetails) {
        Engine::PlainPrefs::SetInt("games_played_today",
                                   Engine::PlainPrefs::GetInt("games_played_today") + 1);
        // Stores the whole cached record, so earlier changes held in memory, such as a new
        // highScore, are kept as well.
        SaveLocalAccountDetails();
    }
}

}  // namespace Corvane::SDK
