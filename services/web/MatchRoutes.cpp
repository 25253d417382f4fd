// Routes of matches: the room registry that pairs players, the tutorial match, and the signed
// score upload that turns a started match into trophies, coins, a chest and medals.

#include <algorithm>
#include <cstdlib>

#include "common/auth/Crypto.h"
#include "common/records/DataJson.h"
#include "services/web/AccountRow.h"
#include "services/web/FormValues.h"
#include "services/web/MatchVerification.h"
#include "services/web/Utf8Text.h"
#include "services/web/WebService.h"
#include "services/web/WebStatus.h"

namespace Services::Web {

using namespace Corvane::Core;
using Store::Connection;
using Store::StoreError;
using Answer = WebService::Answer;

namespace {

// FindMatch hands this name out, and CreateMatch and StartMatch recognise it. Its space would fail
// ValidRoomName, so no ordinary room can be created under it.
const char* kTutorialRoom = "Tutorial match";

// "s" seals "app_key=" and the app-integrity value the anti-tamper measure keeps on the
// device: visible ASCII, empty while the device has computed none.
std::optional<std::string> AppKey(const std::string& sealedText) {
    // Callers must test the optional and not the text: nullopt means malformed, while an empty
    // value is accepted. The longest text allowed is 8 characters of prefix and 512 of value.
    constexpr std::string_view prefix = "app_key=";
    if (!sealedText.starts_with(prefix) || sealedText.size() > prefix.size() + 512)
        return std::nullopt;
    std::string value = sealedText.substr(prefix.size());
    // Reading the bytes as unsigned keeps those above 127 large, so they fail the upper bound.
    // Spaces and control characters fail the lower one.
    for (unsigned char c : value)
        if (c <= ' ' || c > '~') return std::nullopt;
    return value;
}

// The unsigned char matters, as std::isalnum is undefined for negative values, which bytes above
// 127 can be as plain char.
bool ValidRoomName(const std::string& room) {
    if (room.empty() || room.size() > 64) return false;
    for (unsigned char c : room)
        if (!std::isalnum(c) && c != '_' && c != '-') return false;
    return true;
}

}  // namespace

// Runs inside UploadScore's transaction. True lets the upload go on; false means answer holds the
// refusal. Only a match against the bot can be refused here, while a room match is noted and
// passes.
bool WebService::VerifiedOrRefused(Connection& c, const RecordCheck& checked, bool againstBot,
                                   int64_t match, const Call& call, Answer& answer) {
    if (!againstBot) {
        // Both sides of a room match are compared once both are in; a disagreement is flagged
        // for the operator, not settled here.
        if (checked.claimed && checked.roomMatch) {
            // A side that does not replay gets a note with the reason, and the result of that side
            // is recorded all the same.
            if (checked.roomVerdict && !checked.roomVerdict->accepted)
                MatchVerification::Note(c, match, call.accountId, "disagreeing",
                                        "this side's record does not replay to its result: " +
                                            checked.roomVerdict->reason,
                                        call.now);
            // The side is the match its record plays to, where it plays at all.
            MatchVerification::NoteRoomSide(c, match, call.accountId,
                                            checked.replayed ? *checked.replayed : *checked.claimed,
                                            call.now, checked.record ? &*checked.record : nullptr);
        }
        return true;
    }
    // Writes the note, sets the answer and returns false, so that each check below can leave with
    // a single return. The caller leaves by return and not by exception, since a throw would undo
    // the note.
    auto refuse = [&](int status, const std::string& why) {
        MatchVerification::Note(c, match, call.accountId, "refused", why, call.now);
        answer = Answer::Refuse(status, why);
        return false;
    };
    // The order counts: presence, then readability, then the replay verdict. Only after these is
    // checked.record dereferenced below.
    if (!checked.present)
        return refuse(Status::InvalidParams, "the upload carries no match record");
    if (!checked.readable)
        return refuse(Status::InvalidParams, "the match record cannot be read: " + checked.error);
    if (!checked.botVerdict.accepted)
        return refuse(Status::ReplayMismatch, "the match record does not replay to the result: " +
                                                  checked.botVerdict.reason);
    // The replay shows that the record leads to the claimed result. This step compares the record
    // with the stored account and match, so a consistent record from another match does not pass.
    auto fits = MatchVerification::AgainstAccount(c, *checked.record, call.accountId, match);
    if (!fits.accepted)
        return refuse(Status::ReplayMismatch,
                      "the match record is not this account's match: " + fits.reason);
    // Reached only by a record that passed all the checks above.
    MatchVerification::KeepSeed(c, *checked.record, call.accountId, match);
    MatchVerification::Note(c, match, call.accountId, "verified", "", call.now);
    return true;
}

// The refusal set here stands unless a room is claimed below, so running out of candidates needs
// no code of its own.
Answer WebService::FindMatch(Call& call) {
    Answer answer = Answer::Refuse(Status::NoRoomWaiting, "no room is waiting; create one");
    _db->Transact([&](Connection& c) {
        AccountRow me = LockAccount(c, call.accountId);
        // A phase of -1 means that the tutorial is finished; UploadScore writes it. Until then the
        // player is sent to the tutorial room and no search is made.
        if (me.tutorialPhase != -1) {
            MatchmakingDetails details;
            details.photonId = kTutorialRoom;
            answer = Answer::Ok(WriteRecord(details));
            return;
        }
        // The closest owners in trophies come first, and the older room wins a tie. The seeker's
        // own rooms and those past their lifetime are left out, and at most 20 are tried.
        auto candidates = c.Execute(
            "SELECT m.id, m.room, m.owner_trophies, m.created_at, a.username FROM matches m "
            "JOIN accounts a ON a.id = m.owner_id WHERE m.state = 'waiting' AND m.owner_id <> ? "
            "AND m.created_at >= ? ORDER BY ABS(m.owner_trophies - ?), m.created_at LIMIT 20",
            {call.accountId, call.now - _options.roomLifetimeSeconds, me.trophies});
        for (const auto& room : candidates.rows) {
            // The allowed distance depends on how long this room has waited. A room out of range
            // is therefore skipped and does not end the loop, since a later one may have a
            // different range.
            int64_t distance = std::llabs(room.Int(2) - me.trophies);
            if (distance > GameRules::MatchRange(call.now - room.Int(3))) continue;
            // Another seeker may have claimed it since the read; only one claim succeeds.
            auto claimed =
                c.Execute("UPDATE matches SET state = 'joined' WHERE id = ? AND state = 'waiting'",
                          {room.Int(0)});
            // A count other than 1 means that the room stopped waiting in the meantime, so the
            // next candidate is tried.
            if (claimed.changes != 1) continue;
            // This makes the seeker a player, but started_at is not set. StartMatch sets it, and
            // UploadScore accepts no match without it.
            c.Execute("INSERT INTO match_players (match_id, account_id) VALUES (?, ?)",
                      {room.Int(0), call.accountId});
            MatchmakingDetails details;
            details.photonId = room.Text(1);
            details.opponentName = room.Text(4);
            details.opponentTrophy = static_cast<int>(room.Int(2));
            answer = Answer::Ok(WriteRecord(details));
            return;
        }
    });
    return answer;
}

// Creates the match together with the bot its owner plays if nobody joins, so StartMatch has
// nothing left to draw. The tutorial goes through the same steps under its own name and state.
Answer WebService::CreateMatch(Call& call) {
    std::string room = call.form.Get("photon_id");
    bool tutorial = room == kTutorialRoom;
    if (!tutorial && !ValidRoomName(room))
        return Answer::Refuse(Status::InvalidParams,
                              "photon_id must be 1 to 64 letters, digits, - or _");
    Answer answer;
    try {
        _db->Transact([&](Connection& c) {
            AccountRow me = LockAccount(c, call.accountId);
            // A finished tutorial cannot be created again, so its free-opening chest is not earned
            // twice this way.
            if (tutorial && me.tutorialPhase == -1) {
                answer =
                    Answer::Refuse(Status::NotAllowed, "the tutorial match was played already");
                return;
            }
            // Rooms nobody joined in time are forgotten, and so is this player's own older room.
            c.Execute(
                "UPDATE matches SET state = 'expired' WHERE state = 'waiting' AND (created_at < ? "
                "OR owner_id = ?)",
                {call.now - _options.roomLifetimeSeconds, call.accountId});
            // The bot's trophies are stored with the match as well as sent to the client.
            // UploadScore later compares the reported number with the stored one.
            BotDetails bot;
            bot.botName = GameRules::BotName(Random());
            // An ordinary bot lies within 30 trophies of the owner and not below 0: with 10
            // trophies and a draw of -30, it gets 0 and not -20.
            bot.botTrophy =
                tutorial
                    ? 0
                    : static_cast<int>(std::max<int64_t>(
                          0, me.trophies + std::uniform_int_distribution<int>(-30, 30)(Random())));
            // Each player sends the same tutorial name, so the account id is added to keep the
            // stored rooms apart: account 42 gets "tutorial-42". StartMatch builds the same text
            // to find it, and the client still gets the shared name back.
            std::string stored = tutorial ? "tutorial-" + std::to_string(call.accountId) : room;
            // The state "tutorial" keeps the match out of FindMatch, which looks only for
            // "waiting". The player's own older room is expired before this insert, so it is no
            // longer waiting when the new one is added.
            auto created = c.Execute(
                "INSERT INTO matches (room, owner_id, owner_trophies, state, bot_trophy, tutorial, "
                "created_at) "
                "VALUES (?, ?, ?, ?, ?, ?, ?) RETURNING id",
                {stored, call.accountId, me.trophies,
                 std::string(tutorial ? "tutorial" : "waiting"), int64_t{bot.botTrophy},
                 int64_t{tutorial ? 1 : 0}, call.now});
            const int64_t match = created.rows.at(0).Int(0);
            // The owner needs a row here as well, because StartMatch and UploadScore find matches
            // through match_players and not through owner_id.
            c.Execute("INSERT INTO match_players (match_id, account_id) VALUES (?, ?)",
                      {match, call.accountId});
            // The tutorial plays its scripted opponent, drawn from no seed.
            if (_verification && !tutorial)
                bot.seed = MatchVerification::IssueSeed(c, call.accountId, match, Random());
            MatchmakingDetails details;
            details.photonId = room;
            details.botDetails = bot;
            answer = Answer::Ok(WriteRecord(details));
        });
    } catch (const StoreError& e) {
        // Only a clash of unique values becomes an answer for the client; other store errors go on
        // to the caller. The catch sits outside Transact, so the failed transaction has been left
        // by then.
        if (e.kind() != StoreError::Kind::UniqueViolation) throw;
        return Answer::Refuse(Status::InvalidParams, "a room of that name is already waiting");
    }
    return answer;
}

// Marks this player's side as started, which UploadScore requires, and settles whether a room
// still waiting becomes a bot match or has expired.
Answer WebService::StartMatch(Call& call) {
    std::string room = call.form.Get("photon_id");
    bool tutorial = room == kTutorialRoom;
    if (!tutorial && !ValidRoomName(room))
        return Answer::Refuse(Status::InvalidParams,
                              "photon_id must be 1 to 64 letters, digits, - or _");
    Answer answer = Answer::Refuse(Status::NotFound, "no match of this account in that room");
    _db->Transact([&](Connection& c) {
        LockAccount(c, call.accountId);
        // A room name can be used again over time, so the newest match in which this account has
        // not uploaded is taken. Membership is part of the query: a room the account never joined
        // is not found.
        auto found = c.Execute(
            "SELECT m.id, m.state, m.created_at FROM matches m JOIN match_players p ON p.match_id "
            "= m.id "
            "WHERE m.room = ? AND p.account_id = ? AND p.uploaded = 0 ORDER BY m.id DESC LIMIT 1",
            {tutorial ? "tutorial-" + std::to_string(call.accountId) : room, call.accountId});
        if (found.Empty()) return;
        int64_t match = found.rows[0].Int(0);
        std::string state = found.rows[0].Text(1);
        // Checked here too, because the general clean-up runs only when a match is created. With a
        // lifetime of 60 at time 1000, a room from 939 expires and one from 940 can still start. A
        // joined room is not subject to this.
        if (state == "waiting" && found.rows[0].Int(2) < call.now - _options.roomLifetimeSeconds) {
            c.Execute("UPDATE matches SET state = 'expired' WHERE id = ?", {match});
            state = "expired";
        }
        if (state == "expired") {
            answer = Answer::Refuse(Status::NotAllowed, "the room expired");
            return;
        }
        // Nobody joined: the creator plays the bot it was given.
        if (state == "waiting") c.Execute("UPDATE matches SET state = 'bot' WHERE id = ?", {match});
        // The null test keeps the first start time when the request is repeated, so a client
        // cannot extend its upload window by starting again.
        c.Execute(
            "UPDATE match_players SET started_at = ? WHERE match_id = ? AND account_id = ? AND "
            "started_at IS NULL",
            {call.now, match, call.accountId});
        // The penalty was shown before this match; it is settled now.
        c.Execute("UPDATE accounts SET dc_penalty = 0 WHERE id = ?", {call.accountId});
        answer = Answer::Ok();
    });
    return answer;
}

// Works in two stages. Everything that needs no database comes first: header, decryption, hash,
// value ranges and replay. One transaction then finds the match and applies all its effects, so a
// failure leaves no part of a result behind.
Answer WebService::UploadScore(Call& call) {
    std::string_view header = call.request.Header(_options.authHeaderName);
    // An absent header could compare equal to an empty expected value, so a server without one
    // configured refuses each upload.
    if (_expectedAuthHeader.empty() || !Auth::ConstantTimeEquals(header, _expectedAuthHeader))
        return Answer::Refuse(Status::InvalidParams, "authorisation header missing or wrong");
    // Find returns a pointer, so a missing field gives no code and is refused below. That is why
    // *sealed can be dereferenced later without another test.
    const std::string* sealed = call.form.Find("code");
    auto code = sealed ? _cipher->Decrypt(*sealed) : std::nullopt;
    auto version = _cipher->Decrypt(call.form.Get("v"));
    auto appKey = _cipher->Decrypt(call.form.Get("s"));
    if (!code || !version || !appKey)
        return Answer::Refuse(Status::InvalidParams, "upload fields cannot be read");
    auto integrity = AppKey(*appKey);
    if (!integrity) return Answer::Refuse(Status::InvalidParams, "upload field s is malformed");
    const std::string session = call.form.Get("json");
    // The session text is stored as received; no result is read from it.
    if (!IsStorableText(session))
        return Answer::Refuse(Status::InvalidParams, "upload json must be UTF-8 text");
    std::string error;
    auto fields = Http::FormData::Parse(*code, Http::FormLimits{16, 32, 128}, error);
    if (!fields) return Answer::Refuse(Status::InvalidParams, "upload code is malformed");
    std::string hash = fields->Get("hash");
    // The hash covers the token, the six fields in this order and the device model, joined as raw
    // text without separators. With token "T", values True, 2, 1, 5, 3, 0 and model "X", the
    // source is "TTrue21530X". Reordering the list would make each correct upload fail.
    std::string source = call.form.Get("token");
    for (const char* key : {"is_win", "my_occult_destroy", "opp_occult_destroy", "ghost_killed",
                            "ghost_summon", "bot_trophy"}) {
        if (!fields->Has(key))
            return Answer::Refuse(Status::InvalidParams, std::string("upload code lacks ") + key);
        source += fields->Get(key);
    }
    source += call.form.Get("device_model");
    // A SHA-256 digest in hex has 64 characters, so other lengths are turned away before the
    // comparison.
    if (hash.size() != 64 || !Auth::ConstantTimeEquals(hash, Auth::Sha256Hex(source)))
        return Answer::Refuse(Status::InvalidParams, "upload hash does not match");
    // The values are converted only after the hash matched, as the hash is taken over the text as
    // sent. A missing opponent_dc counts as False.
    auto won = FormBool(fields->Get("is_win"));
    auto mine = FormInt(*fields, "my_occult_destroy", 0, GameRules::MachinesPerGate);
    auto theirs = FormInt(*fields, "opp_occult_destroy", 0, GameRules::MachinesPerGate);
    auto botTrophy = FormInt(*fields, "bot_trophy", 0, 1'000'000);
    auto opponentLeft = FormBool(call.form.Get("opponent_dc", "False"));
    if (!won || !mine || !theirs || !botTrophy || !opponentLeft)
        return Answer::Refuse(Status::InvalidParams, "upload values cannot be true");
    // The record is played again before the transaction: it takes milliseconds.
    RecordCheck checked;
    // Without verification, checked keeps its defaults and is not consulted below.
    if (_verification)
        checked = _verification->Check(
            call.form.Get(MatchVerification::RecordField),
            {*won, *opponentLeft, static_cast<int>(*mine), static_cast<int>(*theirs)});
    // Stands when the transaction finds no match to report.
    Answer answer = Answer::Refuse(Status::InvalidParams, "no started match to report");
    try {
        _db->Transact([&](Connection& c) {
            AccountRow me = LockAccount(c, call.accountId);
            // The digest is stored before anything is granted. A second copy of the same upload
            // breaks its uniqueness, which undoes the transaction and ends in the catch below, so
            // no reward is paid twice.
            std::string digest = Auth::Sha256Hex(*sealed);
            c.Execute(
                "INSERT INTO score_uploads (digest, account_id, uploaded_at, session_json, "
                "app_key) VALUES (?, ?, ?, ?, ?)",
                {digest, call.accountId, call.now, session, *integrity});
            // The client does not name its match. The one it started last is taken, provided it
            // has not been uploaded and began within the upload window.
            auto found = c.Execute(
                "SELECT m.id, m.state, m.bot_trophy, m.tutorial FROM matches m JOIN match_players "
                "p "
                "ON p.match_id = m.id WHERE p.account_id = ? AND p.started_at IS NOT NULL AND "
                "p.uploaded = 0 AND p.started_at >= ? ORDER BY p.started_at DESC, m.id DESC LIMIT "
                "1",
                {call.accountId, call.now - _options.uploadWindowSeconds});
            if (found.Empty()) return;
            int64_t match = found.rows[0].Int(0);
            std::string state = found.rows[0].Text(1);
            bool tutorial = found.rows[0].Int(3) != 0;
            // A seeker who claimed the room after its owner had settled on the bot found it
            // closed and never started: the owner played the bot.
            bool nobodyElse = c.Execute(
                                   "SELECT COUNT(*) FROM match_players WHERE match_id = ? AND "
                                   "account_id <> ? AND "
                                   "started_at IS NOT NULL",
                                   {match, call.accountId})
                                  .rows.at(0)
                                  .Int(0) == 0;
            // A joined room also counts as a bot match while nobody else in it has started. The
            // choice decides the trophies for a win, whether a bad record refuses the upload, and
            // whether a disconnection is charged.
            bool againstBot = state == "bot" || tutorial || nobodyElse;
            // The tutorial's opponent is the client's own and moves no trophies.
            if (againstBot && !tutorial && *botTrophy != found.rows[0].Int(2)) {
                answer =
                    Answer::Refuse(Status::InvalidParams, "bot trophies do not match the match");
                return;
            }
            if (_verification && !tutorial &&
                !VerifiedOrRefused(c, checked, againstBot, match, call, answer))
                return;
            MatchResultData result;
            result.gold_get = GameRules::CoinsForMatch(*won);
            // The tutorial leaves trophy_change at its default. A loss takes no more than the
            // player has: if a loss cost 20, a player with 12 would get -12 and end at 0.
            if (!tutorial)
                result.trophy_change = *won ? GameRules::TrophiesForWin(againstBot)
                                            : -static_cast<int>(std::min<int64_t>(
                                                  me.trophies, GameRules::TrophiesForLoss()));
            // The first run's walk through the menu opens a chest, so the first-run match gives
            // one won or lost.
            if (*won || tutorial) {
                // With no free slot the chest is left out and the rest of the result still counts.
                // This differs from PurchaseShopPackage, where a chest that does not fit cancels
                // the whole purchase.
                int slot = FreeChestSlot(c, call.accountId);
                if (slot >= 0) {
                    result.chest_get = GameRules::DrawWinChest(Random());
                    // The tutorial flag stored here is what OpenChest reads to open the chest
                    // without a price.
                    c.Execute(
                        "INSERT INTO chests (account_id, slot, chest_type, tutorial) VALUES (?, ?, "
                        "?, ?)",
                        {call.accountId, int64_t{slot}, static_cast<int64_t>(result.chest_get),
                         int64_t{tutorial ? 1 : 0}});
                }
            }
            // Outside an event the total is written back unchanged. During one, the reply carries
            // the new total and not the gain.
            int64_t medals = me.medals;
            if (_config->medalEvent()) {
                medals += GameRules::MedalsForMatch(*won);
                result.eventDatas.push_back(
                    EventsData{GameEventType::MedalEvent,
                               WriteRecordText(MedalEventData{static_cast<int>(medals)})});
            }
            int64_t trophies = me.trophies + result.trophy_change;
            // The high score only rises: 480 trophies after a best of 500 keeps 500. A tutorial
            // upload sets the phase to -1, won or lost, and from then on FindMatch searches for
            // real rooms.
            c.Execute(
                "UPDATE accounts SET trophies = ?, high_score = ?, coins = coins + ?, medals = ?, "
                "tutorial_phase = ? WHERE id = ?",
                {trophies, std::max(me.highScore, trophies), int64_t{result.gold_get}, medals,
                 tutorial ? int64_t{-1} : me.tutorialPhase, call.accountId});
            // Takes the match out of the lookups here and in StartMatch, so each account reports
            // it once. The other player's row is untouched and can still be uploaded.
            c.Execute("UPDATE match_players SET uploaded = 1 WHERE match_id = ? AND account_id = ?",
                      {match, call.accountId});
            c.Execute("UPDATE score_uploads SET match_id = ? WHERE digest = ?", {match, digest});
            // Applies to the other players of a room match, not to the uploader. Trophies stop at
            // 0: a penalty of 10 leaves a player with 7 at 0. dc_penalty adds up over matches
            // until that player's next StartMatch clears it.
            if (*opponentLeft && *won && !againstBot) {
                int64_t penalty = GameRules::DisconnectionPenalty();
                c.Execute(
                    "UPDATE accounts SET dc_penalty = dc_penalty + ?, trophies = CASE WHEN "
                    "trophies > ? THEN trophies - ? ELSE 0 END WHERE id IN (SELECT account_id "
                    "FROM match_players WHERE match_id = ? AND account_id <> ?)",
                    {penalty, penalty, penalty, match, call.accountId});
            }
            answer = Answer::Ok(WriteRecord(result));
        });
    } catch (const StoreError& e) {
        // The repeated digest arrives here as a unique violation. Other store errors are passed
        // on, so they are not mistaken for a repeated upload.
        if (e.kind() != StoreError::Kind::UniqueViolation) throw;
        return Answer::Refuse(Status::InvalidParams, "this upload was received already");
    }
    return answer;
}

}  // namespace Services::Web
