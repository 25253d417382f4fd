#include "tests/services/store/TestPostgres.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace Services::Store::Testing {
namespace {

namespace fs = std::filesystem;

bool Accepts(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

// The servers' folders sit in a root of this test's own, which the server's user may enter.
class TestPostgresReaper : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(root.path().empty());
        chmod(root.path().c_str(), 0711);
    }
    TempFolder root;
};

TEST_F(TestPostgresReaper, AServerWhoseProgramWasKilledIsStoppedOnTheNextStart) {
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    pid_t owner = fork();
    ASSERT_GE(owner, 0);
    if (owner == 0) {
        // A test program that starts its server and then dies without stopping it.
        close(report[0]);
        std::string error;
        auto server = TestPostgres::StartIn(root.path(), error);
        int port = server ? server->port() : 0;
        if (write(report[1], &port, sizeof port) != sizeof port) _exit(1);
        pause();
        _exit(0);
    }
    close(report[1]);
    int port = 0;
    ASSERT_EQ(read(report[0], &port, sizeof port), static_cast<ssize_t>(sizeof port));
    close(report[0]);
    kill(owner, SIGKILL);
    waitpid(owner, nullptr, 0);
    ASSERT_GT(port, 0) << "the owner could not start its server";
    ASSERT_TRUE(Accepts(port)) << "the server should outlive its killed owner";

    std::string error;
    auto next = TestPostgres::StartIn(root.path(), error);
    ASSERT_TRUE(next) << error;
    EXPECT_FALSE(Accepts(port));
    // Only the new server's folder is left.
    int folders = 0;
    for (const auto& entry : fs::directory_iterator(root.path())) {
        EXPECT_EQ(entry.path().string(), next->folder());
        ++folders;
    }
    EXPECT_EQ(folders, 1);
}

TEST_F(TestPostgresReaper, LeavesTheServersOfLiveProgramsAlone) {
    std::string error;
    auto server = TestPostgres::StartIn(root.path(), error);
    ASSERT_TRUE(server) << error;
    EXPECT_EQ(TestPostgres::ReapAbandoned(root.path()), 0);
    EXPECT_TRUE(Accepts(server->port()));
    std::string folder = server->folder();
    server.reset();
    EXPECT_FALSE(fs::exists(folder));
}

}  // namespace
}  // namespace Services::Store::Testing
