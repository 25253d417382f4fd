#include "tests/services/store/TestPostgres.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <vector>

#include <libpq-fe.h>

extern char** environ;

namespace Services::Store::Testing {

namespace fs = std::filesystem;

namespace {

// Runs a program with its arguments (no shell), output to `log`; returns the exit status.
int Run(const std::vector<std::string>& argv, const std::string& log) {
    std::vector<char*> args;
    for (const auto& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid;
    int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int FreePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

std::string FindBinaries() {
    std::vector<fs::path> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec))
        if (fs::exists(entry.path() / "bin" / "initdb")) found.push_back(entry.path() / "bin");
    if (found.empty()) return {};
    std::sort(found.begin(), found.end());
    return found.back().string();
}

const char* kUser = "mirefall-test";
const char* kFolderPrefix = "mirefall-pg-";

// When a process started, in clock ticks since boot: with its pid it names one process, even
// after the pid is handed to another. Empty when it cannot be read.
std::string StartTimeOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t close = text.rfind(')');  // the name before it may hold spaces and parentheses
    if (close == std::string::npos) return {};
    std::istringstream fields(text.substr(close + 1));
    std::string field;
    // State is the third field of the line and the start time the twenty-second.
    for (int index = 3; index <= 22 && fields >> field; ++index)
        if (index == 22) return field;
    return {};
}

std::string OwnerText(pid_t pid) {
    return std::to_string(pid) + " " + StartTimeOf(pid);
}

// The owner written in the folder is still running.
bool OwnerAlive(const fs::path& folder) {
    std::ifstream in(folder / "owner");
    pid_t pid = 0;
    std::string started;
    // Without a readable owner (a folder being made, or one of a fixture that named none)
    // nothing says the server is abandoned.
    if (!(in >> pid >> started) || pid <= 0) return true;
    if (kill(pid, 0) != 0 && errno == ESRCH) return false;
    std::string now = StartTimeOf(pid);
    return now.empty() || now == started;
}

std::vector<std::string> AsTestUser(std::vector<std::string> command) {
    if (geteuid() == 0) command.insert(command.begin(), {"runuser", "-u", kUser, "--"});
    return command;
}

}  // namespace

TempFolder::TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "mirefall-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data())) _path = buffer.data();
}

TempFolder::~TempFolder() {
    std::error_code ec;
    if (!_path.empty()) fs::remove_all(_path, ec);
}

TestPostgres* TestPostgres::Shared(std::string& error) {
    static std::unique_ptr<TestPostgres> server;
    static std::string failure;
    static std::once_flag once;
    std::call_once(once, [] { server = StartIn(fs::temp_directory_path().string(), failure); });
    error = failure;
    return server.get();
}

std::unique_ptr<TestPostgres> TestPostgres::StartIn(const std::string& root, std::string& error) {
    ReapAbandoned(root);
    std::unique_ptr<TestPostgres> server(new TestPostgres());
    if (!server->Start(root, error)) return nullptr;
    return server;
}

int TestPostgres::ReapAbandoned(const std::string& root) {
    int reaped = 0;
    std::error_code ec;
    std::string binaries = FindBinaries();
    for (const auto& entry : fs::directory_iterator(root, ec)) {
        const fs::path& folder = entry.path();
        if (!folder.filename().string().starts_with(kFolderPrefix) || !entry.is_directory(ec) ||
            OwnerAlive(folder))
            continue;
        if (!binaries.empty() && fs::exists(folder / "data" / "postmaster.pid"))
            Run(AsTestUser({binaries + "/pg_ctl", "-D", (folder / "data").string(), "-m",
                            "immediate", "-w", "stop"}),
                "/dev/null");
        fs::remove_all(folder, ec);
        ++reaped;
    }
    return reaped;
}

TestPostgres::~TestPostgres() {
    Stop();
}

bool TestPostgres::Start(const std::string& root, std::string& error) {
    _binaries = FindBinaries();
    if (_binaries.empty()) {
        error = "PostgreSQL server binaries not installed (Debian package postgresql)";
        return false;
    }
    std::string pattern = (fs::path(root) / (std::string(kFolderPrefix) + "XXXXXX")).string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) {
        error = "cannot make a temporary folder";
        return false;
    }
    _folder = buffer.data();
    std::ofstream(_folder + "/owner") << OwnerText(getpid()) << "\n";
    std::vector<std::string> prefix;
    if (geteuid() == 0) {
        if (!getpwnam(kUser))
            Run({"useradd", "--system", "--no-create-home", "--shell", "/usr/sbin/nologin", kUser},
                _folder + "/setup.log");
        struct passwd* user = getpwnam(kUser);
        if (!user) {
            error = std::string("cannot create the user ") + kUser;
            return false;
        }
        if (chown(_folder.c_str(), user->pw_uid, user->pw_gid) != 0) {
            error = "cannot hand the folder to " + std::string(kUser);
            return false;
        }
        prefix = {"runuser", "-u", kUser, "--"};
    }
    std::string log = _folder + "/server.log";
    auto as = [&](std::vector<std::string> command) {
        command.insert(command.begin(), prefix.begin(), prefix.end());
        return command;
    };
    if (Run(as({_binaries + "/initdb", "-D", _folder + "/data", "-A", "trust", "-U", "postgres",
                "--no-sync", "-E", "UTF8", "--locale=C"}),
            log) != 0) {
        error = "initdb failed, see " + log;
        return false;
    }
    for (int attempt = 0; attempt < 5 && !_running; ++attempt) {
        _port = FreePort();
        std::string options =
            "-p " + std::to_string(_port) +
            " -c listen_addresses=127.0.0.1 -c unix_socket_directories=" + _folder +
            " -c fsync=off -c max_connections=200";
        if (Run(as({_binaries + "/pg_ctl", "-D", _folder + "/data", "-o", options, "-l",
                    _folder + "/postgres.log", "-w", "-t", "30", "start"}),
                _folder + "/ctl.log") == 0)
            _running = true;
    }
    if (!_running) error = "PostgreSQL did not start, see " + log;
    return _running;
}

void TestPostgres::Stop() {
    if (_running) {
        Run(AsTestUser(
                {_binaries + "/pg_ctl", "-D", _folder + "/data", "-m", "fast", "-w", "stop"}),
            _folder + "/ctl.log");
        _running = false;
    }
    std::error_code ec;
    if (!_folder.empty()) fs::remove_all(_folder, ec);
}

std::string TestPostgres::CreateDatabase(std::string& error) {
    std::string name = "test_" + std::to_string(getpid()) + "_" + std::to_string(++_databases);
    std::string admin = "postgresql://postgres@127.0.0.1:" + std::to_string(_port) + "/postgres";
    PGconn* connection = PQconnectdb(admin.c_str());
    if (PQstatus(connection) != CONNECTION_OK) {
        error = PQerrorMessage(connection);
        PQfinish(connection);
        return {};
    }
    // The name is made here from digits, never from outside input.
    PGresult* result = PQexec(connection, ("CREATE DATABASE " + name).c_str());
    bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    if (!ok) error = PQresultErrorMessage(result);
    PQclear(result);
    PQfinish(connection);
    if (!ok) return {};
    return "postgresql://postgres@127.0.0.1:" + std::to_string(_port) + "/" + name;
}

}  // namespace Services::Store::Testing
