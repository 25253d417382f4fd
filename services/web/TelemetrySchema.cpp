/*
 * Holds the SQL for the telemetry and push tables as one migration step. SendPush and PushPoll
 * meet in push_messages: a NULL delivered_at means not yet handed out, and the index on account
 * and delivered_at serves that search. Report filters on event_time, which has its own index.
 */
#include "services/web/TelemetrySchema.h"

namespace Services::Web {

// The list is built once, on the first call, and lives until the program ends, so callers may keep
// the reference. The {ID} marker is not SQL and must be replaced before a statement runs.
const std::vector<Store::Migration>& TelemetrySchema() {
    static const std::vector<Store::Migration> migrations = {
        {1, "analytics events, crash reports, push messages",
         R"(
CREATE TABLE analytics_events (
    id {ID},
    install_id TEXT NOT NULL,
    account_id BIGINT NOT NULL DEFAULT 0,
    kind TEXT NOT NULL,
    name TEXT NOT NULL,
    params TEXT NOT NULL DEFAULT '{}',
    value DOUBLE PRECISION,
    event_time BIGINT NOT NULL,
    received_at BIGINT NOT NULL,
    platform TEXT NOT NULL DEFAULT '',
    app_version TEXT NOT NULL DEFAULT '',
    country TEXT NOT NULL DEFAULT ''
);
CREATE INDEX analytics_events_time ON analytics_events (event_time);
CREATE INDEX analytics_events_name ON analytics_events (kind, name);
CREATE TABLE crash_reports (
    id {ID},
    account_id BIGINT NOT NULL DEFAULT 0,
    player TEXT NOT NULL DEFAULT '',
    app_version TEXT NOT NULL DEFAULT '',
    device TEXT NOT NULL DEFAULT '',
    signal_number BIGINT NOT NULL DEFAULT 0,
    metadata TEXT NOT NULL DEFAULT '{}',
    actions TEXT NOT NULL DEFAULT '',
    stack TEXT NOT NULL DEFAULT '',
    platform TEXT NOT NULL DEFAULT '',
    received_at BIGINT NOT NULL
);
CREATE TABLE push_messages (
    id {ID},
    account_id BIGINT NOT NULL,
    fcm_id TEXT NOT NULL,
    body TEXT NOT NULL,
    deeplink TEXT NOT NULL DEFAULT '',
    campaign_id TEXT NOT NULL DEFAULT '',
    created_at BIGINT NOT NULL,
    delivered_at BIGINT
);
CREATE INDEX push_messages_pending ON push_messages (account_id, delivered_at)
)"},
    };
    return migrations;
}

}  // namespace Services::Web
