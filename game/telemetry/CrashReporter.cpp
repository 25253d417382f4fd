/*
 * Keeps a JSON header of player, version, device, metadata and actions rendered in memory, so that
 * a fatal signal can put it on disk with the signal number and a stack trace. Install sets the
 * path and facts, hooks the change callbacks to Refresh, renders once and only then installs the
 * handler, which depends on all of these. Refresh and OnFatalSignal share two buffers through an
 * atomic index. Pending lists the written files and Read takes them apart, so the line order in
 * the handler and in Read must change together.
 */
#include "game/telemetry/CrashReporter.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <boost/stacktrace.hpp>
#include <cstring>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "engine/core/Log.h"
#include "game/telemetry/CorvaneLogManager.h"
#include "game/telemetry/CrashReportMetadata.h"

namespace Corvane::Logging {

namespace {

constexpr size_t kHeaderBytes = 48 * 1024;
constexpr size_t kAltStackBytes = 256 * 1024;
constexpr std::array<int, 5> kSignals = {SIGABRT, SIGSEGV, SIGBUS, SIGILL, SIGFPE};

// Two header buffers: the handler reads the one `g_current` names while the main loop writes
// the other.
char g_headers[2][kHeaderBytes];
size_t g_headerLengths[2] = {0, 0};
std::atomic<int> g_current{0};
char g_path[4096];
std::atomic<bool> g_installed{false};
struct sigaction g_previous[kSignals.size()];
CrashReporter::Facts g_facts;
// The kernel keeps a pointer into this storage once it is registered, so it must not be resized or
// freed while the handlers are installed.
std::vector<char> g_altStack;

// A single write may take fewer bytes than asked, so this loops over the rest; an error or a zero
// result gives up quietly, since the handler has nobody to report to.
void WriteAll(int fd, const char* data, size_t length) {
    while (length > 0) {
        ssize_t n = write(fd, data, length);
        if (n <= 0) return;
        data += n;
        length -= static_cast<size_t>(n);
    }
}

void WriteText(int fd, const char* text) {
    WriteAll(fd, text, std::strlen(text));
}

// Builds the digits backwards in a local buffer because the printf family is not
// async-signal-safe. For 11 it fills index 14, then 13, and writes from 13; the loop stops at
// index 1 so that a minus sign still fits.
void WriteNumber(int fd, int value) {
    char digits[16];
    int i = 15;
    digits[i] = '\0';
    bool negative = value < 0;
    unsigned v = negative ? static_cast<unsigned>(-value) : static_cast<unsigned>(value);
    do {
        digits[--i] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v && i > 1);
    if (negative) digits[--i] = '-';
    WriteText(fd, digits + i);
}

void OnFatalSignal(int signal, siginfo_t*, void*) {
    int fd = open(g_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        const int current = g_current.load();
        WriteText(fd, CrashReporter::Magic);
        WriteText(fd, "\n");
        WriteAll(fd, g_headers[current], g_headerLengths[current]);
        WriteText(fd, "\nsignal ");
        WriteNumber(fd, signal);
        WriteText(fd, "\n");
        // Symbolising may need the allocator; should that hang, the alarm ends the process
        // with what is already written.
        alarm(5);
        std::string trace = boost::stacktrace::to_string(boost::stacktrace::stacktrace());
        WriteAll(fd, trace.data(), trace.size());
        close(fd);
    }
    // SA_RESETHAND has put the default action back; the pending signal ends the process once
    // the handler returns.
    raise(signal);
}

}  // namespace

void CrashReporter::Refresh() {
    nlohmann::json header = {{"player", CrashReportMetadata::Get("user_nickname")},
                             {"version", g_facts.version},
                             {"device", g_facts.device},
                             {"metadata", CrashReportMetadata::All()}};
    std::string actions = CorvaneLogManager::Instance()->GetJSONLog();
    header["actions"] =
        actions.empty() ? nlohmann::json::array() : nlohmann::json::parse(actions, nullptr, false);
    // Without indentation the dump is a single line, as Read needs, with line breaks inside
    // strings escaped; bytes that are not UTF-8 are replaced instead of throwing.
    std::string text = header.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (text.size() >= kHeaderBytes) {
        header["actions"] = nlohmann::json::array();
        text = header.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    // An empty object still parses in Read, which then leaves the header's fields blank and keeps
    // the signal and stack.
    if (text.size() >= kHeaderBytes) text = "{}";
    const int next = 1 - g_current.load();
    std::memcpy(g_headers[next], text.data(), text.size());
    g_headerLengths[next] = text.size();
    // Published only after the bytes and the length are in place; a signal during the copy still
    // finds the previous complete header.
    g_current.store(next);
}

bool CrashReporter::Install(const std::filesystem::path& folder, const Facts& facts) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        Engine::Log::Warning("Crash reports: cannot use the folder " + folder.string() + ": " +
                             ec.message());
        return false;
    }
    const std::string path = (folder / ("crash-" + std::to_string(std::time(nullptr)) + "-" +
                                        std::to_string(getpid()) + ".txt"))
                                 .string();
    if (path.size() >= sizeof g_path) return false;
    std::memcpy(g_path, path.c_str(), path.size() + 1);
    g_facts = facts;
    CorvaneLogManager::Instance()->onChanged = [] { CrashReporter::Refresh(); };
    CrashReportMetadata::SetListener([] { CrashReporter::Refresh(); });
    Refresh();
    // A second pass through sigaction would record OnFatalSignal itself as the previous handler,
    // and Uninstall could no longer bring back the real one.
    if (g_installed.exchange(true)) return true;
    // Warm the unwinder up now: its first use loads libraries, which a handler must not do.
    (void)boost::stacktrace::stacktrace();
    g_altStack.resize(kAltStackBytes);
    stack_t alt{};
    alt.ss_sp = g_altStack.data();
    alt.ss_size = g_altStack.size();
    // After a stack overflow the normal stack has no room for a handler, so SA_ONSTACK moves it
    // here; sigaltstack applies to the calling thread.
    sigaltstack(&alt, nullptr);
    struct sigaction action {};
    action.sa_sigaction = OnFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < kSignals.size(); ++i)
        sigaction(kSignals[i], &action, &g_previous[i]);
    return true;
}

