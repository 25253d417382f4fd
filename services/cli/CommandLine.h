#pragma once
// The one command-line parser of the server programs: options are declared with their help
// text and a target to fill, values are checked as they are read (ports, counts in a range),
// and every mistake gets one clear line naming the option. Words that are not options are
// kept in order, for subcommands.

#include <csignal>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Services::Cli {

class CommandLine {
  public:
    enum class Outcome { Run, Help, Error };

    CommandLine(std::string program, std::string usageLine);

    void AddText(std::string name, std::string valueName, std::string help, std::string* target);
    void AddPort(std::string name, std::string help, uint16_t* target);
    void AddInt(std::string name, std::string help, int64_t min, int64_t max, int64_t* target);
    void AddFlag(std::string name, std::string help, bool* target);

    // Prints the help on --help and the error on a mistake (to stderr).
    Outcome Parse(int argc, const char* const* argv);
    const std::vector<std::string>& words() const { return _words; }
    const std::string& error() const { return _error; }
    std::string Help() const;

    static std::optional<uint16_t> ParsePort(std::string_view text);
    static std::optional<int64_t> ParseInt(std::string_view text, int64_t min, int64_t max);
    // SIGINT and SIGTERM set the returned flag instead of ending the process.
    static volatile std::sig_atomic_t& InstallStopSignals();

  private:
    struct Option {
        std::string name;
        std::string valueName;  // empty for a flag
        std::string help;
        std::function<bool(std::string_view)> apply;
    };
    std::string _program;
    std::string _usageLine;
    std::vector<Option> _options;
    std::vector<std::string> _words;
    std::string _error;
};

}  // namespace Services::Cli
