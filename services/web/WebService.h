#pragma once
// The game's web service: every path of the client's endpoint catalogue, answering the shared
// records with the service's status codes. It is the authority for accounts, currencies,
// chests, weapons, trophies and match results; it keeps no state of its own between requests
// (everything lives in the store), so several nodes may serve one database. Every change to an
// account runs in one transaction that first locks the account's row.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>

#include "common/auth/JwtVerifier.h"
#include "common/records/AccountDetails.h"
#include "common/replay/IMatchResimulator.h"
#include "services/http/FormData.h"
#include "services/http/HttpRouter.h"
#include "services/store/Database.h"
#include "services/web/GameConfigFile.h"
#include "services/web/GameRules.h"
#include "services/web/ScoreCipher.h"

namespace Services::Web {

struct WebServiceOptions {
    // Name of the authorisation header the score upload carries, and its clear value (the
    // header holds its Base64).
    std::string authHeaderName = "X-Corvane-Auth";
    std::string authHeaderValue;
    // A registered room nobody joined is forgotten after this long.
    int64_t roomLifetimeSeconds = 120;
    // A started match may be reported for this long.
    int64_t uploadWindowSeconds = 3600;
    StartingAccount start;
    Http::FormLimits formLimits;
    // Seconds since 1970; tests drive it.
    std::function<int64_t()> clock;
    // How stale the maintenance window a node answers by may be.
    std::chrono::milliseconds settingsCache{1000};
    // How many push polls may wait for a message at once; the others are answered at once.
    int maxPushWaiters = 0;
    // Plays uploaded match records again; given, a bot match is paid only when its record
    // replays to the uploaded result (unset: uploads are taken as they come).
    std::shared_ptr<const Mirefall::Replay::IMatchResimulator> resimulator;
};

class MatchVerification;
struct RecordCheck;

class WebService {
  public:
    WebService(WebServiceOptions options, std::shared_ptr<Store::Database> database,
               std::shared_ptr<const GameConfigFile> config,
               std::shared_ptr<const ScoreCipher> cipher,
               std::shared_ptr<const Auth::JwtVerifier> identity);
    ~WebService();

    // The router with every path; the service must outlive it.
    std::shared_ptr<Http::HttpRouter> MakeRouter();

    // The account as the client sees it (operator command line, tests).
    std::optional<Corvane::Core::AccountDetails> ShowAccount(int64_t accountId);

    // One call of a route: its form, and the account once the token is checked.
    struct Call {
        const Http::HttpRequest& request;
        Http::FormData form;
        int64_t accountId = 0;
        int64_t now = 0;
    };
    // What a route answers: the status, texts and the payload under "data".
    struct Answer {
        int status = 200;
        std::string description;
        std::optional<Corvane::Core::Json> data;
        // The payload already written as JSON text (the busiest answers skip the tree).
        std::optional<std::string> dataText;
        static Answer Ok(Corvane::Core::Json data) { return {200, "", std::move(data), {}}; }
        static Answer OkText(std::string dataText) {
            return {200, "", std::nullopt, std::move(dataText)};
        }
        static Answer Ok() { return {200, "", std::nullopt, {}}; }
        static Answer Refuse(int status, std::string description) {
            return {status, std::move(description), std::nullopt, {}};
        }
    };

    // Thrown inside a transaction to undo it and answer the refusal.
    struct Refusal {
        Answer answer;
    };

  private:
    struct AccountRow;
    using Route = Answer (WebService::*)(Call&);
    // SelfAuthorised routes find the caller's account in their own transaction (one store
    // round fewer on the busiest reads); the others get it in `Call::accountId`.
    enum class Access { Open, Authorised, SelfAuthorised, OpenDuringMaintenance };
    void Add(Http::HttpRouter& router, const char* path, Route route, Access access);
    Http::HttpResponse Serve(const Http::HttpRequest& request, Route route, Access access);

