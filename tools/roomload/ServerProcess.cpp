/*
 * Runs a program as a child process, learns its ports from what it prints, reads its CPU time and
 * memory from /proc and ends it with a signal. Start forks, points the child's stdout at a pipe
 * and blocks until the first line arrives. The pid it stores is what the other methods act on:
 * Stop and Kill signal it, wait for the child and set it back to -1, after which Usage gives
 * zeros. Samples must therefore be taken before the process is ended.
 */
#include "tools/roomload/ServerProcess.h"

#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace RoomLoad {

ServerProcess::~ServerProcess() {
    Stop();
}

bool ServerProcess::Start(const std::string& executable, const std::vector<std::string>& args,
                          int cpu, std::string& error) {
    int fds[2];
    if (pipe(fds) != 0) {
        error = "pipe failed";
        return false;
    }
    pid_t parent = getpid();
    _pid = fork();
    if (_pid < 0) {
        error = "fork failed";
        return false;
    }
    if (_pid == 0) {
        // A driver that dies or is killed leaves no server behind.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The death signal covers only a parent that dies after prctl. If the driver died between
        // fork and here, the child already has another parent and must leave by itself.
        if (getppid() != parent) _exit(1);
        if (cpu >= 0) {
            cpu_set_t set;
            CPU_ZERO(&set);
            CPU_SET(cpu, &set);
            sched_setaffinity(0, sizeof set, &set);
        }
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        std::vector<char*> argv{const_cast<char*>(executable.c_str())};
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(executable.c_str(), argv.data());
        _exit(127);
    }
    // While the parent held a write end, fgets would wait forever on a child that exits without
    // printing.
    close(fds[1]);
    FILE* out = fdopen(fds[0], "r");
    char line[512] = {};
    bool got = out && std::fgets(line, sizeof(line), out);
    // The server's stdout is not read further; keep the pipe open so it can still write.
    unsigned port = 0;
    const char* at = got ? std::strrchr(line, ':') : nullptr;
    if (!at || std::sscanf(at + 1, "%u", &port) != 1 || port == 0 || port > 65535) {
        error = "the server did not report its port (" + executable + ")";
        Stop();
        return false;
    }
    _ports = {static_cast<uint16_t>(port)};
    // A server on several ports lists them all on its second line.
    bool several = false;
    // A server given "--hosts" "1", or no such option, may print no second line, and waiting for
    // one could block.
    for (size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--hosts" && args[i + 1] != "1") several = true;
    if (several && std::fgets(line, sizeof(line), out)) {
        _ports.clear();
        std::istringstream list(std::strchr(line, ':') ? std::strchr(line, ':') + 1 : line);
        unsigned p = 0;
        while (list >> p)
            if (p > 0 && p <= 65535) _ports.push_back(static_cast<uint16_t>(p));
    }
    return true;
}

ProcessUsage ServerProcess::Usage() const {
    ProcessUsage usage;
    if (_pid <= 0) return usage;
    std::ifstream stat("/proc/" + std::to_string(_pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    // Fields after the command name, which sits in parentheses and may hold spaces.
    auto close = text.rfind(')');
    if (close != std::string::npos) {
        std::istringstream rest(text.substr(close + 2));
        std::vector<std::string> fields;
        std::string f;
        while (rest >> f)
            fields.push_back(f);
        // utime and stime are fields 14 and 15 of the whole line, 12 and 13 here (1-based).
        if (fields.size() > 13) {
            // The kernel counts in clock ticks: at 100 ticks per second, 250 user and 50 system
            // ticks give 3.0 s.
            double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
            usage.cpuSeconds = (std::stod(fields[11]) + std::stod(fields[12])) / ticks;
        }
    }
    std::ifstream status("/proc/" + std::to_string(_pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) usage.rssKiB = std::stoll(line.substr(6));
        if (line.rfind("VmHWM:", 0) == 0) usage.peakRssKiB = std::stoll(line.substr(6));
    }
    return usage;
}

void ServerProcess::Kill() {
    // The guard matters beyond saving work: kill with pid -1 would signal every process this user
    // may signal.
    if (_pid <= 0) return;
    kill(_pid, SIGKILL);
    waitpid(_pid, nullptr, 0);
    _pid = -1;
}

int ServerProcess::Stop() {
    if (_pid <= 0) return -1;
    kill(_pid, SIGTERM);
    int status = 0;
    waitpid(_pid, &status, 0);
    _pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace RoomLoad