void CrashReporter::Uninstall() {
    if (!g_installed.exchange(false)) return;
    for (size_t i = 0; i < kSignals.size(); ++i)
        sigaction(kSignals[i], &g_previous[i], nullptr);
    CorvaneLogManager::Instance()->onChanged = nullptr;
    CrashReportMetadata::SetListener(nullptr);
}

std::vector<std::filesystem::path> CrashReporter::Pending(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file(ec) && name.rfind("crash-", 0) == 0 &&
            entry.path().extension() == ".txt")
            files.push_back(entry.path());
    }
    // The names start with the time in seconds, so with equal digit counts the oldest report comes
    // first: crash-200-41.txt before crash-300-7.txt.
    std::sort(files.begin(), files.end());
    return files;
}

std::optional<CrashReporter::Report> CrashReporter::Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string magic, headerLine, signalLine;
    if (!in || !std::getline(in, magic) || magic != Magic || !std::getline(in, headerLine))
        return std::nullopt;
    auto header = nlohmann::json::parse(headerLine, nullptr, false);
    if (!header.is_object()) return std::nullopt;
    Report report;
    report.file = file;
    report.player = header.value("player", "");
    report.version = header.value("version", "");
    report.device = header.value("device", "");
    report.metadata = header.value("metadata", nlohmann::json::object()).dump();
    auto actions = header.value("actions", nlohmann::json::array());
    report.actions = actions.empty() ? "" : actions.dump();
    // For "signal 11" the number starts at offset 7. A report cut off right after its header keeps
    // signal 0 and an empty stack.
    if (std::getline(in, signalLine) && signalLine.rfind("signal ", 0) == 0)
        report.signal = std::atoi(signalLine.c_str() + 7);
    std::stringstream rest;
    rest << in.rdbuf();
    report.stack = rest.str();
    return report;
}

}  // namespace Corvane::Logging
