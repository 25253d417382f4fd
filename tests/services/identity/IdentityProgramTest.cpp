// mirefall-identity as a program: its options, its first line naming the port, and a clean
// stop on SIGTERM.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "common/auth/KeySet.h"
#include "services/identity/IdentityCommandLine.h"
#include "tests/services/identity/IdentityTestServer.h"
#include "tests/services/store/TestPostgres.h"

extern char** environ;

namespace Services::Identity::Testing {
namespace {

TEST(IdentityCommandLineTest, ReadsOptionsAndRefusesBadOnes) {
    std::string error;
    // A repeated --google-client-id adds to the list in the order given, so "a" then "b" gives
    // both, and "all" expands to the three development providers. A zero sign-up rate is accepted
    // as a value of its own.
    auto line = IdentityCommandLine::Parse(
        {"--port", "0", "--dev-providers", "all", "--google-client-id", "a", "--google-client-id",
         "b", "--signups-per-minute", "0", "--quiet", "--data", "/somewhere"},
        error);
    ASSERT_TRUE(line) << error;
    EXPECT_EQ(line->server.port, 0);
    EXPECT_EQ(line->server.developmentProviders.size(), 3u);
    EXPECT_EQ(line->server.google.audiences, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(line->server.identity.signUpsPerMinute, 0);
    EXPECT_FALSE(line->server.logRequests);
    EXPECT_EQ(line->server.dataFolder, "/somewhere");
    // An empty command line is valid, and development providers stay off unless they are asked
    // for.
    EXPECT_TRUE(IdentityCommandLine::Parse({}, error)->server.developmentProviders.empty());

    // One way to fail per entry: a port above 65535, a negative port, an option without its value,
    // a thread count of zero, an unknown option, and a secret file that can't be read.
    const std::vector<std::vector<std::string>> bad = {
        {"--port", "70000"},
        {"--port", "-1"},
        {"--port"},
        {"--threads", "0"},
        {"--frobnicate", "1"},
        {"--facebook-app-id", "1", "--facebook-app-token-file", "/no/such/file"}};
    for (const auto& args : bad) {
        // Cleared so that a message left by the previous case can't satisfy the check below.
        error.clear();
        EXPECT_FALSE(IdentityCommandLine::Parse(args, error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
}

TEST(IdentityCommandLineTest, AnUnknownDevelopmentProviderStopsTheStart) {
    IdentityServerOptions options;
    options.developmentProviders = {"example.com"};
    // Constructing the server accepts the bad name; it is Start that checks it and reports it
    // through error.
    IdentityServer server(options);
    std::string error;
    EXPECT_FALSE(server.Start(error));
    EXPECT_EQ(error, "no development provider for 'example.com'");
}

TEST(IdentityProgramTest, PrintsItsPortServesAndStopsOnTerm) {
    Store::Testing::TempFolder folder;
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    std::vector<std::string> args = {MIREFALL_IDENTITY_BINARY,
                                     "--port",
                                     "0",
                                     "--quiet",
                                     "--data",
                                     folder.path(),
                                     "--jwks-out",
                                     folder.path() + "/jwks.json"};
    // posix_spawn wants mutable, null-terminated strings and a null pointer at the end. The
    // pointers lead into args, which must not change until the spawn is done.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the write end of the pipe, and the child drops the read
    // end it would otherwise inherit.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held its own write end, the read below would never see end of file if the
    // child died before printing a whole line.
    close(out[1]);
    std::string line;
    char c;
    // Reads one byte at a time up to the newline, because the program keeps running and its output
    // doesn't end here.
    while (read(out[0], &c, 1) == 1 && c != '\n')
        line += c;
    close(out[0]);

    const std::string prefix = "identity listening on 127.0.0.1:";
    ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
    std::string base = "http://127.0.0.1:" + line.substr(prefix.size());
    Answer signUp = HttpPost(base + "/v1/accounts:signUp", "{}");
    EXPECT_EQ(signUp.status, 200) << signUp.text;
    auto published = Auth::KeySet::Parse(HttpGet(base + "/v1/jwks").text);
    ASSERT_TRUE(published);
    std::ifstream written(folder.path() + "/jwks.json");
    std::stringstream text;
    text << written.rdbuf();
    EXPECT_EQ(Auth::KeySet::Parse(text.str())->KeyIds(), published->KeyIds());

    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    // True only when the process ended by itself. A SIGTERM left to its default action would end
    // it by signal and fail here.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace Services::Identity::Testing
