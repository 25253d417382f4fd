// The analytics collector: the game's batched events, stored one row each. A batch may come
// before sign-in (no token) and long after it was tracked (buffered offline), so the install's
// id identifies the sender and a token, when live, names the account too. Events that break
// the format are counted and skipped rather than failing the batch, so one bad event cannot
// make a client send the same batch for ever.

#include <nlohmann/json.hpp>

#include "services/web/WebService.h"
#include "services/web/WebStatus.h"

namespace Services::Web {

using Store::Connection;

namespace {

// A batch over this count is refused whole; the three limits below cost only the event that breaks
// them.
constexpr size_t kMaxEvents = 200;
constexpr size_t kMaxNameBytes = 128;
constexpr size_t kMaxParams = 16;
constexpr size_t kMaxParamBytes = 256;
// Thirty days back and one day ahead, in seconds like call.now.
constexpr int64_t kOldestAccepted = 30 * 86'400;
constexpr int64_t kFutureAccepted = 86'400;

bool IsKind(const std::string& kind) {
    static const char* kinds[] = {"attribution",   "facebook",        "app",
                                  "design",        "resource",        "progression",
                                  "engine_custom", "engine_game_over"};
    for (const char* k : kinds)
        if (kind == k) return true;
    return false;
}

// Checks length and alphabet only, so a GUID in its usual 36-character text form passes, in either
// letter case.
bool IsInstallId(const std::string& id) {
    return !id.empty() && id.size() <= 64 &&
           id.find_first_not_of("0123456789abcdefABCDEF-") == std::string::npos;
}

// Overlong text is shortened rather than refused, so a long platform or version does not cost the
// sender the batch.
std::string Clip(const std::string& text, size_t bytes) {
    return text.size() > bytes ? text.substr(0, bytes) : text;
}

}  // namespace

void WebService::AddTelemetryRoutes(Http::HttpRouter& router) {
    Add(router, "/analytics_collect", &WebService::CollectAnalytics, Access::Open);
    Add(router, "/crash_report", &WebService::CrashReport, Access::Open);
    Add(router, "/push_poll", &WebService::PushPoll, Access::Authorised);
}

// Returns 0 for "no account", both when no token was sent and when AccountForToken finds none for
// it. A stale token thus never refuses the request; CrashReport relies on this as well.
int64_t WebService::OptionalAccount(const Call& call) {
    if (!call.form.Has("token")) return 0;
    return AccountForToken(call.form.Get("token")).value_or(0);
}

WebService::Answer WebService::CollectAnalytics(Call& call) {
    const std::string installId = call.form.Get("install_id");
    if (!IsInstallId(installId))
        return Answer::Refuse(Status::InvalidParams, "install_id is missing or malformed");
    // With exceptions turned off, parse returns a discarded value for bad JSON. That value is not
    // an array, so malformed text and a wrong type meet the same refusal.
    auto events = Corvane::Core::Json::parse(call.form.Get("events"), nullptr, false);
    if (!events.is_array())
        return Answer::Refuse(Status::InvalidParams, "events must be a JSON array");
    if (events.size() > kMaxEvents)
        return Answer::Refuse(Status::InvalidParams, "too many events in one batch");
    const int64_t account = OptionalAccount(call);
    const std::string platform = Clip(call.form.Get("platform"), 64);
    const std::string version = Clip(call.form.Get("version"), 32);
    const std::string country = Clip(call.form.Get("country"), 8);
    int accepted = 0, rejected = 0;
    // All inserts of the batch share one transaction. The counters are reset inside the body, so
    // if it is run again the totals start from zero instead of counting events twice.
    _db->Transact([&](Connection& c) {
        accepted = rejected = 0;
        for (const auto& e : events) {
            // The order matters: the object test comes before contains, and contains before the
            // index, because indexing a const JSON object with an absent key is undefined.
            if (!e.is_object() || !e.contains("kind") || !e["kind"].is_string() ||
                !e.contains("name") || !e["name"].is_string()) {
                ++rejected;
                continue;
            }
            const std::string kind = e["kind"].get<std::string>();
            const std::string name = e["name"].get<std::string>();
            if (!IsKind(kind) || name.empty() || name.size() > kMaxNameBytes) {
                ++rejected;
                continue;
            }
            // Parameters are copied one at a time as they pass, and an event without any is stored
            // as an empty object.
            Corvane::Core::Json params = Corvane::Core::Json::object();
            bool paramsOk = true;
            if (e.contains("params")) {
                const auto& p = e["params"];
                paramsOk = p.is_object() && p.size() <= kMaxParams;
                // paramsOk is tested before each step, so a params value that is not an object
                // never reaches it.key(), which would throw for it.
                for (auto it = p.begin(); paramsOk && it != p.end(); ++it) {
                    paramsOk = it.key().size() <= kMaxNameBytes && it.value().is_string() &&
                               it.value().get<std::string>().size() <= kMaxParamBytes;
                    if (paramsOk) params[it.key()] = it.value();
                }
            }
            if (!paramsOk) {
                ++rejected;
                continue;
            }
            // A clock far off (or no time at all) is replaced by the time of arrival.
            int64_t time = e.value("time", Corvane::Core::Json()).is_number_integer()
                               ? e["time"].get<int64_t>()
                               : call.now;
            // An event 29 days old keeps its own time, while one 31 days old is stored with
            // call.now. The bounds are computed from call.now, so an extreme time sent by the
            // client cannot overflow here.
            if (time < call.now - kOldestAccepted || time > call.now + kFutureAccepted)
                time = call.now;
            // A missing or non-numeric value leaves this default-constructed; the event is still
            // accepted.
            Store::Value value;
            if (e.contains("value") && e["value"].is_number()) value = e["value"].get<double>();
            c.Execute(
                "INSERT INTO analytics_events (install_id, account_id, kind, name, params, value, "
                "event_time, received_at, platform, app_version, country) VALUES (?, ?, ?, ?, ?, "
                "?, ?, ?, ?, ?, ?)",
                {installId, account, kind, name, params.dump(), value, time, call.now, platform,
                 version, country});
            ++accepted;
        }
    });
    // The two counts add up to the batch size: five events, one with an unknown kind and one with
    // a 129-byte name, answer accepted 3 and rejected 2.
    return Answer::Ok({{"accepted", accepted}, {"rejected", rejected}});
}

}  // namespace Services::Web
