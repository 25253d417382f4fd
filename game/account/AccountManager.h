/*
 * Keeps the client's copy of the account and answers questions about it, such as balances, unlocks
 * and running events. The record is optional, so the inline getters report 0 or false until one is
 * present. Sign-in, unbind and sign-out calls report through a Callback carrying a GenericJson,
 * while a refresh or a local load reports a plain bool.
 */
#pragma once
// The player's account on the client: the game token that authorises requests, the account
// fetched from the web service, and the sign-in, linking and sign-out entry points of the
// login and settings screens. A signed-in identity becomes a game token by registering with
// the service. One pending callback slot serves sign-in, sign-up, account update, unlink and
// sign-out: starting one while another runs replaces it. A single instance kept across scenes.

#include <functional>
#include <optional>
#include <string>

#include "common/records/AccountDetails.h"
#include "common/records/DataJson.h"
#include "common/records/GenericJson.h"
#include "game/core/Singleton.h"

namespace Corvane::SDK {

// A forward declaration is enough because this class just stores and returns a pointer; code that
// calls through the pointer must include the full header.
class CorvaneAPI;

class AccountManager : public Core::Singleton<AccountManager> {
  public:
    using Callback = std::function<void(const Core::GenericJson&)>;

    bool hardcodedAccountDetail = false;
    bool localSaveScore = false;
    Core::AccountDetails hardcodedAccountDetailData;
    std::function<void()> OnCoinAmountChangedAction;
    std::function<void()> OnGemAmountChangedAction;
    // Empty means no account is held, which is different from an account whose balances are zero.
    std::optional<Core::AccountDetails> accountDetails;
    bool accountSetupFinished = false;
    Callback callbackActionWithJson;

    void Awake() override;

    static std::string GameToken();
    static bool HasLoggedIn();
    bool HasLinkedWithFirebaseAuth() const;
    bool LinkedWithFacebook() const;
    bool LinkedWithGoogle() const;
    bool LinkedWithApple() const;
    std::string firebaseUserAsyncToken() const;

    // Reads as 0 both for an empty balance and for no account, so a caller that must tell them
    // apart has to test accountDetails.
    int AccountGems() const { return accountDetails ? accountDetails->gemBalance : 0; }
    void SetAccountGems(int value);
    int AccountCoins() const { return accountDetails ? accountDetails->coinBalance : 0; }
    void SetAccountCoins(int value);
    // The presence test comes first because reading through an empty optional is undefined
    // behaviour.
    bool IsNameUpdated() const { return accountDetails && accountDetails->IsNameUpdated(); }

    void SignInAsGuest(Callback onAttemptedSignIn);
    void SignInWithFacebook(Callback onAttemptedSignIn);
    void SignInWithGoogle(Callback onAttemptedSignIn);
    void SignInWithApple(Callback onAttemptedSignIn);
    void SignUpForGameToken(Callback onSuccessfulSignUp);
    void UnbindFacebook(Callback onAttemptedBind);
    void UnbindGoogle(Callback onAttemptedBind);
    void UnbindApple(Callback onAttemptedBind);
    void AccountLogOut(Callback onLogOutAction);

    void UpdateGameAccountDetails(Callback onSuccessfulCallback);
    // The callback may be omitted; the default is an empty std::function, and invoking an empty
    // one throws std::bad_function_call.
    void RefreshAccount(std::function<void(bool)> onAccountRefreshed = {});
    void SetAccount(std::optional<Core::AccountDetails> account);
    // Hands out a mutable reference, so edits by the caller change the shared record directly;
    // test that it holds a value before dereferencing it.
    std::optional<Core::AccountDetails>& GetAccountDetails();
    void SaveLocalAccountDetails();
    // Forwards to the save, so both names have the same effect.
    void CreateLocalAccountDetails() { SaveLocalAccountDetails(); }
    void LoadLocalAccountDetails(std::function<void(bool)> loadAccountCallback);
    void CheckIfLinkedFcmToken();

    bool IsCharacterUnlocked(Core::CharacterType characterType) const;
    bool IsWeaponEquipped(Core::WeaponType weaponType) const;
    bool IsWeaponUnlocked(Core::WeaponType weaponType) const;
    const Core::PlayerWeaponDetails* GetThisPlayerWeaponDetails(Core::WeaponType weaponType) const;
    bool IsEventRunning(Core::GameEventType eventType) const;
    std::optional<std::string> GetEventData(Core::GameEventType eventType) const;
    int ItemQuantity(Core::ItemCategory itemCategory, Core::ItemType itemType);

    void UpdateCurrencyValue(Core::CurrencyType currencyType, int currencyValue);
    void UpdateWeaponData(const Core::PlayerWeaponDetails& wpnDetails);
    void UpdateWeaponQuantity(Core::WeaponType weaponType, int additionAmt);
    int GetTotalScore() const;
    void SetTotalScore(int highScore);
    void OnMatchWon();

  private:
    CorvaneAPI* HookApi();
    void OnFirebaseAuthSignedIn(const Core::GenericJson& result);
    void OnGameTokenObtained(const Core::TokenJson& obtainedToken);
    void OnGameAccountDetailsObtained(const Core::AccountDetailsJson& json);
    void OnAuthAccountSignedOut(const Core::GenericJson& result);
    void RunPending(const Core::GenericJson& result);
    void Unbind(const std::string& providerId, const std::string& providerName, Callback cb);

    // Starts null and is a plain pointer, so destroying the manager does not delete the object it
    // points to.
    CorvaneAPI* _hookedApi = nullptr;
};

}  // namespace Corvane::SDK
