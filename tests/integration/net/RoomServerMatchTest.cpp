// The room server and two headless clients as separate processes on loopback: the server
// picks a free port, one client creates a room, the other joins it by the name the first one
// printed, and they play a whole (short) match on the real clock.

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

extern char** environ;

namespace {

// A child process whose standard output is read line by line.
class Child {
  public:
    explicit Child(std::vector<std::string> args) {
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) _pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        _out = fds[0];
    }
    ~Child() {
        if (_pid > 0 && !_reaped) {
            kill(_pid, SIGKILL);
            waitpid(_pid, nullptr, 0);
        }
        if (_out >= 0) close(_out);
    }
    bool Started() const { return _pid > 0; }

    // The next line, or empty once the output ends or the time is up.
    std::string ReadLine(double seconds) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (true) {
            size_t nl = _buffer.find('\n');
            if (nl != std::string::npos) {
                std::string line = _buffer.substr(0, nl);
                _buffer.erase(0, nl + 1);
                return line;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return {};
            pollfd p{_out, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return {};
            char chunk[4096];
            ssize_t n = read(_out, chunk, sizeof chunk);
            if (n <= 0) return {};
            _buffer.append(chunk, static_cast<size_t>(n));
        }
    }
    // The exit status once the process has ended (-1 on a signal or failure).
    int Wait() {
        int status = 0;
        if (_pid <= 0 || waitpid(_pid, &status, 0) != _pid) return -1;
        _reaped = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void Stop() {
        if (_pid > 0 && !_reaped) kill(_pid, SIGTERM);
    }

  private:
    pid_t _pid = -1;
    int _out = -1;
    bool _reaped = false;
    std::string _buffer;
};

int Field(const std::string& json, const std::string& group, const std::string& key) {
    std::smatch m;
    std::regex re("\"" + group + "\": \\{[^}]*\"" + key + "\": (-?[0-9]+)");
    return std::regex_search(json, m, re) ? std::stoi(m[1]) : -1000;
}

std::string Text(const std::string& json, const std::string& key) {
    std::smatch m;
    std::regex re("\"" + key + "\": \"([^\"]*)\"");
    return std::regex_search(json, m, re) ? std::string(m[1]) : std::string();
}

TEST(RoomServerMatchTest, TwoHeadlessClientsCreateJoinByNameAndPlayAWholeMatch) {
    Child server({MIREFALL_ROOMS_EXE, "--port", "0"});
    ASSERT_TRUE(server.Started());
    std::string ready = server.ReadLine(10.0);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(ready, m, std::regex("listening on 127\\.0\\.0\\.1:([0-9]+)")))
        << ready;
    std::string address = "127.0.0.1:" + std::string(m[1]);

    const std::string matchSeconds = "12";
    Child creator({MIREFALL_CLIENT_EXE, "--headless", "--autoplay", "--room-server", address,
                   "--create", "--name", "ana", "--seed", "5", "--match-seconds", matchSeconds,
                   "--wait", "20"});
    ASSERT_TRUE(creator.Started());
    std::string roomLine = creator.ReadLine(20.0);
    std::string room = Text(roomLine, "room");
    ASSERT_FALSE(room.empty()) << roomLine;

    Child joiner({MIREFALL_CLIENT_EXE, "--headless", "--autoplay", "--room-server", address,
                  "--join", room, "--name", "bo", "--seed", "6", "--match-seconds", matchSeconds,
                  "--wait", "20"});
    ASSERT_TRUE(joiner.Started());
    std::string a = creator.ReadLine(90.0);
    std::string b = joiner.ReadLine(90.0);
    EXPECT_EQ(creator.Wait(), 0);
    EXPECT_EQ(joiner.Wait(), 0);
    server.Stop();
    EXPECT_EQ(server.Wait(), 0);

    SCOPED_TRACE(a);
    SCOPED_TRACE(b);
    for (const std::string* r : {&a, &b}) {
        std::string cause = Text(*r, "endCause");
        EXPECT_TRUE(cause == "time" || cause == "hit points") << cause;
    }
    // Each client's view of both hit points agrees with the other's.
    EXPECT_EQ(Field(a, "hp", "local"), Field(b, "hp", "opponent"));
    EXPECT_EQ(Field(a, "hp", "opponent"), Field(b, "hp", "local"));
    EXPECT_GE(Field(a, "hp", "local"), 0);
    EXPECT_GT(Field(a, "kills", "local") + Field(b, "kills", "local"), 0);
}

}  // namespace
