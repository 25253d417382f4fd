// webload: drives mirefall-web nodes it starts itself (pinned to their own cores) with many
// keep-alive connections and prints one JSON line per scenario: requests or sessions per
// second and latency percentiles. Scenarios: "detail" (account reads), "upload" (a bot match
// per upload: create, start, signed upload), "session" (register, account, find, create,
// start, upload, open a chest). With --serve-seconds it only starts one node, registers one
// player, prints the node's address and that player's token (for a reference client such as
// wrk) and stops the node after that many seconds.

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/auth/Jwt.h"
#include "common/auth/KeySet.h"
#include "common/auth/RsaKey.h"
#include "engine/platform/crypto/Base64.h"
#include "engine/platform/crypto/RsaPublicKey.h"
#include "engine/platform/crypto/Sha256.h"
#include "services/cli/CommandLine.h"
#include "services/http/BlockingHttpClient.h"
#include "services/http/FormData.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;

namespace {

// Shared by both ends: StartNode puts it in the node's environment, and PlayMatch sends it
// Base64-encoded in the header of every score upload.
const char* kAuthValue = "webload-auth";

// A port of 0 means the node did not come up. The caller tests the port and not the pid, because
// fork can succeed while the program behind it fails to start.
struct Node {
    pid_t pid = -1;
    uint16_t port = 0;
};

// Empty parts are skipped, so "0,,1" gives {0, 1} and an empty text gives an empty list, which Pin
// takes as "leave the affinity alone".
std::vector<int> ParseCpus(const std::string& text) {
    std::vector<int> cpus;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');)
        if (!part.empty()) cpus.push_back(std::stoi(part));
    return cpus;
}

void Pin(const std::vector<int>& cpus) {
    if (cpus.empty()) return;
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int cpu : cpus)
        CPU_SET(cpu, &set);
    // Process id 0 means the calling thread. The mask is inherited by threads created later and
    // survives exec, so pinning once before either is enough.
    sched_setaffinity(0, sizeof set, &set);
}

