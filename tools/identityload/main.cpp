// identityload: starts mirefall-identity pinned to two cores (or loads a running one), then
// drives it from many keep-alive connections: anonymous sign-ups first, then token refreshes
// with the refresh tokens those sign-ups gave, each refresh using the token the last returned.
// Prints one JSON line per phase: operations per second and latency percentiles.

#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <curl/curl.h>
#include <nlohmann/json.hpp>

// Handed to posix_spawnp so that the service starts with this process's environment.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;

struct Options {
    std::string connect;  // HOST:PORT of a running service
    std::string cores = "0,1";
    int connections = 32;
    double seconds = 5.0;
    std::string store = "sqlite";  // or "memory"
};

// libcurl may deliver one body in several pieces, so each is appended. Returning anything but the
// full byte count would make it abort the transfer.
size_t Append(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

// Keeps one curl handle for all its posts, which lets libcurl reuse the open connection. A handle
// must not be used by two threads at once, so every thread in Run makes its own. The handle also
// holds the address of _body, so an object must stay where it was built.
class Connection {
  public:
    Connection() : _curl(curl_easy_init()) {
        // Keeps libcurl from using signals for its timeouts, which does not go together with many
        // threads.
        curl_easy_setopt(_curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(_curl, CURLOPT_TIMEOUT, 10L);
        curl_easy_setopt(_curl, CURLOPT_WRITEFUNCTION, Append);
        curl_easy_setopt(_curl, CURLOPT_WRITEDATA, &_body);
    }
    ~Connection() { curl_easy_cleanup(_curl); }

    // Status code, 0 for no answer.
    long Post(const std::string& url, const std::string& body, const char* type, Json& answer) {
        // Append only adds, so the previous answer has to go first.
        _body.clear();
        curl_slist* headers = curl_slist_append(nullptr, type);
        curl_easy_setopt(_curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(_curl, CURLOPT_HTTPHEADER, headers);
        // libcurl keeps the pointer and does not copy the text; body must last until the transfer
        // is over.
        curl_easy_setopt(_curl, CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(_curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
        long status = 0;
        if (curl_easy_perform(_curl) == CURLE_OK)
            curl_easy_getinfo(_curl, CURLINFO_RESPONSE_CODE, &status);
        // The handle reads the list during the transfer, so it is freed afterwards. The next call
        // sets a new one before it performs.
        curl_slist_free_all(headers);
        // With exceptions turned off, an empty or malformed body gives a discarded value instead
        // of throwing.
        answer = Json::parse(_body, nullptr, false);
        return status;
    }

  private:
    CURL* _curl;
    std::string _body;
};

struct Phase {
    uint64_t done = 0, failed = 0;
    std::vector<double> latencies;  // ms
    double seconds = 0;
    double serviceCpu = -1;  // CPU seconds the service spent, when it is our child
};

// User plus system CPU seconds of a process so far.
double CpuSeconds(pid_t pid) {
    // There is no child when a running service was named; -1 stands for unknown throughout.
    if (pid <= 0) return -1;
    FILE* file = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (!file) return -1;
    char buffer[4096];
    size_t got = std::fread(buffer, 1, sizeof(buffer) - 1, file);
    std::fclose(file);
    buffer[got] = 0;
    // The process name stands in parentheses and may itself hold spaces or parentheses, so the
    // fields are counted from the last one.
    const char* rest = std::strrchr(buffer, ')');
    if (!rest) return -1;
    unsigned long user = 0, system = 0;
    // Fields after the name: state is 3rd, utime 14th, stime 15th.
    if (std::sscanf(rest + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user,
                    &system) != 2)
        return -1;
    // The kernel counts in clock ticks: at 100 per second, 250 ticks are 2.5 seconds.
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

Json Report(const char* name, Phase& phase) {
    // Sorts the caller's latencies in place, since the percentiles below are read by position.
    std::sort(phase.latencies.begin(), phase.latencies.end());
    auto at = [&](double q) {
        if (phase.latencies.empty()) return 0.0;
        // The position is cut to a whole number and held to the last element: with 50 latencies
        // p99 falls at 49.5 and so reads index 49.
        return phase.latencies[std::min(
            phase.latencies.size() - 1,
            static_cast<size_t>(q * static_cast<double>(phase.latencies.size())))];
    };
    Json report = {{"phase", name},
                   {"operations", phase.done},
                   {"failed", phase.failed},
                   {"perSecond", std::round(static_cast<double>(phase.done) / phase.seconds)},
                   {"p50ms", std::round(at(0.50) * 100) / 100},
                   {"p99ms", std::round(at(0.99) * 100) / 100}};
    // Leaves the CPU figures out when the time is unknown (-1) or zero, which could not be divided
    // by. As an example, 10000 operations on 5 CPU seconds give 4000 for perTwoCoreSecond.
    if (phase.serviceCpu > 0) {
        report["serviceCpuSeconds"] = std::round(phase.serviceCpu * 100) / 100;
        // What two cores of the service's own would do, whatever else the machine runs.
        report["perTwoCoreSecond"] =
            std::round(2.0 * static_cast<double>(phase.done) / phase.serviceCpu);
    }
    return report;
}

// Runs `work` on every connection until the time is up; work returns false on a failure.
template <typename Work>
Phase Run(int connections, double seconds, Work work) {
    // Sized before the threads start, so their references stay valid, and each thread writes its
    // own element without a lock.
    std::vector<Phase> parts(static_cast<size_t>(connections));
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    auto start = Clock::now();
    for (int i = 0; i < connections; ++i)
        threads.emplace_back([&, i] {
            Connection connection;
            Phase& mine = parts[static_cast<size_t>(i)];
            // The flag is looked at between operations, so one already begun is finished and
            // counted.
            while (!stop) {
                auto t0 = Clock::now();
                bool ok = work(i, connection);
                double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
                if (ok) {
                    ++mine.done;
                    // Failures add no latency, so the percentiles describe successful operations
                    // alone.
                    mine.latencies.push_back(ms);
                } else {
                    ++mine.failed;
                }
            }
        });
    std::this_thread::sleep_until(start + std::chrono::duration<double>(seconds));
    stop = true;
    for (auto& t : threads)
        t.join();
    Phase total;
    // Taken after the joins, so the time covers the last operations, which are counted too.
    total.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (auto& p : parts) {
        total.done += p.done;
        total.failed += p.failed;
        total.latencies.insert(total.latencies.end(), p.latencies.begin(), p.latencies.end());
    }
    return total;
}

// The service as a child pinned with taskset; its first line names the port.
struct Service {
    pid_t pid = -1;
    std::string address;
    std::string folder;

    bool Start(const Options& options) {
        // Named after this process, so that runs side by side do not share a folder.
        folder =
            (std::filesystem::temp_directory_path() / ("identityload-" + std::to_string(getpid())))
                .string();
        std::filesystem::create_directories(folder);
        int out[2];
        if (pipe(out) != 0) return false;
        // Port 0 leaves the choice of a free port to the system, which is why the address is read
        // from the service's first line.
        std::vector<std::string> args = {"taskset",
                                         "-c",
                                         options.cores,
                                         MIREFALL_IDENTITY_BINARY,
                                         "--port",
                                         "0",
                                         "--quiet",
                                         "--signups-per-minute",
                                         "0",
                                         "--threads",
                                         "4"};
        if (options.store == "sqlite") {
            args.push_back("--data");
            args.push_back(folder);
        }
        // Points into the strings of args, which must not change until the spawn is done.
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        // taskset replaces itself with the service, so pid is the service's own for reading CPU
        // time and for stopping it.
        int failed = posix_spawnp(&pid, "taskset", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // With this end left open here, the read below would never see the end of the pipe if the
        // child died before printing a line.
        close(out[1]);
        if (failed != 0) return false;
        std::string line;
        char c;
        while (read(out[0], &c, 1) == 1 && c != '\n')
            line += c;
        close(out[0]);
        const std::string prefix = "identity listening on ";
        // pid stays set on this path, so the destructor still stops the child.
        if (!line.starts_with(prefix)) return false;
        address = line.substr(prefix.size());
        return true;
    }
    ~Service() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            int status = 0;
            // The folder goes after the service has ended, so nothing is writing to it any more.
            waitpid(pid, &status, 0);
        }
        if (!folder.empty()) std::filesystem::remove_all(folder);
    }
};

}  // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // An option that needs a value but comes last falls through to the usage text.
        bool more = i + 1 < argc;
        if (arg == "--connect" && more)
            options.connect = argv[++i];
        else if (arg == "--cores" && more)
            options.cores = argv[++i];
        else if (arg == "--connections" && more)
            options.connections = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--seconds" && more)
            options.seconds = std::max(0.5, std::atof(argv[++i]));
        else if (arg == "--store" && more)
            options.store = argv[++i];
        else {
            std::fprintf(
                stderr,
                "usage: identityload [--connect HOST:PORT] [--cores 0,1] [--connections N]\n"
                "                    [--seconds S] [--store sqlite|memory]\n");
            return 2;
        }
    }
    // Done before any thread exists, as libcurl's global setup asks for.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    Service service;
    std::string address = options.connect;
    if (address.empty()) {
        if (!service.Start(options)) {
            std::fprintf(stderr, "identityload: the identity service did not start\n");
            return 1;
        }
        address = service.address;
        // The load comes from the other cores.
        cpu_set_t set;
        CPU_ZERO(&set);
        unsigned cores = std::thread::hardware_concurrency();
        for (unsigned c = 2; c < cores; ++c)
            CPU_SET(c, &set);
        // Threads started later inherit this mask. With two cores or fewer it would be empty,
        // which the kernel refuses, so the load then shares the cores.
        if (cores > 2) sched_setaffinity(0, sizeof(set), &set);
    }
    std::string base = "http://" + address;

    // One list per connection, sized up front; each thread touches its own, so no lock is needed.
    std::vector<std::vector<std::string>> refresh(static_cast<size_t>(options.connections));
    double cpu0 = CpuSeconds(service.pid);
    Phase signUps = Run(options.connections, options.seconds, [&](int i, Connection& c) {
        Json answer;
        if (c.Post(base + "/v1/accounts:signUp", "{}", "Content-Type: application/json", answer) !=
            200)
            return false;
        // Holds at most 64 tokens per connection; later sign-ups still count as operations.
        if (refresh[static_cast<size_t>(i)].size() < 64)
            refresh[static_cast<size_t>(i)].push_back(answer.value("refreshToken", ""));
        return true;
    });
    double cpu1 = CpuSeconds(service.pid);
    if (cpu0 >= 0 && cpu1 >= 0) signUps.serviceCpu = cpu1 - cpu0;
    std::printf("%s\n", Report("signUp", signUps).dump().c_str());

    std::vector<size_t> next(static_cast<size_t>(options.connections), 0);
    Phase refreshes = Run(options.connections, options.seconds, [&](int i, Connection& c) {
        auto& tokens = refresh[static_cast<size_t>(i)];
        if (tokens.empty()) return false;
        // Goes round the connection's tokens in turn (with three: 0, 1, 2, 0). It is a reference,
        // so the token from the answer takes the place of the one just used.
        std::string& token = tokens[next[static_cast<size_t>(i)]++ % tokens.size()];
        Json answer;
        std::string body = "grant_type=refresh_token&refresh_token=" + token;
        if (c.Post(base + "/v1/token", body, "Content-Type: application/x-www-form-urlencoded",
                   answer) != 200)
            return false;
        token = answer.value("refresh_token", "");
        return true;
    });
    // The reading between the phases ends the first and begins the second, so neither is charged
    // for the other.
    double cpu2 = CpuSeconds(service.pid);
    if (cpu1 >= 0 && cpu2 >= 0) refreshes.serviceCpu = cpu2 - cpu1;
    std::printf("%s\n", Report("refresh", refreshes).dump().c_str());
    std::fflush(stdout);
    curl_global_cleanup();
    // The exit code is 1 as soon as one operation failed in either phase.
    return signUps.failed + refreshes.failed == 0 ? 0 : 1;
}
