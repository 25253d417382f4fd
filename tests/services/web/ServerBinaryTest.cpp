/*
 * Runs the real server programs as child processes and talks to them as an operator and a client
 * would. A test starts a program on port 0, reads the chosen port from its standard output, posts
 * to it over HTTP, then stops it by signal and checks the exit status. Reading the announcement
 * first is what makes the request wait until the port is known.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/http/BlockingHttpClient.h"
#include "tests/services/store/TestPostgres.h"

namespace {

// A server program started with a pipe on its standard output.
struct Program {
    pid_t pid = -1;
    FILE* out = nullptr;

    explicit Program(std::vector<std::string> args) {
        int fds[2];
        // On failure pid stays -1 and out stays null, so Line gives an empty string and the
        // destructor does nothing.
        if (pipe(fds) != 0) return;
        pid = fork();
        if (pid == 0) {
            dup2(fds[1], 1);
            close(fds[0]);
            std::vector<char*> argv;
            for (auto& arg : args)
                argv.push_back(arg.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            // Reached only when execv fails; _exit leaves without running the exit handlers or
            // flushing the buffers copied from the test process.
            _exit(127);
        }
        // The parent must drop its write end, or reading would never see end of file after the
        // child exits.
        close(fds[1]);
        out = fdopen(fds[0], "r");
    }
    ~Program() {
        // With WNOHANG a result of 0 means the child is still running, so it is killed and then
        // reaped.
        if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (out) fclose(out);
    }
    std::string Line() {
        char buffer[256];
        if (!out || !fgets(buffer, sizeof buffer, out)) return {};
        std::string line = buffer;
        if (!line.empty() && line.back() == '\n') line.pop_back();
        return line;
    }
    // Stops it as an operator would and returns the exit status.
    int Terminate() {
        kill(pid, SIGTERM);
        return Wait();
    }
    int Wait() {
        int status = 0;
        waitpid(pid, &status, 0);
        // Marks the child as reaped, so the destructor does not signal a number the system may
        // have reused.
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

uint16_t PortOf(const std::string& line, const std::string& service) {
    std::string prefix = service + " listening on 127.0.0.1:";
    if (line.rfind(prefix, 0) != 0) return 0;
    return static_cast<uint16_t>(std::stoi(line.substr(prefix.size())));
}

TEST(WebBinary, PicksAFreePortServesAndStopsOnSigterm) {
    Services::Store::Testing::TempFolder data;
    Program web({MIREFALL_WEB_BINARY, "--port", "0", "--data", data.path(), "--quiet"});
    uint16_t port = PortOf(web.Line(), "web");
    ASSERT_NE(port, 0);
    Services::Http::BlockingHttpClient client(port);
    auto reply = client.Post("/check_maintenance", "");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(web.Terminate(), 0);
    // Text written before the exit stays in the pipe, so it can still be read after the process is
    // reaped.
    EXPECT_EQ(web.Line(), "web stopped");
}

TEST(WebBinary, RefusesBadOptionsWithAReason) {
    Program bad({MIREFALL_WEB_BINARY, "--port", "70000"});
    // Blocks until the program closes its output; 70000 is above the largest port, 65535, and
    // nothing is announced.
    EXPECT_EQ(bad.Line(), "");
    EXPECT_EQ(bad.Wait(), 2);
}

TEST(ServerBinary, HostsAllThreeServicesOneLineEach) {
    Services::Store::Testing::TempFolder data;
    Program server({MIREFALL_SERVER_BINARY, "--rooms-port", "0", "--web-port", "0",
                    "--identity-port", "0", "--data", data.path(), "--quiet"});
    // Each Line call consumes one line, so these calls must follow the order in which the services
    // announce themselves.
    EXPECT_NE(PortOf(server.Line(), "rooms"), 0);
    uint16_t web = PortOf(server.Line(), "web");
    uint16_t identity = PortOf(server.Line(), "identity");
    ASSERT_NE(web, 0);
    ASSERT_NE(identity, 0);
    Services::Http::BlockingHttpClient client(web);
    auto reply = client.Post("/game_config", "");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(server.Terminate(), 0);
}

}  // namespace
