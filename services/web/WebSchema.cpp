/*
 * Lists the SQL steps that build the main tables: accounts, what they own, matches, content and
 * upload records. Steps 2 and 3 alter tables made in step 1, so they must run in the order of
 * their numbers. Much of the game's consistency rests on the keys here, not on code: one row per
 * weapon type, character type or chest slot for an account, and one upload per digest.
 */
#include "services/web/WebSchema.h"

namespace Services::Web {

// Two uniqueness rules are easy to break. The name_key column is unique but may be NULL, and NULLs
// do not clash, so many accounts can be without a name key; an empty string would be accepted only
// once. The matches_waiting_room index covers waiting matches only: a room can hold one of these,
// and its name can be used again once the state changes.
const std::vector<Store::Migration>& WebSchema() {
    // Rows that refer to an account or a match need that row to exist first where foreign keys are
    // enforced. Columns added in later steps are either nullable, like match_id, or have a
    // default, because a table that already holds rows cannot take a NOT NULL column without one.
    static const std::vector<Store::Migration> migrations = {
        {1, "accounts, tokens, inventory, matches, content",
         R"(
CREATE TABLE accounts (
    id {ID},
    identity_subject TEXT NOT NULL UNIQUE,
    identity_provider TEXT NOT NULL DEFAULT '',
    username TEXT NOT NULL DEFAULT '',
    name_key TEXT UNIQUE,
    coins BIGINT NOT NULL,
    gems BIGINT NOT NULL,
    trophies BIGINT NOT NULL DEFAULT 0,
    high_score BIGINT NOT NULL DEFAULT 0,
    tutorial_phase BIGINT NOT NULL DEFAULT 0,
    equipped_character BIGINT NOT NULL,
    equipped_weapon BIGINT NOT NULL,
    dc_penalty BIGINT NOT NULL DEFAULT 0,
    medals BIGINT NOT NULL DEFAULT 0,
    country TEXT NOT NULL DEFAULT '',
    language TEXT NOT NULL DEFAULT '',
    email TEXT NOT NULL DEFAULT '',
    fcm_id TEXT NOT NULL DEFAULT '',
    last_free_gem_at BIGINT NOT NULL DEFAULT 0,
    created_at BIGINT NOT NULL
);
CREATE INDEX accounts_trophies ON accounts (trophies, id);
CREATE TABLE game_tokens (
    token_hash TEXT PRIMARY KEY,
    account_id BIGINT NOT NULL REFERENCES accounts (id),
    created_at BIGINT NOT NULL,
    revoked BIGINT NOT NULL DEFAULT 0
);
CREATE INDEX game_tokens_account ON game_tokens (account_id);
CREATE TABLE weapons (
    account_id BIGINT NOT NULL REFERENCES accounts (id),
    weapon_type BIGINT NOT NULL,
    level BIGINT NOT NULL,
    cards BIGINT NOT NULL,
    PRIMARY KEY (account_id, weapon_type)
);
CREATE TABLE characters (
    account_id BIGINT NOT NULL REFERENCES accounts (id),
    character_type BIGINT NOT NULL,
    PRIMARY KEY (account_id, character_type)
);
CREATE TABLE chests (
    account_id BIGINT NOT NULL REFERENCES accounts (id),
    slot BIGINT NOT NULL,
    chest_type BIGINT NOT NULL,
    unlock_ends_at BIGINT,
    PRIMARY KEY (account_id, slot)
);
CREATE TABLE matches (
    id {ID},
    room TEXT NOT NULL,
    owner_id BIGINT NOT NULL REFERENCES accounts (id),
    owner_trophies BIGINT NOT NULL,
    state TEXT NOT NULL,
    bot_trophy BIGINT NOT NULL DEFAULT 0,
    tutorial BIGINT NOT NULL DEFAULT 0,
    created_at BIGINT NOT NULL
);
CREATE UNIQUE INDEX matches_waiting_room ON matches (room) WHERE state = 'waiting';
CREATE INDEX matches_room ON matches (room);
CREATE INDEX matches_waiting ON matches (state, owner_trophies);
CREATE TABLE match_players (
    match_id BIGINT NOT NULL REFERENCES matches (id),
    account_id BIGINT NOT NULL REFERENCES accounts (id),
    started_at BIGINT,
    uploaded BIGINT NOT NULL DEFAULT 0,
    PRIMARY KEY (match_id, account_id)
);
CREATE INDEX match_players_account ON match_players (account_id, uploaded);
CREATE TABLE news (
    id {ID},
    title TEXT NOT NULL,
    content TEXT NOT NULL,
    img_url TEXT NOT NULL DEFAULT '',
    click_action TEXT NOT NULL DEFAULT '',
    date_created TEXT NOT NULL DEFAULT ''
);
CREATE TABLE shop_packages (
    id {ID},
    name TEXT NOT NULL,
    description TEXT NOT NULL DEFAULT '',
    type BIGINT NOT NULL,
    increments TEXT NOT NULL,
    cost_type BIGINT NOT NULL,
    cost_value BIGINT NOT NULL,
    image_url TEXT NOT NULL DEFAULT ''
);
CREATE TABLE service_settings (
    name TEXT PRIMARY KEY,
    value TEXT NOT NULL
);
CREATE TABLE score_uploads (
    digest TEXT PRIMARY KEY,
    account_id BIGINT NOT NULL,
    uploaded_at BIGINT NOT NULL
)
)"},
        {2, "activity logs, and what a score upload carried besides its result",
         R"(
CREATE TABLE player_activity (
    id {ID},
    account_id BIGINT NOT NULL REFERENCES accounts (id),
    activity_code TEXT NOT NULL,
    api_url TEXT NOT NULL DEFAULT '',
    json TEXT NOT NULL,
    received_at BIGINT NOT NULL
);
CREATE INDEX player_activity_account ON player_activity (account_id, received_at);
ALTER TABLE score_uploads ADD COLUMN match_id BIGINT;
ALTER TABLE score_uploads ADD COLUMN session_json TEXT NOT NULL DEFAULT '';
ALTER TABLE score_uploads ADD COLUMN app_key TEXT NOT NULL DEFAULT ''
)"},
        {3, "the first-run match's chest, which the first run opens without gems",
         R"(
ALTER TABLE chests ADD COLUMN tutorial BIGINT NOT NULL DEFAULT 0
)"},
    };
    return migrations;
}

}  // namespace Services::Web
