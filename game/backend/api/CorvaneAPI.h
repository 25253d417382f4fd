#pragma once
// The game's one web-service client: one operation per endpoint, each built on the request
// frame. An operation sets the shared no-connection callback to its failure callback when it
// starts, posts its own fields (the frame adds the common ones) and hands the answer record to
// its success callback; the failure callback receives the ApiErrorJson. Failed requests of
// some operations are first reported back to the service.

#include <functional>
#include <optional>
#include <string>

#include "common/records/DataJson.h"
#include "common/records/SharedTypes.h"
#include "game/backend/api/AbstractAPI.h"
#include "game/backend/api/Cryptography.h"

namespace Corvane::SDK {

class CorvaneAPI : public AbstractAPI {
  public:
    using Fail = std::function<void(const Core::GenericJson&)>;
    template <class T>
    using Ok = std::function<void(const T&)>;
    using Retry = std::function<void()>;

    static CorvaneAPI* instance;
    static CorvaneAPI* CreateAPI() { return instance; }

    void Awake() override;
    void OnDestroy() override;

    Cryptography& cryptography() { return _cryptography; }

    void GetGameInfo(Ok<Core::GameInfoJSON> success, Fail failed, Retry retry = {});
    void RegisterAccount(const std::string& firebaseAsyncToken, Ok<Core::TokenJson> success,
                         Fail failed, Retry retry = {});
    void GetAccountDetail(Ok<Core::AccountDetailsJson> success, Fail failed, Retry retry = {});
    void GetLoginReward(Ok<Core::LoginFreeGemJson> success, Fail failed, Retry retry = {});
    void UpdateProfileName(const std::string& profileName, Ok<bool> success, Fail failed,
                           Retry retry = {});
    void UpdateProfileEmail(const std::string& email, Ok<bool> success, Fail failed);
    void LinkFirebaseCloudMessaging(const std::string& firebaseId,
                                    Ok<Core::GenericJson> success = {}, Fail failed = {});
    void TrackFirebaseCampaign(const std::string& campaignId, Ok<Core::GenericJson> success = {},
                               Fail failed = {});
    void UploadScore(bool isWin, bool oppDc, int myOccultBoom, int oppOccultBoom, int botTrophy,
                     const std::string& sessionLogJson, Ok<Core::MatchJsonResult> success,
                     Fail failed, Retry retry = {});
    // The same with the match's record (URL-safe Base64) beside the fields, for the service to
    // play again before it pays.
    void UploadScoreWithRecord(bool isWin, bool oppDc, int myOccultBoom, int oppOccultBoom,
                               int botTrophy, const std::string& sessionLogJson,
                               const std::string& matchRecord, Ok<Core::MatchJsonResult> success,
                               Fail failed, Retry retry = {});
    void LogPlayerActivity(const std::string& activityCode, const std::string& trackJson,
                           Ok<Core::GenericJson> success = {}, Fail failed = {});
    void LogPlayerActionsFull(const std::optional<Core::GenericJson>& errorAPI,
                              const std::string& activityCode = {},
                              Ok<Core::GenericJson> success = {}, Fail failed = {});
    void LogPlayerActionsLite(const std::optional<Core::GenericJson>& errorJson,
                              const std::string& activityCode = {},
                              const std::string& errorApiUrl = {},
                              Ok<Core::GenericJson> success = {}, Fail failed = {});
    void PurchaseItem(Core::ItemType itemType, Core::CurrencyType currencyType,
                      Ok<Core::AccountDetailsJson> success, Fail failed, Retry retry = {});
    void UnlockChest(int chestAtSlot, std::function<void()> success, Fail failed, Retry retry = {});
    void OpenChest(int chestAtSlot, int gemToDeduct, Ok<Core::OpenChestReward> success, Fail failed,
                   Retry retry = {});
    void UpgradeWeapon(Core::WeaponType weaponType, Ok<Core::UpgradePlayerWeaponDetail> success,
                       Fail failed);
    void SaveMenuEditChanges(Core::CharacterType characterType, Core::WeaponType weaponType,
                             Ok<Core::MenuEditChangesData> success, Fail failed);
    void PurchaseCharacter(Core::CharacterType characterType,
                           Ok<Core::PlayerCharactersDetails> success, Fail failed);
    void GetLeaderboard(int rangeCount, Ok<Core::LeaderboardData> success, Fail failed);
    void GetNewsInfo(Ok<Core::NewsData> success, Fail failed);
    void FindMatch(Ok<Core::MatchmakingDetails> success, Fail failed);
    void CreateMatch(const std::string& photonId, Ok<Core::MatchmakingDetails> success,
                     Fail failed);
    void StartMatch(const std::string& photonId, std::function<void()> success, Fail failed);
    void GetGameShopPackages(Ok<Core::GameShopPackagesJson> success, Fail failed);
    void PurchaseGameShopPackage(int packageId, Ok<Core::GenericJson> success, Fail failed);
    void ToCheckLocation(Ok<bool> success, Fail failed);
    void CheckMaintenance(Ok<Core::MaintenanceDetailsJson> success, Fail failed, Retry retry = {});
    void ToCheckBetaEndDateTime(Ok<std::string> success, Fail failed);
    void SendErrorEmailToCS(const std::string& issueType, const std::string& customerEmail,
                            Ok<Core::GenericJson> success, Fail failed);
    void MedalEventGacha(int wagerAmount, Ok<Core::MedalEventRewardData> success, Fail failed);

    // Reports a failed request to the service (statuses that need no report are skipped).
    void PostFailedAPI(const ApiErrorJson& apiError, std::string apiUrl);

    // Called with the account of every successful account fetch before its caller hears of
    // it (the account manager stores it).
    std::function<void(const Core::AccountDetails&)> onAccountFetched;

  protected:
    void DisplayNoConnection(ApiErrorJson& error) override;

  private:
    static bool HasGameToken();
    enum class Report { No, Yes };
    template <class V>
    void Run(const ApiEndpoint& endpoint, Engine::WwwForm form, Ok<V> success, Fail failed,
             Report report, Retry retry, bool setNoConnection = true,
             std::function<bool(const Core::GenericJson&)> reportIf = {});

    Fail _noConnectionCallback;
    uint64_t _noConnectionOwner = 0;
    uint64_t _operationSerial = 0;
    Cryptography _cryptography;
};

}  // namespace Corvane::SDK
