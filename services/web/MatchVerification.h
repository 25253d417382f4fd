#pragma once
// The web service's check of what it pays for. An upload carries the record of its match; for a
// bot match the service plays the record again with the game's own match code (through the
// re-simulator the hosting program hands in), with its own configuration in place of the one
// the record names, and pays only when the replay ends as the record and the upload's result
// say. For a room match it replays each side's record (with its side of the room), keeps each
// side's outcome and flags a match whose side does not replay to its result or whose two sides
// disagree. Every verdict is noted in the store, for the operator's figures.

#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "common/replay/IMatchResimulator.h"
#include "common/replay/ResultCheck.h"
#include "services/store/Database.h"

namespace Services::Web {

class GameConfigFile;

// What an uploaded record says.
struct RecordCheck {
    bool present = false;   // the upload carried a record
    bool readable = false;  // and it decoded
    bool roomMatch = false;
    std::optional<Mirefall::Replay::MatchOutcome> claimed;
    std::optional<Mirefall::Replay::MatchRecord> record;  // as decoded
    Mirefall::Replay::Verdict botVerdict;                 // for a bot match's record
    // For a room match's record that holds its side of the room: whether it replays to its
    // claim and to the upload.
    std::optional<Mirefall::Replay::Verdict> roomVerdict;
    std::optional<Mirefall::Replay::MatchOutcome> replayed;  // where the replay ended
    std::string error;                                       // why it could not be read
};

class MatchVerification {
  public:
    // The form field that carries the record, URL-safe Base64.
    static constexpr const char* RecordField = "replay";

    MatchVerification(std::shared_ptr<const Mirefall::Replay::IMatchResimulator> resimulator,
                      std::shared_ptr<const GameConfigFile> config);

    // Checked before the upload's transaction (the replay takes milliseconds, holding no lock).
    RecordCheck Check(std::string_view encodedRecord,
                      const Mirefall::Replay::UploadedResult& uploaded) const;

    // The service's own configuration in place of the one the record names: it decides how the
    // bot and the power-ups play.
    static void UseServiceConfiguration(Mirefall::Replay::MatchRecord& record,
                                        const GameConfigFile& config);

    // Draws the seed of a bot match this service creates and keeps it with the match, so the
    // player cannot pick a seed whose bot suits him: never 0 (a service that issues none) and
    // none this account was paid for before.
    static int IssueSeed(Store::Connection& c, int64_t accountId, int64_t matchId,
                         std::mt19937_64& random);
    // A bot match's record against what the service knows: the seed it issued for the match
    // (where it issued one), the weapon and level the account has equipped, the bot the menu
    // drew from the seed (no fixed or slowed bot), and a seed this account has not been paid
    // for before (a record is paid once, never replayed).
    static Mirefall::Replay::Verdict AgainstAccount(Store::Connection& c,
                                                    const Mirefall::Replay::MatchRecord& record,
                                                    int64_t accountId, int64_t matchId);
    // Remembers a paid record's seed for AgainstAccount.
    static void KeepSeed(Store::Connection& c, const Mirefall::Replay::MatchRecord& record,
                         int64_t accountId, int64_t matchId);

    // The verdicts noted, by kind: "verified", "refused", "agreeing", "disagreeing".
    static void EnsureTable(Store::Connection& c);
    static void Note(Store::Connection& c, int64_t matchId, int64_t accountId,
                     const std::string& verdict, const std::string& detail, int64_t now);
    // A room match's side: its outcome is kept, and with its record's side of the room the
    // loadout it played and the one it saw the opponent play; once both sides are in, they are
    // compared and the match is noted as agreeing or disagreeing. Returns that verdict, or none
    // while the other side is still missing.
    static std::optional<Mirefall::Replay::Verdict> NoteRoomSide(
        Store::Connection& c, int64_t matchId, int64_t accountId,
        const Mirefall::Replay::MatchOutcome& outcome, int64_t now,
        const Mirefall::Replay::MatchRecord* record = nullptr);

    // The operator's section: verified, refused and disagreeing matches.
    static std::string ReportSection(Store::Database& database);

  private:
    std::shared_ptr<const Mirefall::Replay::IMatchResimulator> _resimulator;
    std::shared_ptr<const GameConfigFile> _config;
};

}  // namespace Services::Web
