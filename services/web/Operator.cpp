/*
 * Carries out one operator command per call. Run opens the database before it looks at the
 * command, then picks a branch by the first word and the number of words. Results go to out and
 * complaints to err; the status is 0 when done, 1 when the database, the account, the
 * configuration or the push fails, and 2 when the words are wrong. Small changes are made here in
 * SQL, while pushes and figures are passed to TelemetryOperator and MatchVerification.
 */
#include "services/web/Operator.h"

#include <ctime>
#include <ostream>

#include "common/records/AccountDetails.h"
#include "services/store/Migrations.h"
#include "services/web/TelemetryOperator.h"
#include "services/web/MatchVerification.h"
#include "services/web/WebSchema.h"

namespace Services::Web {

using Store::Connection;

// Also printed by Run after an unknown command. The text is kept by hand, so a changed branch in
// Run needs its line changed here.
std::string Operator::Help() {
    return "commands:\n"
           "  create-db | migrate           create the database or bring its schema up to date\n"
           "  seed                          add the default news and shop packages when none "
           "exist\n"
           "  maintenance START END         announce a maintenance window (unix seconds or\n"
           "                                YYYY-MM-DDTHH:MM:SSZ); requests inside it get 405\n"
           "  maintenance off               clear the window\n"
           "  show-account ID               print an account as the game sees it\n"
           "  revoke-tokens ID              end every session of an account\n"
           "  push ID TEXT [--deeplink LINK] [--campaign ID]\n"
           "                                send a push message to the account's device\n"
           "  report [--days N]             daily active players, matches, win rates per weapon,\n"
           "                                tutorial funnel and purchases (default 14 days)\n"
           "  verifications                 matches verified, refused and disagreeing\n";
}

// Text made of digits alone is taken as unix seconds; anything else must fit the full date form.
// Empty text falls through to strptime, which finds no year and gives no value.
std::optional<int64_t> Operator::ParseTime(const std::string& text) {
    if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos)
        return std::stoll(text);
    // Zeroed first, because strptime sets only the fields its format names.
    std::tm parts{};
    const char* end = strptime(text.c_str(), "%Y-%m-%dT%H:%M:%SZ", &parts);
    // strptime stops after the last character it matched, so this also refuses trailing text such
    // as "2026-12-31T00:00:00Zx".
    if (!end || *end != '\0') return std::nullopt;
    // timegm reads the fields as UTC, as the Z demands; mktime would shift them by the machine's
    // time zone. "1970-01-02T00:00:00Z" gives 86400.
    return static_cast<int64_t>(timegm(&parts));
}

// News and packages are tested separately, so a database that has news of its own still receives
// the packages. With both tables empty the result is 3 + 4 = 7; a second run adds 0.
int Operator::Seed(Store::Database& database) {
    int added = 0;
    database.Transact([&](Connection& c) {
        // Reset inside the body, so the count stays right even if the body is run more than once.
        added = 0;
        if (c.Execute("SELECT COUNT(*) FROM news").rows[0].Int(0) == 0) {
            const char* news[][4] = {
                {"Welcome to Mirefall", "Draw the lane's symbol to bust the ghost walking on it.",
                 "", "2026-12-01"},
                {"Medal event", "Win matches to earn medals and wager them for rewards.", "event",
                 "2026-12-10"},
                {"New weapons", "Chests now hold cards of every weapon. Upgrade yours!", "weapons",
                 "2026-12-20"},
            };
            for (auto& item : news) {
                c.Execute(
                    "INSERT INTO news (title, content, click_action, date_created) VALUES (?, ?, "
                    "?, ?)",
                    {std::string(item[0]), std::string(item[1]), std::string(item[2]),
                     std::string(item[3])});
                ++added;
            }
        }
        if (c.Execute("SELECT COUNT(*) FROM shop_packages").rows[0].Int(0) == 0) {
            // type numbers the package itself and is not the item type inside increments: the coin
            // pouch is type 2, yet its increment names item type 1. The explorer bundle reads as
            // one wooden chest plus 500 coins for 30 gems.
            struct Package {
                const char* name;
                const char* description;
                int64_t type;
                const char* increments;
                int64_t costType;
                int64_t cost;
            };
            // Cost types: 0 gems, 1 coins. Item types: 1 coins, 2 gems, 3 wooden, 4 ancient chest.
            const Package packages[] = {
                {"Coin pouch", "1,000 coins", 2, R"([{"type":1,"quantity":1000}])", 0, 20},
                {"Gem handful", "25 gems", 3, R"([{"type":2,"quantity":25}])", 1, 2500},
                {"Explorer bundle", "A wooden chest and 500 coins", 1,
                 R"([{"type":3,"quantity":1},{"type":1,"quantity":500}])", 0, 30},
                {"Relic bundle", "An ancient chest", 1, R"([{"type":4,"quantity":1}])", 0, 80},
            };
            for (const auto& p : packages) {
                c.Execute(
                    "INSERT INTO shop_packages (name, description, type, increments, cost_type, "
                    "cost_value) VALUES (?, ?, ?, ?, ?, ?)",
                    {std::string(p.name), std::string(p.description), p.type,
                     std::string(p.increments), p.costType, p.cost});
                ++added;
            }
        }
    });
    return added;
}

