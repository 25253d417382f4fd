#include "services/web/MatchVerification.h"

#include <cstdio>

#include "common/auth/Base64Url.h"
#include "common/replay/RecordCodec.h"
#include "engine/core/Log.h"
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
    char text[96];
    std::snprintf(text, sizeof text, "%d %d %d %d %d %d %d", o.localHp, o.opponentHp, o.localKills,
                  o.opponentKills, o.localMachines, o.opponentMachines,
                  static_cast<int>(o.endCause));
    return text;
}

std::optional<MatchOutcome> FromFigures(const std::string& text) {
    MatchOutcome o;
    int cause = 0;
    if (std::sscanf(text.c_str(), "%d %d %d %d %d %d %d", &o.localHp, &o.opponentHp, &o.localKills,
                    &o.opponentKills, &o.localMachines, &o.opponentMachines, &cause) != 7)
        return std::nullopt;
    o.endCause = static_cast<Mirefall::Replay::EndCause>(cause);
    return o;
}

}  // namespace

MatchVerification::MatchVerification(
    std::shared_ptr<const Mirefall::Replay::IMatchResimulator> resimulator,
    std::shared_ptr<const GameConfigFile> config)
    : _resimulator(std::move(resimulator)), _config(std::move(config)) {}

RecordCheck MatchVerification::Check(std::string_view encodedRecord,
                                     const Mirefall::Replay::UploadedResult& uploaded) const {
    RecordCheck out;
    out.present = !encodedRecord.empty();
    if (!out.present) return out;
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
    if (out.roomMatch || !_resimulator) return out;
    if (_config) UseServiceConfiguration(*record, *_config);
    std::string error;
    auto replayed = _resimulator->Resimulate(*record, error);
    if (!replayed) {
        out.botVerdict = {false, error};
        return out;
    }
    out.botVerdict = ResultCheck::BotMatch(*record, *replayed, uploaded);
    return out;
}

void MatchVerification::UseServiceConfiguration(MatchRecord& record, const GameConfigFile& config) {
    record.botMissRate = config.config().botMissRate;
    record.powerUpKillsNeeded.resize(MatchRecord::WeaponCount, 0);
    for (int w = 0; w < MatchRecord::WeaponCount; ++w)
        if (auto* weapon = config.Weapon(static_cast<Corvane::Core::WeaponType>(w)))
            record.powerUpKillsNeeded[static_cast<size_t>(w)] =
                static_cast<uint16_t>(weapon->weaponAffectVal);
}

void MatchVerification::EnsureTable(Connection& c) {
    c.ExecuteScript(
        "CREATE TABLE IF NOT EXISTS match_verifications ("
        " match_id BIGINT NOT NULL,"
        " account_id BIGINT NOT NULL,"
        " verdict TEXT NOT NULL,"
        " detail TEXT NOT NULL,"
        " checked_at BIGINT NOT NULL)");
}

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
                                                       const MatchOutcome& outcome, int64_t now) {
    auto other = c.Execute(
        "SELECT detail FROM match_verifications WHERE match_id = ? AND verdict = 'side' AND "
        "account_id <> ? LIMIT 1",
        {matchId, accountId});
    Note(c, matchId, accountId, "side", Figures(outcome), now);
    if (other.Empty()) return std::nullopt;
    auto theirs = FromFigures(other.rows[0].Text(0));
    Verdict verdict = theirs ? ResultCheck::RoomMatch(outcome, *theirs)
                             : Verdict{false, "the other side's outcome cannot be read"};
    Note(c, matchId, accountId, verdict.accepted ? "agreeing" : "disagreeing", verdict.reason, now);
    return verdict;
}

std::string MatchVerification::ReportSection(Store::Database& database) {
    int64_t verified = 0, refused = 0, disagreeing = 0, agreeing = 0;
    database.Transact([&](Connection& c) {
        EnsureTable(c);
        auto rows = c.Execute("SELECT verdict, COUNT(*) FROM match_verifications GROUP BY verdict");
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
