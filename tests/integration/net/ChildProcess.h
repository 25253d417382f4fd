#pragma once
// Client and server processes for the tests that play across process boundaries.

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

extern char** environ;

namespace {

// A child process whose standard output (and, when asked, its errors) is read line by line;
// it is killed if still running when this goes.
class ChildProcess {
  public:
    explicit ChildProcess(std::vector<std::string> args, bool withErrors = false) {
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        if (withErrors) posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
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
    ~ChildProcess() {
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
    // As a crash or an operator's kill -9 would: nobody is told.
    void Kill() {
        if (_pid > 0 && !_reaped) kill(_pid, SIGKILL);
    }

  private:
    pid_t _pid = -1;
    int _out = -1;
    bool _reaped = false;
    std::string _buffer;
};

// Reads the room server's first line: "127.0.0.1:PORT" of the port it picked, or
// empty (with what it said instead in *said).
inline std::string ListeningAddress(ChildProcess& server, std::string* said = nullptr) {
    std::string ready = server.ReadLine(10.0);
    if (said) *said = ready;
    std::smatch m;
    if (!std::regex_search(ready, m, std::regex("listening on 127\\.0\\.0\\.1:([0-9]+)")))
        return {};
    return "127.0.0.1:" + std::string(m[1]);
}

// Reads lines until one matches (the log may come first), or empty when the output ends or
// the time is up.
inline std::string LineMatching(ChildProcess& child, const std::string& pattern, double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::regex re(pattern);
    while (true) {
        double left =
            std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) return {};
        std::string line = child.ReadLine(left);
        if (line.empty()) return {};
        if (std::regex_search(line, re)) return line;
    }
}

}  // namespace