// Needs at least one word, as at(0) throws on an empty list. A branch is entered only with a
// fitting number of words.
int Operator::Run(WebServerOptions options, const std::vector<std::string>& words,
                  std::ostream& out, std::ostream& err) {
    std::string error;
    auto database = WebServer::OpenDatabase(options, error);
    if (!database) {
        err << "mirefall-web: " << error << "\n";
        return 1;
    }
    const std::string& command = words.at(0);
    // Updates first and inserts only when no row had the name. Call it inside a transaction, so
    // that the two statements count as one step.
    auto setSetting = [&](Connection& c, const std::string& name, const std::string& value) {
        if (c.Execute("UPDATE service_settings SET value = ? WHERE name = ?", {value, name})
                .changes == 0)
            c.Execute("INSERT INTO service_settings (name, value) VALUES (?, ?)", {name, value});
    };
    // Both names do the same, and the branch changes nothing itself: it reports the version of the
    // database opened above.
    if ((command == "create-db" || command == "migrate") && words.size() == 1) {
        out << "database " << database->displayName() << " at schema version "
            << Store::Migrations::CurrentVersion(*database, "web") << "\n";
        return 0;
    }
    if (command == "seed" && words.size() == 1) {
        out << "seeded " << Seed(*database) << " rows\n";
        return 0;
    }
    // Removes both ends together, so no half of a window stays behind.
    if (command == "maintenance" && words.size() == 2 && words[1] == "off") {
        database->Transact([&](Connection& c) {
            c.Execute(
                "DELETE FROM service_settings WHERE name IN ('maintenance_start', "
                "'maintenance_end')");
        });
        out << "maintenance window cleared\n";
        return 0;
    }
    if (command == "maintenance" && words.size() == 3) {
        auto start = ParseTime(words[1]);
        auto end = ParseTime(words[2]);
        // An END equal to START is refused too. The test comes before the transaction, so wrong
        // input leaves the present window as it was.
        if (!start || !end || *end <= *start) {
            err << "mirefall-web: maintenance needs START before END, as unix seconds or "
                   "YYYY-MM-DDTHH:MM:SSZ\n";
            return 2;
        }
        // One transaction for both rows, so a new start is never stored beside an old end.
        // Whichever form was typed, unix seconds are what is kept.
        database->Transact([&](Connection& c) {
            setSetting(c, "maintenance_start", std::to_string(*start));
            setSetting(c, "maintenance_end", std::to_string(*end));
        });
        out << "maintenance from " << *start << " to " << *end << "\n";
        return 0;
    }
    if ((command == "show-account" || command == "revoke-tokens") && words.size() == 2) {
        auto id = ParseTime(words[1]);  // digits only
        // ParseTime accepts dates as well, so without the second test "1970-01-02T00:00:00Z" would
        // be taken for account 86400.
        if (!id || words[1].find_first_not_of("0123456789") != std::string::npos) {
            err << "mirefall-web: " << command << " takes an account number\n";
            return 2;
        }
        if (command == "revoke-tokens") {
            // Marks the tokens instead of deleting them. The account is not looked up first, so a
            // number without tokens prints 0 and still returns 0.
            auto result =
                database->Query("UPDATE game_tokens SET revoked = 1 WHERE account_id = ?", {*id});
            out << "revoked " << result.changes << " tokens\n";
            return 0;
        }
        // Asked before the configuration is loaded, so a mistyped number is reported as such and
        // ShowAccount is called only for an id that was found.
        auto rows = database->Query("SELECT id FROM accounts WHERE id = ?", {*id});
        if (rows.Empty()) {
            err << "mirefall-web: no account " << *id << "\n";
            return 1;
        }
        // Reading the account needs the configuration (weapon and character catalogues).
        auto config = GameConfigFile::Load(
            options.gameConfigPath.empty() ? GameConfigFile::DefaultPath() : options.gameConfigPath,
            error);
        if (!config) {
            err << "mirefall-web: " << error << "\n";
            return 1;
        }
        // Built for this single read, with default options and without the last two collaborators.
        WebService service(WebServiceOptions{}, database, config, nullptr, nullptr);
        auto account = service.ShowAccount(*id);
        out << Corvane::Core::WriteRecordText(*account, 2) << "\n";
        return 0;
    }
    if (command == "push" && words.size() >= 3) {
        // Eighteen digits always fit an int64_t, whose largest value has 19, so the stoll below
        // cannot overflow.
        if (words[1].empty() || words[1].size() > 18 ||
            words[1].find_first_not_of("0123456789") != std::string::npos) {
            err << "mirefall-web: push takes an account number\n";
            return 2;
        }
        std::string deeplink, campaign;
        // Options follow TEXT as name and value pairs. TEXT must arrive as one word: in push 42
        // Hello there, "there" lands at index 3, is no option and returns 2. When an option is
        // repeated, the last value wins.
        for (size_t i = 3; i < words.size(); i += 2) {
            if (i + 1 >= words.size() || (words[i] != "--deeplink" && words[i] != "--campaign")) {
                err << "mirefall-web: push ID TEXT [--deeplink LINK] [--campaign ID]\n";
                return 2;
            }
            (words[i] == "--deeplink" ? deeplink : campaign) = words[i + 1];
        }
        auto sent = TelemetryOperator::SendPush(*database, std::stoll(words[1]), words[2],
                                                deeplink, campaign, std::time(nullptr));
        if (!sent.ok) {
            err << "mirefall-web: " << sent.error << "\n";
            return 1;
        }
        out << "push message " << sent.id << " queued for account " << words[1]
            << (deeplink.empty() ? "" : " with deep link " + deeplink) << "\n";
        return 0;
    }
    if (command == "report" && (words.size() == 1 || words.size() == 3)) {
        int days = 14;
        if (words.size() == 3) {
            // The order matters: stoi runs only on one to four digits, so it neither throws nor
            // overflows. "0" is refused and 9999 is the largest N.
            if (words[1] != "--days" || words[2].empty() || words[2].size() > 4 ||
                words[2].find_first_not_of("0123456789") != std::string::npos ||
                std::stoi(words[2]) < 1) {
                err << "mirefall-web: report [--days N] with N a number of days from 1\n";
                return 2;
            }
            days = std::stoi(words[2]);
        }
        out << TelemetryOperator::Report(*database, std::time(nullptr), days);
        // N does not apply to this section; it counts the noted verdicts of the whole table.
        out << MatchVerification::ReportSection(*database);
        return 0;
    }
    if (command == "verifications" && words.size() == 1) {
        out << MatchVerification::ReportSection(*database);
        return 0;
    }
    // Also reached by a known command with the wrong number of words, such as "seed now" or a push
    // without TEXT.
    err << "mirefall-web: unknown command\n" << Help();
    return 2;
}

}  // namespace Services::Web