// Starts one node and reads its listening line.
Node StartNode(const std::string& binary, const std::string& data, const std::string& db,
               const std::string& jwks, const std::vector<int>& cpus, int threads) {
    int pipeFds[2];
    // The pipe carries the node's standard output back to the driver, which learns the port from
    // it.
    if (pipe(pipeFds) != 0) return {};
    Node node;
    node.pid = fork();
    if (node.pid == 0) {
        // From here to _exit runs only in the child: pinning and the environment variable set here
        // reach the node without changing the driver.
        Pin(cpus);
        dup2(pipeFds[1], 1);
        close(pipeFds[0]);
        setenv("MIREFALL_AUTH_VALUE", kAuthValue, 1);
        // Port 0 lets the system pick a free port, so several nodes and several drivers can run
        // side by side without agreeing on numbers.
        std::vector<std::string> args = {binary, "--port",          "0",  "--data",
                                         data,   "--identity-jwks", jwks, "--quiet"};
        // Without a count the service takes one thread per core it is pinned to.
        if (threads > 0) args.insert(args.end(), {"--threads", std::to_string(threads)});
        if (!db.empty()) args.insert(args.end(), {"--db", db});
        // execv wants mutable, null-terminated pointers. They point into the strings of args,
        // which therefore must not change after this loop.
        std::vector<char*> argv;
        for (auto& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        execv(binary.c_str(), argv.data());
        // Reached only if execv failed. _exit ends the child without running the exit handlers or
        // flushing the stdio buffers it copied from the driver.
        _exit(127);
    }
    // The driver must drop its own write end, or the read below would never see end of file when
    // the child dies before printing a line.
    close(pipeFds[1]);
    std::string line;
    char c;
    // Blocks until the node has printed one full line or closed its output. Waiting for that line
    // also serves as the wait for the node to be listening.
    while (read(pipeFds[0], &c, 1) == 1 && c != '\n')
        line.push_back(c);
    close(pipeFds[0]);
    size_t colon = line.rfind(':');
    // The line has to begin with the expected words, and the port is what follows the last colon:
    // "web listening on host:40123" gives 40123. Otherwise the port stays 0.
    if (line.rfind("web listening on", 0) == 0 && colon != std::string::npos)
        node.port = static_cast<uint16_t>(std::stoi(line.substr(colon + 1)));
    return node;
}

// State shared by all client threads. The identity key signs the players' ID tokens; main writes
// its key set to the file the nodes are started with. The score key stays empty until main has
// read it from the nodes' data folder, and PlayMatch dereferences it, so no match may be played
// before that.
struct Harness {
    Auth::RsaKey identityKey = Auth::RsaKey::Generate(2048);
    std::optional<Engine::RsaPublicKey> scoreKey;
    // Atomic because client threads draw numbers at the same time; two equal numbers would
    // register the same player twice.
    std::atomic<int> subjects{0};

    std::string IdToken() {
        int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
        // The process id in the subject keeps players of separate runs apart when they use the
        // same database through --db. The token is valid for an hour from now.
        Json claims = {
            {"iss", "mirefall-identity"},
            {"aud", "mirefall"},
            {"sub", "load-" + std::to_string(getpid()) + "-" + std::to_string(++subjects)},
            {"iat", now},
            {"exp", now + 3600}};
        // The key name "load" has to equal the one main uses when it adds this key to the key set.
        return Auth::SignJwt(identityKey, "load", claims);
    }
};

// Binds one HTTP client to the place its results go. It holds references only, so a thread can use
// the same client first with throwaway counters and then with the measured ones.
struct Connection {
    Services::Http::BlockingHttpClient& client;
    std::vector<double>& latencies;
    int& errors;
    // Sends one form and checks the "status" field inside the JSON body, not the HTTP status. A
    // negative expected value accepts whatever status comes back, but the body must still be a
    // JSON object. The form is taken by value, so the fields added here don't pile up in a form
    // the caller sends again.
    Json Post(const std::string& path, Services::Http::FormData form, const std::string& token,
              int expected = 200, std::vector<std::pair<std::string, std::string>> headers = {}) {
        if (!token.empty()) form.Add("token", token);
        form.Add("device_model", "LoadPhone");
        auto start = Clock::now();
        auto reply = client.Post(path, form.ToText(), headers);
        // Taken before the reply is parsed, so JSON parsing is not part of the latency. Failed
        // requests are recorded too.
        latencies.push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        // Parsing with exceptions off turns malformed text into a discarded value, and a missing
        // reply becomes null. Neither is an object, so both count as errors below.
        Json body = reply ? Json::parse(reply->body, nullptr, false) : Json();
        if (!body.is_object() || (expected >= 0 && body.value("status", -1) != expected)) ++errors;
        return body;
    }
};

std::string Register(Connection& c, Harness& h) {
    Services::Http::FormData form;
    form.Add("firebaseAsyncToken", h.IdToken());
    return c.Post("/account_register", form, "")["data"].value("token", std::string());
}

// A bot match: create, start, signed upload.
void PlayMatch(Connection& c, Harness& h, const std::string& token, const std::string& room) {
    Services::Http::FormData create;
    create.Add("photon_id", room);
    Json created = c.Post("/create_match", create, token);
    c.Post("/start_match", create, token);
    // The trophy count of the bot comes from the create reply, except in the tutorial, where 0 is
    // sent. It goes into both the values and the hash, which must agree.
    int bot = room == "Tutorial match" ? 0 : created["data"]["botDetails"].value("botTrophy", 0);
    std::string values =
        "&is_win=True&my_occult_destroy=1&opp_occult_destroy=0&ghost_killed=0"
        "&ghost_summon=0&bot_trophy=" +
        std::to_string(bot);
    // The hash joins the token, the values in the order of the form text, and the device model
    // that Post adds. With 35 bot trophies that is token + "True" "1" "0" "0" "0" "35" +
    // "LoadPhone". Changing a value above or the model in Post means changing it here as well.
    std::string hash =
        Engine::Sha256::Hex(token + "True100" + "0" + std::to_string(bot) + "LoadPhone");
    // Encrypts with the public score key and encodes as Base64, so the binary result can travel as
    // a form field.
    auto seal = [&](const std::string& text) {
        return Engine::Base64::Encode(*h.scoreKey->EncryptPkcs1(text));
    };
    Services::Http::FormData upload;
    upload.Add("code", seal("hash=" + hash + values));
    upload.Add("v", seal("version=0.1.0&platform=editor"));
    upload.Add("s", seal("app_key="));
    upload.Add("opponent_dc", "False");
    c.Post("/upload_score", upload, token, 200,
           {{"X-Corvane-Auth", Engine::Base64::Encode(kAuthValue)}});
}

// User and system CPU seconds a process has used so far.
double CpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The process name stands in parentheses and may itself contain spaces or parentheses, so
    // fields are counted from the last closing one.
    size_t close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 1));
    std::string field;
    double ticks = 0;
    // utime and stime are the 14th and 15th fields; the state after the name is the 3rd.
    for (int index = 3; index <= 15 && fields >> field; ++index)
        if (index >= 14) ticks += std::stod(field);
    // The kernel reports clock ticks: at 100 ticks per second, 250 ticks are 2.5 seconds.
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Picks an existing value without interpolating: with 4 values and p = 0.5 the position is 1.5,
// cut to 1, the second smallest. nth_element partly reorders the caller's vector, which does no
// harm to a later call on it.
double Percentile(std::vector<double>& values, double p) {
    if (values.empty()) return 0;
    size_t at = static_cast<size_t>(p * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + static_cast<long>(at), values.end());
    return values[at];
}

}  // namespace

