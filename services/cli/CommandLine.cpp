/*
 * Turns argv into typed targets: the Add methods record each option with a closure that checks and
 * stores its value, and Parse walks the arguments, finds the option and runs that closure. Option
 * names are stored with their dashes, since Parse compares them with the raw argument. The targets
 * are plain pointers, so they must stay alive until Parse has returned. The stop flag is separate
 * from parsing and shared by the whole process.
 */
#include "services/cli/CommandLine.h"

#include <charconv>
#include <cstdio>

namespace Services::Cli {

namespace {

// This type may be written from a signal handler, and volatile makes a polling loop read it afresh
// each time.
volatile std::sig_atomic_t stopRequested = 0;

void OnStopSignal(int) {
    stopRequested = 1;
}

}  // namespace

CommandLine::CommandLine(std::string program, std::string usageLine)
    : _program(std::move(program)), _usageLine(std::move(usageLine)) {}

std::optional<int64_t> CommandLine::ParseInt(std::string_view text, int64_t min, int64_t max) {
    int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing text: "80x" stops at "x" and gives nothing, as does a number
    // too large for int64_t.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < min ||
        value > max)
        return std::nullopt;
    return value;
}

std::optional<uint16_t> CommandLine::ParsePort(std::string_view text) {
    // This range makes the cast below lossless; 0 passes, 65536 does not.
    auto value = ParseInt(text, 0, 65535);
    if (!value) return std::nullopt;
    return static_cast<uint16_t>(*value);
}

void CommandLine::AddText(std::string name, std::string valueName, std::string help,
                          std::string* target) {
    _options.push_back(
        {std::move(name), std::move(valueName), std::move(help), [target](std::string_view value) {
             *target = std::string(value);
             return true;
         }});
}

void CommandLine::AddPort(std::string name, std::string help, uint16_t* target) {
    _options.push_back({std::move(name), "PORT", std::move(help), [target](std::string_view value) {
                            auto port = ParsePort(value);
                            // A refused value leaves the target untouched, so a default set
                            // beforehand survives.
                            if (port) *target = *port;
                            return port.has_value();
                        }});
}

void CommandLine::AddInt(std::string name, std::string help, int64_t min, int64_t max,
                         int64_t* target) {
    _options.push_back(
        {std::move(name), "N",
         std::move(help) + " (" + std::to_string(min) + " to " + std::to_string(max) + ")",
         [target, min, max](std::string_view value) {
             auto number = ParseInt(value, min, max);
             if (number) *target = *number;
             return number.has_value();
         }});
}

void CommandLine::AddFlag(std::string name, std::string help, bool* target) {
    // The empty value name is what tells Parse that this option takes no value.
    _options.push_back({std::move(name), "", std::move(help), [target](std::string_view) {
                            *target = true;
                            return true;
                        }});
}

std::string CommandLine::Help() const {
    std::string text = "usage: " + _program + " " + _usageLine + "\n";
    for (const Option& option : _options) {
        std::string left =
            "  " + option.name + (option.valueName.empty() ? "" : " " + option.valueName);
        // Short entries are padded so that the help texts line up; a longer one gets two spaces,
        // as resizing would cut it.
        if (left.size() < 26)
            left.resize(26, ' ');
        else
            left += "  ";
        text += left + option.help + "\n";
    }
    return text;
}

CommandLine::Outcome CommandLine::Parse(int argc, const char* const* argv) {
    _words.clear();
    _error.clear();
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(Help().c_str(), stdout);
            return Outcome::Help;
        }
        // A single-dash argument such as "-5" is kept as a word, while a lone "--" is looked up as
        // an option.
        if (arg.size() < 2 || arg.substr(0, 2) != "--") {
            _words.emplace_back(arg);
            continue;
        }
        std::string_view name = arg;
        std::optional<std::string_view> inlineValue;
        // Splits at the first "=", so "--a=b=c" carries the value "b=c" and "--a=" an empty one.
        if (size_t eq = arg.find('='); eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            inlineValue = arg.substr(eq + 1);
        }
        const Option* found = nullptr;
        // The search runs to the end, so of two options with one name the later one wins.
        for (const Option& option : _options)
            if (option.name == name) found = &option;
        if (!found) {
            _error = "unknown option '" + std::string(name) + "'";
        } else if (found->valueName.empty()) {
            if (inlineValue)
                _error = std::string(name) + " takes no value";
            else
                found->apply({});
        } else {
            std::string_view value;
            // Without "=", the next argument is the value even if it starts with dashes; advancing
            // i keeps it from being parsed again.
            if (inlineValue)
                value = *inlineValue;
            else if (i + 1 < argc)
                value = argv[++i];
            else
                _error = std::string(name) + " needs a value (" + found->valueName + ")";
            if (_error.empty() && !found->apply(value))
                _error = "bad value '" + std::string(value) + "' for " + std::string(name) + ": " +
                         found->help;
        }
        // The first mistake ends the parse, but options before it have already filled their
        // targets.
        if (!_error.empty()) {
            std::fprintf(stderr, "%s: %s\n%s", _program.c_str(), _error.c_str(), Help().c_str());
            return Outcome::Error;
        }
    }
    return Outcome::Run;
}

// Every call returns the same flag; the caller has to poll it and end the program itself.
volatile std::sig_atomic_t& CommandLine::InstallStopSignals() {
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    return stopRequested;
}

}  // namespace Services::Cli
