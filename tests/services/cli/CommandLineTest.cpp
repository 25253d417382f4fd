/*
 * Runs argument lists through a CommandLine that has a port, a text, an integer and a flag option,
 * and compares the outcome with the stored values. Parse gives the options pointers into its own
 * Parsed, so values land there while line.Parse runs, and then copies the leftover words out.
 */
#include "services/cli/CommandLine.h"

#include <gtest/gtest.h>

using Services::Cli::CommandLine;

namespace {

struct Parsed {
    CommandLine::Outcome outcome;
    uint16_t port = 5055;
    std::string db;
    int64_t threads = 8;
    bool quiet = false;
    std::vector<std::string> words;
};

Parsed Parse(std::vector<const char*> args) {
    Parsed p{};
    p.port = 5055;
    p.threads = 8;
    CommandLine line("prog", "[options]");
    line.AddPort("--port", "port", &p.port);
    line.AddText("--db", "URL", "store", &p.db);
    line.AddInt("--threads", "threads", 1, 64, &p.threads);
    line.AddFlag("--quiet", "quiet", &p.quiet);
    // Real argument lists start with the program name, so the options begin at index 1.
    args.insert(args.begin(), "prog");
    p.outcome = line.Parse(static_cast<int>(args.size()), args.data());
    p.words = line.words();
    return p;
}

TEST(CommandLineTest, ReadsValuesFlagsAndWords) {
    Parsed p =
        Parse({"--port", "0", "--db=sqlite:x.db", "--quiet", "seed", "--threads", "3", "now"});
    ASSERT_EQ(p.outcome, CommandLine::Outcome::Run);
    EXPECT_EQ(p.port, 0);
    EXPECT_EQ(p.db, "sqlite:x.db");
    EXPECT_TRUE(p.quiet);
    EXPECT_EQ(p.threads, 3);
    EXPECT_EQ(p.words, (std::vector<std::string>{"seed", "now"}));
}

TEST(CommandLineTest, RefusesEveryMistakeByName) {
    // 65536 is one more than a uint16_t holds, and 0 and 65 lie just outside the 1 to 64 allowed
    // for --threads.
    const std::vector<std::vector<const char*>> mistakes = {
        {"--port", "65536"}, {"--port", "-1"},    {"--port", "80x"}, {"--port"},
        {"--threads", "0"},  {"--threads", "65"}, {"--quiet=yes"},   {"--nope"},
    };
    for (const auto& args : mistakes)
        EXPECT_EQ(Parse(args).outcome, CommandLine::Outcome::Error) << args[0];
    EXPECT_EQ(Parse({"--help"}).outcome, CommandLine::Outcome::Help);
}

}  // namespace