int main(int argc, char** argv) {
    std::string scenario = "detail", db, binary, serviceCpus = "0,1", loadCpus;
    int64_t connections = 256, seconds = 10, nodes = 1, threads = 0, serveSeconds = 0;
    Services::Cli::CommandLine line("webload", "[options]");
    line.AddText("--scenario", "NAME", "detail, upload or session", &scenario);
    line.AddInt("--connections", "keep-alive connections", 1, 4096, &connections);
    line.AddInt("--seconds", "length of the measured run", 1, 3600, &seconds);
    line.AddInt("--nodes", "web nodes over one database (PostgreSQL for more than one)", 1, 8,
                &nodes);
    line.AddInt("--threads", "threads of each node (default: one per core it is pinned to)", 0, 256,
                &threads);
    line.AddInt("--serve-seconds",
                "only start a node, print its address and a token, stop it after", 0, 3600,
                &serveSeconds);
    line.AddText("--db", "URL", "database of the nodes (default: SQLite in a temporary folder)",
                 &db);
    line.AddText("--web-binary", "PATH", "mirefall-web to start", &binary);
    line.AddText("--cpus", "LIST",
                 "cores of the first node, e.g. 0,1 (the next node takes the next ones)",
                 &serviceCpus);
    line.AddText("--load-cpus", "LIST", "cores of this driver", &loadCpus);
    auto outcome = line.Parse(argc, argv);
    if (outcome != Services::Cli::CommandLine::Outcome::Run)
        return outcome == Services::Cli::CommandLine::Outcome::Help ? 0 : 2;
    if (scenario != "detail" && scenario != "upload" && scenario != "session") {
        std::fprintf(stderr, "webload: unknown scenario '%s'\n", scenario.c_str());
        return 2;
    }
    // Found relative to the driver's own executable, so the current folder doesn't matter.
    if (binary.empty())
        binary =
            (fs::read_symlink("/proc/self/exe").parent_path() / "../../services/web/mirefall-web")
                .string();
    if (nodes > 1 && db.rfind("postgres", 0) != 0) {
        std::fprintf(stderr, "webload: several nodes need --db postgresql://...\n");
        return 2;
    }
    Harness harness;
    fs::path folder = fs::temp_directory_path() / ("webload-" + std::to_string(getpid()));
    fs::create_directories(folder);
    Auth::KeySet keys;
    keys.Add("load", harness.identityKey);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // a node is started with its path.
    std::ofstream(folder / "jwks.json") << keys.ToJson().dump();
    std::vector<int> cpus = ParseCpus(serviceCpus);
    std::vector<Node> started;
    for (int n = 0; n < nodes; ++n) {
        std::vector<int> nodeCpus;
        // Shifts the list by its own length per node: with "0,1" the first node gets cores 0 and
        // 1, the second 2 and 3.
        for (int cpu : cpus)
            nodeCpus.push_back(cpu + n * static_cast<int>(cpus.size()));
        // Nodes share the data folder, so they share the score key.
        Node node = StartNode(binary, (folder / "data").string(), db,
                              (folder / "jwks.json").string(), nodeCpus, static_cast<int>(threads));
        if (node.port == 0) {
            std::fprintf(stderr, "webload: %s did not start\n", binary.c_str());
            return 1;
        }
        started.push_back(node);
    }
    // Read only after the nodes have reported that they listen, since the driver does not write
    // this file itself.
    std::ifstream pem(folder / "data" / "score_key.pub.pem");
    std::stringstream pemText;
    pemText << pem.rdbuf();
    harness.scoreKey = Engine::RsaPublicKey::FromPem(pemText.str());
    // Done after the nodes are started, so they don't inherit the driver's cores, and before the
    // client threads exist, so those do.
    Pin(ParseCpus(loadCpus));
    if (serveSeconds > 0) {
        std::vector<double> unused;
        int registerErrors = 0;
        Services::Http::BlockingHttpClient client(started[0].port);
        Connection c{client, unused, registerErrors};
        Json served = {{"url", "http://127.0.0.1:" + std::to_string(started[0].port)},
                       {"token", Register(c, harness)},
                       {"seconds", serveSeconds}};
        std::printf("%s\n", served.dump().c_str());
        // Output to a pipe is buffered in blocks; without the flush a waiting script would get the
        // address only after the sleep.
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::seconds(serveSeconds));
        kill(started[0].pid, SIGTERM);
        waitpid(started[0].pid, nullptr, 0);
        std::error_code ec;
        fs::remove_all(folder, ec);
        return registerErrors == 0 ? 0 : 1;
    }

    // The start gate: clients prepare, count themselves in ready and spin on measuring, so the
    // measured run begins with all of them at once.
    std::atomic<bool> measuring{false}, done{false};
    std::atomic<int> ready{0};
    // Sized once up front, because the threads keep references into these vectors. Each thread
    // writes only its own slot, so no lock is needed, and main reads the slots after joining.
    std::vector<std::vector<double>> latencies(static_cast<size_t>(connections));
    std::vector<int> errors(static_cast<size_t>(connections), 0),
        units(static_cast<size_t>(connections), 0);
    std::vector<std::thread> clients;
    for (int i = 0; i < connections; ++i)
        clients.emplace_back([&, i] {
            auto index = static_cast<size_t>(i);
            std::vector<double> warmup;
            int warmupErrors = 0;
            // Connections are dealt out in turn: 256 over 2 nodes gives 128 each.
            Services::Http::BlockingHttpClient client(started[index % started.size()].port);
            Connection c{client, warmup, warmupErrors};
            // A session registers a new player every round, so it needs no player beforehand. The
            // setup requests of the other scenarios go to the warmup counters, which are never
            // reported.
            std::string token = scenario == "session" ? std::string() : Register(c, harness);
            if (!token.empty()) {
                // Past the tutorial, so bot matches are ordinary ones.
                PlayMatch(c, harness, token, "Tutorial match");
            }
            ++ready;
            while (!measuring)
                std::this_thread::yield();
            Connection measured{client, latencies[index], errors[index]};
            int round = 0;
            // The flag is checked between rounds only, so a match or session under way is played
            // to its end.
            while (!done) {
                if (scenario == "detail") {
                    measured.Post("/account_detail", {}, token);
                } else if (scenario == "upload") {
                    // Connection and round number together make the room name unique within the
                    // run, such as "r5-2".
                    PlayMatch(measured, harness, token,
                              "r" + std::to_string(i) + "-" + std::to_string(round));
                } else {
                    std::string fresh = Register(measured, harness);
                    measured.Post("/account_detail", {}, fresh);
                    measured.Post("/find_match", {}, fresh);
                    PlayMatch(measured, harness, fresh, "Tutorial match");
                    Services::Http::FormData slot;
                    slot.Add("at_slot", "0");
                    measured.Post("/unlock_chest", slot, fresh);
                    slot.Add("gem_deduct", "50");
                    // The rarer chests cost more gems than a new account holds: refused is fine.
                    measured.Post("/open_chest", slot, fresh, -1);
                }
                ++round;
                // A unit is one round: 1 request for "detail", 3 for "upload", 8 for "session".
                ++units[index];
            }
        });
    while (ready < connections)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Taken once the setup is over, so registration and tutorial matches don't count towards the
    // nodes' CPU use.
    std::vector<double> cpuBefore;
    for (const Node& node : started)
        cpuBefore.push_back(CpuSeconds(node.pid));
    auto start = Clock::now();
    measuring = true;
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    done = true;
    // The rates divide by the time really slept, which may be a little longer than asked.
    double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    Json cpuPercent = Json::array();
    // Share of one core, rounded to one decimal: 3.456 CPU seconds in 10 seconds give 34.6, and a
    // node busy on two cores can come near 200. Must be read while the nodes still run, as their
    // /proc entries vanish with them.
    for (size_t n = 0; n < started.size(); ++n)
        cpuPercent.push_back(
            std::round((CpuSeconds(started[n].pid) - cpuBefore[n]) / elapsed * 1000.0) / 10.0);
    // Clients are joined before the nodes are stopped, so their last rounds still get answers.
    for (auto& thread : clients)
        thread.join();
    for (const Node& node : started) {
        kill(node.pid, SIGTERM);
        waitpid(node.pid, nullptr, 0);
    }
    std::vector<double> all;
    int errorCount = 0, unitCount = 0;
    for (size_t i = 0; i < latencies.size(); ++i) {
        all.insert(all.end(), latencies[i].begin(), latencies[i].end());
        errorCount += errors[i];
        unitCount += units[i];
    }
    Json result = {{"scenario", scenario},
                   {"store", db.empty() ? "sqlite" : "postgresql"},
                   {"nodes", nodes},
                   {"connections", connections},
                   {"requests", all.size()},
                   {"requestsPerSecond", static_cast<double>(all.size()) / elapsed},
                   {"unitsPerSecond", static_cast<double>(unitCount) / elapsed},
                   {"p50ms", Percentile(all, 0.50)},
                   {"p99ms", Percentile(all, 0.99)},
                   {"errors", errorCount},
                   {"serviceCpuPercent", cpuPercent}};
    // Fairness: how many requests the least and the most served connection had answered.
    auto [fewest, most] =
        std::minmax_element(latencies.begin(), latencies.end(),
                            [](const auto& a, const auto& b) { return a.size() < b.size(); });
    // Both iterators are valid because --connections is at least 1.
    result["connectionRequestsMin"] = fewest->size();
    result["connectionRequestsMax"] = most->size();
    if (scenario == "session")
        result["sessionsPerMinute"] = static_cast<double>(unitCount) / elapsed * 60.0;
    std::printf("%s\n", result.dump().c_str());
    // With an error code, a failed clean-up neither throws nor changes the exit status, which
    // reports request errors only.
    std::error_code ec;
    fs::remove_all(folder, ec);
    return errorCount == 0 ? 0 : 1;
}
