// The push channel of desktop clients: a signed-in client asks for the messages addressed to
// its push token and, when there are none, may wait for one a little while (a long poll). The
// operator's command writes the messages, possibly from another process or node, so waiting
// means asking the store again now and then. Only a few requests wait at once (a quarter of
// the server's threads), so waiting clients can never take every thread; the others are
// answered at once. A message is handed out once.

#include <atomic>
#include <chrono>
#include <thread>

#include "services/web/WebService.h"
#include "services/web/WebStatus.h"

namespace Services::Web {

using Store::Connection;

namespace {
constexpr int kMaxWaitSeconds = 25;
constexpr auto kAskEvery = std::chrono::milliseconds(250);
std::atomic<int> g_waiting{0};

struct WaitSlot {
    bool held = false;
    explicit WaitSlot(int limit) { held = g_waiting.fetch_add(1) < limit; }
    ~WaitSlot() { g_waiting.fetch_sub(1); }
};
}  // namespace

WebService::Answer WebService::PushPoll(Call& call) {
    const std::string fcmId = call.form.Get("fcmId");
    if (fcmId.empty() || fcmId.size() > 4096)
        return Answer::Refuse(Status::InvalidParams, "fcmId is missing or too long");
    int waitSeconds = 0;
    const std::string waitText = call.form.Get("wait", "0");
    if (waitText.size() <= 2 && !waitText.empty() &&
        waitText.find_first_not_of("0123456789") == std::string::npos)
        waitSeconds = std::min(kMaxWaitSeconds, std::stoi(waitText));
    auto take = [&]() {
        Corvane::Core::Json messages = Corvane::Core::Json::array();
        _db->Transact([&](Connection& c) {
            messages = Corvane::Core::Json::array();
            auto rows = c.Execute(
                "SELECT id, body, deeplink, campaign_id FROM push_messages WHERE account_id = ? "
                "AND fcm_id = ? AND delivered_at IS NULL ORDER BY id LIMIT 20",
                {call.accountId, fcmId});
            for (const auto& row : rows.rows) {
                // The text travels in the data too, so a message is never without data.
                Corvane::Core::Json data = {{"body", row.Text(1)}};
                if (!row.Text(2).empty()) data["deeplink"] = row.Text(2);
                if (!row.Text(3).empty()) data["CampaignId"] = row.Text(3);
                messages.push_back({{"id", row.Int(0)}, {"body", row.Text(1)}, {"data", data}});
                c.Execute("UPDATE push_messages SET delivered_at = ? WHERE id = ?",
                          {Now(), row.Int(0)});
            }
        });
        return messages;
    };
    auto messages = take();
    if (messages.empty() && waitSeconds > 0) {
        WaitSlot slot(_options.maxPushWaiters);
        if (slot.held) {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(waitSeconds);
            while (messages.empty() && std::chrono::steady_clock::now() < until) {
                std::this_thread::sleep_for(kAskEvery);
                messages = take();
            }
        }
    }
    return Answer::Ok({{"messages", messages}});
}

}  // namespace Services::Web
