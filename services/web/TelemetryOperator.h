#pragma once
// The operator's side of telemetry: sending a push message to an account's device, and the
// report read from the collected analytics (daily active players, matches, win rates per
// weapon, the tutorial funnel, purchases).

#include <cstdint>
#include <string>

#include "services/store/Database.h"

namespace Services::Web {

class TelemetryOperator {
  public:
    struct PushResult {
        bool ok = false;
        int64_t id = 0;
        std::string error;
    };
    // Queues the message for the push token the account has registered.
    static PushResult SendPush(Store::Database& db, int64_t accountId, const std::string& body,
                               const std::string& deeplink, const std::string& campaignId,
                               int64_t now);

    // The last `days` days up to `now` (seconds since 1970, UTC days).
    static std::string Report(Store::Database& db, int64_t now, int days);
};

}  // namespace Services::Web
