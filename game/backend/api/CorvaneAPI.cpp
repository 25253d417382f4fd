/*
 * Turns calls from the game into form posts to the web service and hands the parsed answers back
 * through callbacks. An operation names its path, packs its arguments into form fields and goes
 * through Run, which passes them to the base class's SendAPIRequest and wraps the failure
 * callback. Run shares one no-connection callback between operations, marked with the serial of
 * the operation that registered it, and may send a failure on to PostFailedAPI. That in turn posts
 * an action log through Run again, with reporting switched off. The score upload differs by having
 * its form encrypted first, so it can fail before anything is sent.
 */
#include "game/backend/api/CorvaneAPI.h"

#include "common/records/EnumNames.h"
#include "engine/core/Log.h"
#include "engine/platform/settings/PrefsFacade.h"
#include "game/backend/api/DeviceFacts.h"
#include "game/backend/api/GameConfigDownload.h"
#include "game/telemetry/CorvaneLogManager.h"

namespace Corvane::SDK {

// Not an owning pointer: null until the first Awake and again once that same component is
// destroyed, so users have to expect null.
CorvaneAPI* CorvaneAPI::instance = nullptr;

namespace {
// Gives a POST descriptor with no extra headers. The flag decides whether the request carries the
// game token, so false suits calls that must work before sign-in.
ApiEndpoint Endpoint(const char* path, bool authorised) {
    return ApiEndpoint{API{"POST", path, authorised}, {}};
}
// Values have to be text already, so numbers go through std::to_string and flags through TrueFalse
// before they get here. Fields are added in the order listed.
Engine::WwwForm Fields(std::initializer_list<std::pair<const char*, std::string>> fields) {
    Engine::WwwForm form;
    for (const auto& [k, v] : fields)
        form.AddField(k, v);
    return form;
}
// Capitalised words, not the "1" or "0" that std::to_string would give. The result also goes into
// the text the score upload hashes, so its spelling is part of that text.
std::string TrueFalse(bool b) {
    return b ? "True" : "False";
}
// Both compared with the stored "PhotonId" setting and sent as a match id by CreateMatch, so
// whatever writes that setting must use exactly this text.
constexpr const char* TutorialMatch = "Tutorial match";
}  // namespace

// The first component to wake becomes the shared instance and a later one leaves it alone. Each
// one loads the encryption key for its own uploads, but only the shared instance installs the
// config download.
void CorvaneAPI::Awake() {
    AbstractAPI::Awake();
    if (!instance) instance = this;
    _cryptography.LoadKeyFromSettings();
    if (instance == this) GameConfigDownload::Install();
}

// Clears the shared pointer only when it points here, so destroying a second component does not
// cut off the first. It is cleared before the base class shuts down, so nobody reaches a
// half-closed object through it. Another living component does not take over by itself; that takes
// a new Awake.
void CorvaneAPI::OnDestroy() {
    if (instance == this) instance = nullptr;
    AbstractAPI::OnDestroy();
}

// Checks only that a token is stored, not that the service still accepts it. A caller that gets
// false returns without sending and without calling either of its callbacks.
bool CorvaneAPI::HasGameToken() {
    // An action log is authorised: without a game token the service can only refuse it, and
    // that refusal would read as a lost session before the player has even signed in.
    if (!Engine::PlayerPrefs::GetString("Token").empty()) return true;
    Engine::Log::Debug("Action log not sent: no game token yet");
    return false;
}

// Calls whichever callback was registered last, which may belong to another operation than the one
// whose host could not be resolved. The message is written into the caller's own record, so code
// that handles the same record afterwards sees it too.
void CorvaneAPI::DisplayNoConnection(ApiErrorJson& error) {
    error.message = "Please ensure you are connected to a stable network.";
    if (_noConnectionCallback) _noConnectionCallback(error);
}

// Common path of the operations. With setNoConnection the failure callback also becomes the shared
// no-connection callback, replacing the previous one; without it the earlier registration stays.
// The callback is copied rather than moved because the listener below needs it as well. reportIf
// narrows only the reporting: when it answers false, the caller's failure callback still runs.
template <class V>
void CorvaneAPI::Run(const ApiEndpoint& endpoint, Engine::WwwForm form, Ok<V> success, Fail failed,
                     Report report, Retry retry, bool setNoConnection,
                     std::function<bool(const Core::GenericJson&)> reportIf) {
    // Tells operations apart, since std::function objects cannot be compared with each other.
    // Requests and answers share the main loop, so a plain counter is enough.
    uint64_t serial = ++_operationSerial;
    if (setNoConnection) {
        _noConnectionCallback = failed;
        _noConnectionOwner = serial;
    }
    // The listener works through this, so the component has to be alive when the answer arrives.
    // Example: operation 7 registers its callback and fails with HostNotResolved while the owner
    // is still 7, so it is not told again. Had operation 8 registered in between, the owner would
    // be 8 and 7 would hear through its own callback.
    SendAPIRequest<V>(
        endpoint, std::move(success),
        [this, report, failed, reportIf, serial](const ApiErrorJson& error,
                                                 const std::string& request) {
            // An unresolved host has already reached the no-connection callback; when that
            // is this operation's own, it is not told twice.
            bool told = error.status == ApiStatus::HostNotResolved && _noConnectionCallback &&
                        _noConnectionOwner == serial;
            // Must stay below the computation of told: the report is itself an operation run
            // through Run and can replace the registered callback and its owner.
            if (report == Report::Yes && (!reportIf || reportIf(error)))
                PostFailedAPI(error, request);
            if (failed && !told) failed(error);
        },
        std::move(form), {}, std::move(retry));
}

// Sent without the game token, so it can be asked for before the player has signed in. A failure
// at that stage is not logged with the service, because the log call needs a token.
void CorvaneAPI::GetGameInfo(Ok<Core::GameInfoJSON> success, Fail failed, Retry retry) {
    Run<Core::GameInfoJSON>(Endpoint("/game_config", false), {}, std::move(success),
                            std::move(failed), Report::Yes, std::move(retry));
}

// Hands the answered token record to the caller and stores nothing itself; the authorised calls
// depend on the token being put into the settings elsewhere.
void CorvaneAPI::RegisterAccount(const std::string& firebaseAsyncToken, Ok<Core::TokenJson> success,
                                 Fail failed, Retry retry) {
    Run<Core::TokenJson>(Endpoint("/account_register", false),
                         Fields({{"firebaseAsyncToken", firebaseAsyncToken}}), std::move(success),
                         std::move(failed), Report::Yes, std::move(retry));
}

// The account hook runs first, then the settings are saved, then the caller is told. Keep that
// order: settings the hook changes are included in the save, and the caller's callback runs after
// the hook has seen the new account data.
void CorvaneAPI::GetAccountDetail(Ok<Core::AccountDetailsJson> success, Fail failed, Retry retry) {
    Run<Core::AccountDetailsJson>(
        Endpoint("/account_detail", true), {},
        [this, success = std::move(success)](const Core::AccountDetailsJson& answer) {
            if (onAccountFetched) onAccountFetched(answer.data);
            Engine::PlayerPrefs::Save();
            if (success) success(answer);
        },
        std::move(failed), Report::Yes, std::move(retry));
}

void CorvaneAPI::GetLoginReward(Ok<Core::LoginFreeGemJson> success, Fail failed, Retry retry) {
    Run<Core::LoginFreeGemJson>(Endpoint("/login_free_gem", true), {}, std::move(success),
                                std::move(failed), Report::No, std::move(retry));
}

// Works in two steps: the rename, then a fresh account fetch so that the account hook sees the new
// name. Success is reported only after the second step. A failure of either step reaches the same
// callback, so being told of a failure does not prove that the name is unchanged. The callbacks
// are copied, not moved, because both steps use them.
void CorvaneAPI::UpdateProfileName(const std::string& profileName, Ok<bool> success, Fail failed,
                                   Retry retry) {
    Run<Core::GenericJson>(
        Endpoint("/update_profile_name", true), Fields({{"name", profileName}}),
        [this, success, failed, retry](const Core::GenericJson&) {
            GetAccountDetail(
                [success](const Core::AccountDetailsJson&) {
                    if (success) success(true);
                },
                failed, retry);
        },
        failed, Report::No, retry);
}

// One step only, unlike the name change: the account is not fetched again, so the account hook
// does not run.
void CorvaneAPI::UpdateProfileEmail(const std::string& email, Ok<bool> success, Fail failed) {
    Run<Core::GenericJson>(Endpoint("/update_profile_email", true), Fields({{"email", email}}),
                           [success](const Core::GenericJson&) {
                               if (success) success(true);
                           },
                           std::move(failed), Report::No, {});
}

void CorvaneAPI::LinkFirebaseCloudMessaging(const std::string& firebaseId,
                                            Ok<Core::GenericJson> success, Fail failed) {
    Run<Core::GenericJson>(Endpoint("/link_firebase_messaging", true),
                           Fields({{"fcmId", firebaseId}}), std::move(success), std::move(failed),
                           Report::No, {});
}

void CorvaneAPI::TrackFirebaseCampaign(const std::string& campaignId, Ok<Core::GenericJson> success,
                                       Fail failed) {
    Run<Core::GenericJson>(Endpoint("/firebase_campaign", true),
                           Fields({{"campaign_id", campaignId}}), std::move(success),
                           std::move(failed), Report::No, {});
}

// The same upload with an empty match record, in which case the "replay" field is left out
// altogether.
void CorvaneAPI::UploadScore(bool isWin, bool oppDc, int myOccultBoom, int oppOccultBoom,
                             int botTrophy, const std::string& sessionLogJson,
                             Ok<Core::MatchJsonResult> success, Fail failed, Retry retry) {
    UploadScoreWithRecord(isWin, oppDc, myOccultBoom, oppOccultBoom, botTrophy, sessionLogJson, "",
                          std::move(success), std::move(failed), std::move(retry));
}

// Builds two texts, has the form encrypted from them, adds the remaining fields and sends it. The
// early exit for a missing key bypasses Run, so such a failure is neither reported nor registered
// for no-connection handling.
void CorvaneAPI::UploadScoreWithRecord(bool isWin, bool oppDc, int myOccultBoom, int oppOccultBoom,
                                       int botTrophy, const std::string& sessionLogJson,
                                       const std::string& matchRecord,
                                       Ok<Core::MatchJsonResult> success, Fail failed,
                                       Retry retry) {
    Engine::Log::Debug("Upload score process called");
    // Starts with "&" so that it can follow the token directly in hashSource. A win with 2 and 1
    // occult destroys and a bot trophy of 30 gives
    // "&is_win=True&my_occult_destroy=2&opp_occult_destroy=1&ghost_killed=0&ghost_summon=0&bot_trophy=30".
    std::string results = "&is_win=" + TrueFalse(isWin) +
                          "&my_occult_destroy=" + std::to_string(myOccultBoom) +
                          "&opp_occult_destroy=" + std::to_string(oppOccultBoom) +
                          "&ghost_killed=0&ghost_summon=0&bot_trophy=" + std::to_string(botTrophy);
    // Reads as "token=...", then the results, then "&device_model=...". It contains the very
    // string passed separately as results, so both stay in step when a result field is added
    // above.
    std::string hashSource = "token=" + Engine::PlayerPrefs::GetString("Token") + results +
                             "&device_model=" + DeviceModel();
#ifdef MIREFALL_DEBUG
    const char* platform = "editor";
#else
    const char* platform = "android";
#endif
    std::string versionText = "version=" + DeviceFacts::Current().version + "&platform=" + platform;
    auto form = _cryptography.EncryptForm(hashSource, results, versionText);
    // The failure callback runs here before the method returns, not later from the main loop as
    // with an answer, so a caller must have its state ready before calling.
    if (!form) {
        // Nothing can be sent unencrypted; the caller hears of it like any failure.
        ApiErrorJson error;
        error.status = ApiStatus::FailedOperation;
        error.description = Cryptography::NoKeyText;
        error.apiName = "upload_score";
        if (failed) failed(error);
        return;
    }
    // These go onto the form that EncryptForm returned, so they can only be added after the check
    // above. They are not part of results or hashSource.
    form->AddField("json", sessionLogJson);
    form->AddField("opponent_dc", TrueFalse(oppDc));
    // The match's record, for the service to play again before it pays.
    if (!matchRecord.empty()) form->AddField("replay", matchRecord);
    ApiEndpoint endpoint = Endpoint("/upload_score", true);
    // The descriptor's value is never sent: "AUTH" stands for the settings' header pair.
    endpoint.headers.push_back({"AUTH", ""});
    Run<Core::MatchJsonResult>(endpoint, std::move(*form), std::move(success), std::move(failed),
                               Report::Yes, std::move(retry));
}

// Without a game token this returns quietly: nothing is sent and neither callback is called, so no
// caller may wait on them.
void CorvaneAPI::LogPlayerActivity(const std::string& activityCode, const std::string& trackJson,
                                   Ok<Core::GenericJson> success, Fail failed) {
    if (!HasGameToken()) return;
    Run<Core::GenericJson>(Endpoint("/log_player_activity", true),
                           Fields({{"activity_code", activityCode}, {"json", trackJson}}),
                           std::move(success), std::move(failed), Report::No, {});
}

// Puts the error, when there is one, in front of the full log: status 500 with message "busy"
// gives "[ErrorCode:500-busy]-" followed by the log. Without an error the log goes out with no
// prefix.
void CorvaneAPI::LogPlayerActionsFull(const std::optional<Core::GenericJson>& errorAPI,
                                      const std::string& activityCode,
                                      Ok<Core::GenericJson> success, Fail failed) {
    if (!HasGameToken()) return;
    std::string prefix =
        errorAPI ? "[ErrorCode:" + std::to_string(errorAPI->status) + "-" + errorAPI->message + "]-"
                 : "";
    Run<Core::GenericJson>(
        Endpoint("/log_player_activity", true),
        Fields({{"activity_code", activityCode},
                {"json", prefix + Logging::CorvaneLogManager::Instance()->GetJSONLog()}}),
        std::move(success), std::move(failed), Report::No, {});
}

// The short form, with the name-only log and the address of the failed call. The prefix differs
// from the full form: it ends in ":" and falls back to the description when the message is empty,
// so 500 with only the description "no key" gives "[ErrorCode:500-no key]:". Without an error the
// placeholder prefix is sent.
void CorvaneAPI::LogPlayerActionsLite(const std::optional<Core::GenericJson>& errorJson,
                                      const std::string& activityCode,
                                      const std::string& errorApiUrl, Ok<Core::GenericJson> success,
                                      Fail failed) {
    if (!HasGameToken()) return;
    std::string prefix = "[ErrorCode:_-_]";
    if (errorJson)
        prefix = "[ErrorCode:" + std::to_string(errorJson->status) + "-" +
                 (errorJson->message.empty() ? errorJson->description : errorJson->message) + "]:";
    // Report::No matters here: PostFailedAPI ends in this call, so reporting its failures would
    // let one failed log trigger the next without end.
    Run<Core::GenericJson>(
        Endpoint("/log_player_activity", true),
        Fields({{"activity_code", activityCode},
                {"api_url", errorApiUrl},
                {"json", prefix + Logging::CorvaneLogManager::Instance()->GetNameOnlyJSONLog()}}),
        std::move(success), std::move(failed), Report::No, {});
}

void CorvaneAPI::PurchaseItem(Core::ItemType itemType, Core::CurrencyType currencyType,
                              Ok<Core::AccountDetailsJson> success, Fail failed, Retry) {
    // InsufficientElements (310) is kept out of the reports but still reaches the failure
    // callback. The filter is needed because 310 is not among the statuses PostFailedAPI drops
    // itself. The no-connection flag is spelled out only because the filter comes after it.
    Run<Core::AccountDetailsJson>(
        Endpoint("/purchase_item", true),
        Fields({{"item_type", std::string(Core::EnumName(itemType))},
                {"currency_deduction_type", std::string(Core::EnumName(currencyType))}}),
        std::move(success), std::move(failed), Report::Yes, {}, true,
        [](const Core::GenericJson& e) { return e.status != ApiStatus::InsufficientElements; });
}

void CorvaneAPI::UnlockChest(int chestAtSlot, std::function<void()> success, Fail failed,
                             Retry retry) {
    Run<Core::GenericJson>(
        Endpoint("/unlock_chest", true), Fields({{"at_slot", std::to_string(chestAtSlot)}}),
        [success](const Core::GenericJson&) {
            if (success) success();
        },
        std::move(failed), Report::No, std::move(retry));
}

// Parses the whole answer record but passes on only its data part; several operations below unwrap
// their answers the same way and also accept an empty success callback.
void CorvaneAPI::OpenChest(int chestAtSlot, int gemToDeduct, Ok<Core::OpenChestReward> success,
                           Fail failed, Retry retry) {
    Run<Core::OpenChestRewardJson>(
        Endpoint("/open_chest", true),
        Fields({{"at_slot", std::to_string(chestAtSlot)},
                {"gem_deduct", std::to_string(gemToDeduct)}}),
        [success](const Core::OpenChestRewardJson& a) {
            if (success) success(a.data);
        },
        std::move(failed), Report::No, std::move(retry));
}

void CorvaneAPI::UpgradeWeapon(Core::WeaponType weaponType,
                               Ok<Core::UpgradePlayerWeaponDetail> success, Fail failed) {
    Run<Core::UpgradePlayerWeaponDetailJson>(
        Endpoint("/upgrade_weapon", true),
        Fields({{"weapon_type", std::string(Core::EnumName(weaponType))}}),
        [success](const Core::UpgradePlayerWeaponDetailJson& a) {
            if (success) success(a.data);
        },
        std::move(failed), Report::No, {});
}

// Both choices travel as the text Core::EnumName gives for them, so a change to those names
// changes what the service receives.
void CorvaneAPI::SaveMenuEditChanges(Core::CharacterType characterType, Core::WeaponType weaponType,
                                     Ok<Core::MenuEditChangesData> success, Fail failed) {
    Run<Core::MenuEditChangesJson>(
        Endpoint("/menu_edit_changes", true),
        Fields({{"character_type", std::string(Core::EnumName(characterType))},
                {"weapon_type", std::string(Core::EnumName(weaponType))}}),
        [success](const Core::MenuEditChangesJson& a) {
            if (success) success(a.data);
        },
        std::move(failed), Report::No, {});
}

void CorvaneAPI::PurchaseCharacter(Core::CharacterType characterType,
                                   Ok<Core::PlayerCharactersDetails> success, Fail failed) {
    Run<Core::PlayerCharacterDetailsJSON>(
        Endpoint("/purchase_character", true),
        Fields({{"character_type", std::string(Core::EnumName(characterType))}}),
        [success](const Core::PlayerCharacterDetailsJSON& a) {
            if (success) success(a.data);
        },
        std::move(failed), Report::No, {});
}

void CorvaneAPI::GetLeaderboard(int rangeCount, Ok<Core::LeaderboardData> success, Fail failed) {
    Run<Core::LeaderboardJSON>(Endpoint("/leaderboard", true),
                               Fields({{"range_count", std::to_string(rangeCount)}}),
                               [success](const Core::LeaderboardJSON& a) {
                                   if (success) success(a.data);
                               },
                               std::move(failed), Report::No, {});
}

void CorvaneAPI::GetNewsInfo(Ok<Core::NewsData> success, Fail failed) {
    Run<Core::NewsDataJson>(Endpoint("/get_news_info", true), {},
                            [success](const Core::NewsDataJson& a) {
                                if (success) success(a.data);
                            },
                            std::move(failed), Report::No, {});
}

// Sends no fields of its own; the match details in the answer are what the caller receives.
void CorvaneAPI::FindMatch(Ok<Core::MatchmakingDetails> success, Fail failed) {
    Run<Core::MatchmakingDetailsJson>(Endpoint("/find_match", true), {},
                                      [success](const Core::MatchmakingDetailsJson& a) {
                                          if (success) success(a.data);
                                      },
                                      std::move(failed), Report::No, {});
}

// When the stored "PhotonId" marks a tutorial, the fixed tutorial text is sent in place of the
// photonId argument.
void CorvaneAPI::CreateMatch(const std::string& photonId, Ok<Core::MatchmakingDetails> success,
                             Fail failed) {
    bool tutorial = Engine::PlayerPrefs::GetString("PhotonId") == TutorialMatch;
    Run<Core::MatchmakingDetailsJson>(
        Endpoint("/create_match", true),
        Fields({{"photon_id", tutorial ? std::string(TutorialMatch) : photonId}}),
        [success](const Core::MatchmakingDetailsJson& a) {
            // The setting is read again when the answer arrives, not remembered from the time of
            // sending. During a tutorial the success callback is therefore not called, while
            // failures still come through.
            if (Engine::PlayerPrefs::GetString("PhotonId") != TutorialMatch && success)
                success(a.data);
        },
        std::move(failed), Report::No, {});
}

void CorvaneAPI::StartMatch(const std::string& photonId, std::function<void()> success,
                            Fail failed) {
    Run<Core::GenericJson>(Endpoint("/start_match", true), Fields({{"photon_id", photonId}}),
                           [success](const Core::GenericJson&) {
                               if (success) success();
                           },
                           std::move(failed), Report::No, {});
}

void CorvaneAPI::GetGameShopPackages(Ok<Core::GameShopPackagesJson> success, Fail failed) {
    Run<Core::GameShopPackagesJson>(Endpoint("/get_shop_packages", true), {}, std::move(success),
                                    std::move(failed), Report::Yes, {});
}

void CorvaneAPI::PurchaseGameShopPackage(int packageId, Ok<Core::GenericJson> success,
                                         Fail failed) {
    Run<Core::GenericJson>(Endpoint("/purchase_shop_package", true),
                           Fields({{"package_id", std::to_string(packageId)}}), std::move(success),
                           std::move(failed), Report::Yes, {});
}

// Leaves the shared no-connection callback as it was. Its serial therefore never becomes the
// owner, and an unresolved host is also passed to its own failure callback.
void CorvaneAPI::ToCheckLocation(Ok<bool> success, Fail failed) {
    Run<Core::LocationCheckInfo>(
        Endpoint("/check_location", false), {},
        [success](const Core::LocationCheckInfo& a) {
            if (success) success(a.data.status);
        },
        std::move(failed), Report::Yes, {}, false);
}

// Only status 405 is reported; other failures go to the caller alone. 405 is not on the list
// PostFailedAPI drops, so such a report gets through once a game token is stored.
void CorvaneAPI::CheckMaintenance(Ok<Core::MaintenanceDetailsJson> success, Fail failed,
                                  Retry retry) {
    Run<Core::MaintenanceDetailsJson>(Endpoint("/check_maintenance", false), {}, std::move(success),
                                      std::move(failed), Report::Yes, std::move(retry), false,
                                      [](const Core::GenericJson& e) { return e.status == 405; });
}

void CorvaneAPI::ToCheckBetaEndDateTime(Ok<std::string> success, Fail failed) {
    Run<Core::BetaTestEndDateTimeJSON>(
        Endpoint("/beta_test_end_dt_check", false), {},
        [success](const Core::BetaTestEndDateTimeJSON& a) {
            if (success) success(a.data.betaTestEndDateTime);
        },
        std::move(failed), Report::Yes, {}, false);
}

void CorvaneAPI::SendErrorEmailToCS(const std::string& issueType, const std::string& customerEmail,
                                    Ok<Core::GenericJson> success, Fail failed) {
    Run<Core::GenericJson>(Endpoint("/email_cs_on_error", true),
                           Fields({{"issueType", issueType}, {"customerEmail", customerEmail}}),
                           std::move(success), std::move(failed), Report::No, {});
}

void CorvaneAPI::MedalEventGacha(int wagerAmount, Ok<Core::MedalEventRewardData> success,
                                 Fail failed) {
    Run<Core::MedalEventRewardDataJson>(
        Endpoint("/medal_event_gacha", true), Fields({{"wager_amt", std::to_string(wagerAmount)}}),
        [success](const Core::MedalEventRewardDataJson& a) {
            if (success) success(a.data);
        },
        std::move(failed), Report::Yes, {}, false);
}

// Drops the listed statuses and logs the others through the short action log, with a code made of
// name and status, such as "upload_score:500". No callbacks are passed, so nobody hears whether
// the log arrived. A new status is reported by default unless it is added to the list.
void CorvaneAPI::PostFailedAPI(const ApiErrorJson& apiError, std::string apiUrl) {
    switch (apiError.status) {
        case 0:
        case 200:
        case 300:
        case 320:
        case 330:
        case 340:
        case 370:
        case 410:
        case 902:
            Engine::Log::Debug("API Failed but no log sent. Error " +
                               std::to_string(apiError.status));
            return;
        default:
            break;
    }
    // Strips one leading slash, so "/game_config" is logged as "game_config". The text is taken by
    // value, which leaves the caller's request string untouched.
    if (!apiUrl.empty() && apiUrl.front() == '/') apiUrl.erase(0, 1);
    LogPlayerActionsLite(apiError, apiError.apiName + ":" + std::to_string(apiError.status),
                         apiUrl);
}

}  // namespace Corvane::SDK