    int64_t Now() const;
    std::mt19937_64& Random();
    std::optional<int64_t> AccountForToken(const std::string& token);
    std::optional<int64_t> AccountForToken(Store::Connection& c, const std::string& token);
    bool InMaintenance(int64_t now);
    std::string Setting(Store::Connection& c, const std::string& name);

    // Locks and reads the account's row inside a transaction.
    AccountRow LockAccount(Store::Connection& c, int64_t accountId);
    Corvane::Core::AccountDetails BuildAccount(Store::Connection& c, int64_t accountId,
                                               int64_t now);
    Corvane::Core::PlayerWeaponDetails WeaponDetails(Corvane::Core::WeaponType type, int level,
                                                     int cards) const;
    int64_t Rank(Store::Connection& c, int64_t trophies, int64_t accountId);
    void AddCards(Store::Connection& c, int64_t accountId, Corvane::Core::WeaponType type,
                  int cards);
    // The first free chest slot, or -1.
    int FreeChestSlot(Store::Connection& c, int64_t accountId);
    void CreateAccount(Store::Connection& c, const std::string& subject,
                       const std::string& provider, int64_t now);
    std::string IssueToken(Store::Connection& c, int64_t accountId, int64_t now);

    Answer GameConfig(Call& call);
    Answer Register(Call& call);
    Answer AccountDetail(Call& call);
    Answer LoginFreeGem(Call& call);
    Answer UpdateProfileName(Call& call);
    Answer UpdateProfileEmail(Call& call);
    Answer LinkFirebaseMessaging(Call& call);
    Answer Acknowledge(Call& call);
    Answer LogPlayerActivity(Call& call);
    Answer UploadScore(Call& call);
    // The upload's match record checked against its result (MatchVerification); false, with
    // the refusal in `answer`, when it must not be paid.
    bool VerifiedOrRefused(Store::Connection& c, const RecordCheck& checked, bool againstBot,
                           int64_t match, const Call& call, Answer& answer);
    Answer PurchaseItem(Call& call);
    Answer UnlockChest(Call& call);
    Answer OpenChest(Call& call);
    Answer UpgradeWeapon(Call& call);
    Answer MenuEditChanges(Call& call);
    Answer PurchaseCharacter(Call& call);
    Answer Leaderboard(Call& call);
    Answer News(Call& call);
    Answer FindMatch(Call& call);
    Answer CreateMatch(Call& call);
    Answer StartMatch(Call& call);
    Answer ShopPackages(Call& call);
    Answer PurchaseShopPackage(Call& call);
    Answer CheckLocation(Call& call);
    Answer CheckMaintenance(Call& call);
    Answer BetaEnd(Call& call);
    Answer MedalEventGacha(Call& call);
    // The analytics collector, crash intake and push channel (AnalyticsRoutes.cpp,
    // CrashRoutes.cpp, PushRoutes.cpp).
    void AddTelemetryRoutes(Http::HttpRouter& router);
    Answer CollectAnalytics(Call& call);
    Answer CrashReport(Call& call);
    Answer PushPoll(Call& call);
    // The caller's account when the form carries a live token, else 0.
    int64_t OptionalAccount(const Call& call);

    WebServiceOptions _options;
    std::shared_ptr<Store::Database> _db;
    std::shared_ptr<const GameConfigFile> _config;
    std::shared_ptr<const ScoreCipher> _cipher;
    std::shared_ptr<const Auth::JwtVerifier> _identity;
    std::string _expectedAuthHeader;
    std::unique_ptr<MatchVerification> _verification;
    struct MaintenanceCache {
        std::mutex refresh;
        // Steady-clock ticks of the last read; the lowest value means never read.
        std::atomic<int64_t> readAt{std::numeric_limits<int64_t>::min() / 2};
        std::atomic<int64_t> start{0};
        std::atomic<int64_t> end{0};
    } _maintenance;
};

}  // namespace Services::Web
