/*
 * Ties an uploaded match result to what the service itself can work out. Check touches no
 * database: it decodes the record, replays it and hands back a RecordCheck. The account rules take
 * a Connection and share their state through three tables: match_bot_seeds for the seed a match
 * was given, match_seeds for seeds already used up, match_verifications for noted verdicts and
 * kept room sides. EnsureTable has to come before the methods that use them, and KeepSeed has to
 * follow an accepted AgainstAccount, or the same seed would pass again. NoteRoomSide lets two
 * uploads meet: the first leaves its row as text, the second parses it back and compares.
 */
#include "services/web/MatchVerification.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <limits>

#include "common/auth/Base64Url.h"
#include "common/records/SharedTypes.h"
#include "common/replay/RecordCodec.h"
#include "engine/core/Log.h"
#include "engine/core/SeededRandom.h"
#include "services/web/GameConfigFile.h"

namespace Services::Web {

using Mirefall::Replay::MatchOutcome;
using Mirefall::Replay::MatchRecord;
using Mirefall::Replay::RecordCodec;
using Mirefall::Replay::ResultCheck;
using Mirefall::Replay::Verdict;
using Store::Connection;

namespace {

// Outcomes kept as their figures, one side per row.
std::string Figures(const MatchOutcome& o) {
    // Seven 32-bit ints of at most 11 characters, six spaces and the terminator come to 84 bytes,
    // so the row fits. The order here is the one FromFigures and LoadoutsOf read back; change them
    // together.
    char text[96];
    std::snprintf(text, sizeof text, "%d %d %d %d %d %d %d", o.localHp, o.opponentHp, o.localKills,
                  o.opponentKills, o.localMachines, o.opponentMachines,
                  static_cast<int>(o.endCause));
    return text;
}

// Reads the first seven numbers of a row and ignores what follows, so "100 0 7 3 2 1 1 Bow/3
// Axe/2" yields localHp 100 and opponentHp 0 with the loadout words left alone. Fewer than seven
// numbers give no outcome.
std::optional<MatchOutcome> FromFigures(const std::string& text) {
    MatchOutcome o;
    int cause = 0;
    if (std::sscanf(text.c_str(), "%d %d %d %d %d %d %d", &o.localHp, &o.opponentHp, &o.localKills,
                    &o.opponentKills, &o.localMachines, &o.opponentMachines, &cause) != 7)
        return std::nullopt;
    o.endCause = static_cast<Mirefall::Replay::EndCause>(cause);
    return o;
}

// A player's weapon and level as a side's record holds them ("-" for what it holds not),
// after the figures: the side's own, then the opponent's as the side saw them.
std::string Loadout(const Mirefall::Replay::RoomProperties* properties) {
    // Text is cut to 24 characters and an integer becomes its decimal digits. The replacement then
    // turns "Ice-Bow" into "Ice_Bow": a space would split the word when the row is scanned, and a
    // '-' would make Known treat it as missing.
    auto word = [](const Mirefall::Replay::RoomValue& value) {
        std::string text = value.type == Mirefall::Replay::RoomValue::Type::Text
                               ? value.text.substr(0, 24)
                               : std::to_string(value.integer);
        // Kept as one word of the row, never taken for a missing one.
        for (char& ch : text)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return text;
    };
    // A property that is not found keeps its "-", so a side with only a level of 3 reads "-/3" and
    // a null pointer reads "-/-".
    std::string weapon = "-", level = "-";
    if (properties)
        for (const auto& [key, value] : *properties) {
            if (key == "weaponType") weapon = word(value);
            if (key == "weaponLevel") level = word(value);
        }
    return weapon + "/" + level;
}

// Takes the two words behind the seven figures, the side's own loadout first and the one it saw
// second. Both must be there for the nine conversions to succeed; a row of figures alone comes
// back as two unknown loadouts. The width of 47 leaves room for the terminator in the 48-byte
// buffers.
std::pair<std::string, std::string> LoadoutsOf(const std::string& figures) {
    char own[48] = "-", seen[48] = "-";
    int dummy[7];
    if (std::sscanf(figures.c_str(), "%d %d %d %d %d %d %d %47s %47s", &dummy[0], &dummy[1],
                    &dummy[2], &dummy[3], &dummy[4], &dummy[5], &dummy[6], own, seen) != 9)
        return {"-", "-"};
    return {own, seen};
}

// One missing half makes the whole loadout unknown: "Bow/-" is not compared, even though its
// weapon is there.
bool Known(const std::string& loadout) {
    return loadout.find('-') == std::string::npos;
}

// The first entry with the key wins. An absent key and a stored empty text look alike here, so
// callers that care ask HasStoredValue first.
std::string StoredValue(const MatchRecord& record, std::string_view key) {
    for (const auto& [k, v] : record.storedValues)
        if (k == key) return v;
    return {};
}

bool HasStoredValue(const MatchRecord& record, std::string_view key) {
    for (const auto& entry : record.storedValues)
        if (entry.first == key) return true;
    return false;
}

}  // namespace

// Both pointers may be null. Without a resimulator Check stops after decoding; without a
// configuration the replay runs on the values the record itself names.
MatchVerification::MatchVerification(
    std::shared_ptr<const Mirefall::Replay::IMatchResimulator> resimulator,
    std::shared_ptr<const GameConfigFile> config)
    : _resimulator(std::move(resimulator)), _config(std::move(config)) {}

// Fills the result in stages and returns early, so fields behind the point of return keep their
// defaults. An empty replayed means either that no replay was tried or that it gave no outcome.
RecordCheck MatchVerification::Check(std::string_view encodedRecord,
                                     const Mirefall::Replay::UploadedResult& uploaded) const {
    RecordCheck out;
    out.present = !encodedRecord.empty();
    if (!out.present) return out;
    // Either failure leaves the record empty and its reason in out.error: a bad encoding is worded
    // here, a bad record by the decoder.
    auto bytes = Auth::Base64UrlDecode(encodedRecord);
    std::optional<MatchRecord> record;
    if (!bytes)
        out.error = "the match record is not Base64";
    else
        record = RecordCodec::Decode(*bytes, out.error);
    if (!record) return out;
    out.readable = true;
    out.roomMatch = record->roomMatch;
    out.claimed = record->outcome;
    // The copy is taken before the service's configuration is written into the local record, so
    // the caller gets the values as uploaded while the replay below uses the changed ones.
    out.record = record;
    // A room match's record without its side of the room cannot be played again.
    if (!_resimulator || (out.roomMatch && !record->room)) return out;
    if (_config) UseServiceConfiguration(*record, *_config);
    std::string error;
    auto replayed = _resimulator->Resimulate(*record, error);
    // Starts as a refusal carrying the replay's error, and is replaced only when the replay
    // produced an outcome to compare.
    Verdict verdict{false, error};
    out.replayed = replayed;
    if (replayed)
        verdict = out.roomMatch ? ResultCheck::RoomSide(*record, *replayed, uploaded)
                                : ResultCheck::BotMatch(*record, *replayed, uploaded);
    // Just one of the two verdicts is set. An empty roomVerdict on a room match therefore tells
    // the caller that nothing was replayed, not that the side was refused.
    if (out.roomMatch)
        out.roomVerdict = verdict;
    else
        out.botVerdict = verdict;
    return out;
}

void MatchVerification::UseServiceConfiguration(MatchRecord& record, const GameConfigFile& config) {
    record.botMissRate = config.config().botMissRate;
    // Brings the list to WeaponCount entries before the loop indexes it by weapon number; a
    // shorter list from the record would be written past its end otherwise. Added entries start at
    // 0.
    record.powerUpKillsNeeded.resize(MatchRecord::WeaponCount, 0);
    for (int w = 0; w < MatchRecord::WeaponCount; ++w)
        if (auto* weapon = config.Weapon(static_cast<Corvane::Core::WeaponType>(w)))
            record.powerUpKillsNeeded[static_cast<size_t>(w)] =
                static_cast<uint16_t>(weapon->weaponAffectVal);
}

int MatchVerification::IssueSeed(Connection& c, int64_t accountId, int64_t matchId,
                                 std::mt19937_64& random) {
    std::uniform_int_distribution<int32_t> draw(std::numeric_limits<int32_t>::min(),
                                                std::numeric_limits<int32_t>::max());
    // Zero also marks "not drawn yet": the condition short-circuits on it, so the first pass draws
    // without a query, and a drawn 0 simply goes round again.
    int32_t seed = 0;
    // Two matches of an account meeting on a seed would refuse the second honest record.
    while (seed == 0 || !c.Execute("SELECT 1 FROM match_seeds WHERE account_id = ? AND seed = ?",
                                   {accountId, int64_t{seed}})
                             .Empty())
        seed = draw(random);
    // match_id is the primary key here, so a match can hold only one issued seed.
    c.Execute("INSERT INTO match_bot_seeds (match_id, seed) VALUES (?, ?)",
              {matchId, int64_t{seed}});
    return seed;
}

// Applies the rules in turn and returns the first one broken, with a reason fit for the note. It
// only reads; using up the seed is left to KeepSeed.
Verdict MatchVerification::AgainstAccount(Connection& c, const MatchRecord& record,
                                          int64_t accountId, int64_t matchId) {
    auto refuse = [](std::string why) { return Verdict{false, std::move(why)}; };
    // The seed is the room owner's; a player who joined the room plays the owner's stamp.
    auto issued = c.Execute(
        "SELECT s.seed FROM match_bot_seeds s JOIN matches m ON m.id = s.match_id "
        "WHERE s.match_id = ? AND m.owner_id = ?",
        {matchId, accountId});
    // No row means that no seed was issued for the match or that this account does not own it, and
    // the seed comparison is then skipped.
    if (!issued.Empty() && issued.rows[0].Int(0) != record.seed)
        return refuse("the record plays seed " + std::to_string(record.seed) +
                      " but the match was given seed " + std::to_string(issued.rows[0].Int(0)));
    auto equipped = c.Execute("SELECT equipped_weapon FROM accounts WHERE id = ?", {accountId});
    if (equipped.Empty()) return refuse("the account is gone");
    const int64_t weapon = equipped.rows[0].Int(0);
    auto owned = c.Execute("SELECT level FROM weapons WHERE account_id = ? AND weapon_type = ?",
                           {accountId, weapon});
    // The game plays a weapon of no level at level 1.
    const int64_t level = std::max<int64_t>(1, owned.Empty() ? 0 : owned.rows[0].Int(0));
    // Must match exactly in both directions: a record at level 4 is refused when the account holds
    // level 5. An account without a row for the weapon counts as level 1.
    if (record.localWeapon != weapon || record.localWeaponLevel != level)
        return refuse("the record plays weapon " + std::to_string(record.localWeapon) +
                      " at level " + std::to_string(record.localWeaponLevel) +
                      " but the account has weapon " + std::to_string(weapon) + " at level " +
                      std::to_string(level) + " equipped");
    if (record.botWeapon || record.botReaction) return refuse("the record names a bot of its own");
    // The menu draws the bot's weapon and character from the room's creation stamp, the seed.
    Engine::SeededRandom draw(record.seed);
    // Both numbers come from one generator, weapon first. Swapping the two draws would give each
    // the other's place in the sequence and refuse records that follow the seed.
    const auto botWeapon = static_cast<Corvane::Core::WeaponType>(draw.Next(0, 9));
    const auto botCharacter = static_cast<Corvane::Core::CharacterType>(draw.Next(0, 8));
    // A key the record does not hold is passed over; one that is present, even with an empty
    // value, must equal the drawn name.
    for (auto [key, expected] :
         {std::pair{"CachedBotWeaponType", Corvane::Core::EnumName(botWeapon)},
          std::pair{"CachedBotCharacter", Corvane::Core::EnumName(botCharacter)}})
        if (HasStoredValue(record, key) && StoredValue(record, key) != expected)
            return refuse(std::string("the record's bot ") + key + " is not the one seed " +
                          std::to_string(record.seed) + " draws");
    auto played = c.Execute("SELECT match_id FROM match_seeds WHERE account_id = ? AND seed = ?",
                            {accountId, int64_t{record.seed}});
    if (!played.Empty())
        return refuse("seed " + std::to_string(record.seed) + " was paid for already (match " +
                      std::to_string(played.rows[0].Int(0)) + ")");
    return {true, {}};
}

// The primary key on account and seed rejects a second row, so run AgainstAccount first, in the
// same transaction, to get a worded refusal instead of a database error.
void MatchVerification::KeepSeed(Connection& c, const MatchRecord& record, int64_t accountId,
                                 int64_t matchId) {
    c.Execute("INSERT INTO match_seeds (account_id, seed, match_id) VALUES (?, ?, ?)",
              {accountId, int64_t{record.seed}, matchId});
}

// Can be run repeatedly. match_verifications has no key on purpose of use: a room match gathers a
// "side" row per upload and a comparison row on top.
void MatchVerification::EnsureTable(Connection& c) {
    c.ExecuteScript(
        "CREATE TABLE IF NOT EXISTS match_verifications ("
        " match_id BIGINT NOT NULL,"
        " account_id BIGINT NOT NULL,"
        " verdict TEXT NOT NULL,"
        " detail TEXT NOT NULL,"
        " checked_at BIGINT NOT NULL);"
        "CREATE TABLE IF NOT EXISTS match_seeds ("
        " account_id BIGINT NOT NULL,"
        " seed BIGINT NOT NULL,"
        " match_id BIGINT NOT NULL,"
        " PRIMARY KEY (account_id, seed));"
        "CREATE TABLE IF NOT EXISTS match_bot_seeds ("
        " match_id BIGINT PRIMARY KEY,"
        " seed BIGINT NOT NULL)");
}

// Appends a row and never replaces an earlier one. The stored detail is cut to 1000 bytes, while a
// log line carries it whole.
void MatchVerification::Note(Connection& c, int64_t matchId, int64_t accountId,
                             const std::string& verdict, const std::string& detail, int64_t now) {
    c.Execute(
        "INSERT INTO match_verifications (match_id, account_id, verdict, detail, checked_at) "
        "VALUES (?, ?, ?, ?, ?)",
        {matchId, accountId, verdict, detail.substr(0, 1000), now});
    if (verdict != "verified" && verdict != "agreeing")
        Engine::Log::Warning("web: match " + std::to_string(matchId) + " of account " +
                             std::to_string(accountId) + " " + verdict + ": " + detail);
}

std::optional<Verdict> MatchVerification::NoteRoomSide(Connection& c, int64_t matchId,
                                                       int64_t accountId,
                                                       const MatchOutcome& outcome, int64_t now,
                                                       const MatchRecord* record) {
    // Leaves out this account's own rows, so a side uploaded twice is not compared with itself.
    auto other = c.Execute(
        "SELECT detail FROM match_verifications WHERE match_id = ? AND verdict = 'side' AND "
        "account_id <> ? LIMIT 1",
        {matchId, accountId});
    const bool room = record && record->room;
    const std::string own = Loadout(room ? &record->room->local.properties : nullptr);
    // Only the first of the others is taken as the opponent; with none, the seen loadout is "-/-"
    // and its comparison is skipped.
    const std::string seen = Loadout(
        room && !record->room->others.empty() ? &record->room->others.front().properties : nullptr);
    // Kept before the early return below, since this row is what the other side's upload will
    // find.
    Note(c, matchId, accountId, "side", Figures(outcome) + " " + own + " " + seen, now);
    if (other.Empty()) return std::nullopt;
    const std::string theirFigures = other.rows[0].Text(0);
    auto theirs = FromFigures(theirFigures);
    Verdict verdict = theirs ? ResultCheck::RoomMatch(outcome, *theirs)
                             : Verdict{false, "the other side's outcome cannot be read"};
    // Each side played the loadout the other saw it play.
    auto [theirOwn, theySaw] = LoadoutsOf(theirFigures);
    // Runs only while the outcomes agree, so the first reason found is the one noted. With own
    // "Bow/3" and theySaw "Bow/2" the match disagrees; with theySaw "-/-" there is nothing to hold
    // against it.
    if (verdict.accepted && Known(own) && Known(theySaw) && own != theySaw)
        verdict = {false, "this side played " + own + " but the other saw " + theySaw};
    if (verdict.accepted && Known(seen) && Known(theirOwn) && seen != theirOwn)
        verdict = {false, "the other side played " + theirOwn + " but this one saw " + seen};
    // Noted under the account whose upload completed the pair.
    Note(c, matchId, accountId, verdict.accepted ? "agreeing" : "disagreeing", verdict.reason, now);
    return verdict;
}

std::string MatchVerification::ReportSection(Store::Database& database) {
    int64_t verified = 0, refused = 0, disagreeing = 0, agreeing = 0;
    database.Transact([&](Connection& c) {
        // Creates the tables if needed, so a database without any verdict reports zeros instead of
        // failing.
        EnsureTable(c);
        // A room match is flagged once, however many reasons it was flagged for, and agrees
        // only when nothing flagged it.
        auto rows = c.Execute(
            "SELECT verdict, CASE WHEN verdict = 'disagreeing' THEN COUNT(DISTINCT match_id) "
            "WHEN verdict = 'agreeing' THEN COUNT(DISTINCT CASE WHEN match_id NOT IN (SELECT "
            "match_id FROM match_verifications WHERE verdict = 'disagreeing') THEN match_id END) "
            "ELSE COUNT(*) END FROM match_verifications GROUP BY verdict");
        // Counts are assigned, not added up, and a kind without rows stays 0. If match 7 has two
        // "disagreeing" rows and one "agreeing" row, it adds 1 to the disagreeing figure and 0 to
        // the agreeing one. "side" rows form a group too, but are not printed.
        for (const auto& row : rows.rows) {
            const std::string verdict = row.Text(0);
            int64_t n = row.Int(1);
            if (verdict == "verified") verified = n;
            if (verdict == "refused") refused = n;
            if (verdict == "disagreeing") disagreeing = n;
            if (verdict == "agreeing") agreeing = n;
        }
    });
    return "match verification: " + std::to_string(verified) + " verified, " +
           std::to_string(refused) + " refused, " + std::to_string(disagreeing) +
           " disagreeing room matches (" + std::to_string(agreeing) + " agreeing)\n";
}

}  // namespace Services::Web
