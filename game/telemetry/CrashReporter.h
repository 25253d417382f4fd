#pragma once
// Writes a crash report when the game dies of a fatal signal (abort, segmentation fault, bus
// error, illegal instruction, arithmetic fault): the stack trace, the action log and the crash
// metadata (player, version, device) go to a file in the given folder, for the next start to
// send. The report's header is rendered ahead of time, whenever the action log or the metadata
// change, so the handler itself mostly copies bytes; the symbolised stack trace is taken last,
// under an alarm, so a crash inside the allocator still leaves the rest of the report. After
// writing, the signal takes its ordinary course.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Corvane::Logging {

class CrashReporter {
  public:
    static constexpr const char* FolderName = "crash_reports";
    static constexpr const char* Magic = "MIREFALL-CRASH 1";

    struct Facts {
        std::string version;
        std::string device;
    };
    // One report read back from its file.
    struct Report {
        std::filesystem::path file;
        std::string player;
        std::string version;
        std::string device;
        std::string metadata;  // JSON object
        std::string actions;   // the action log as JSON, "" when empty
        int signal = 0;
        std::string stack;
    };

    // Installs the handlers (once per process; later calls move the folder and the facts).
    static bool Install(const std::filesystem::path& folder, const Facts& facts);
    // Puts the previous handlers back.
    static void Uninstall();
    // Renders the header again from the action log and the metadata.
    static void Refresh();

    static std::vector<std::filesystem::path> Pending(const std::filesystem::path& folder);
    static std::optional<Report> Read(const std::filesystem::path& file);
};

}  // namespace Corvane::Logging
