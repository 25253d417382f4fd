#pragma once
// A throw-away PostgreSQL server for tests: initdb into a temporary folder, started on a free
// loopback port as an unprivileged user (the server refuses to run as root), stopped and
// deleted at the end. One server per test program; each test takes a fresh database from it.
// The folder names the process that owns the server; a program killed before it could stop
// its server leaves it running, and the next start stops it and removes its folder.

#include <memory>
#include <string>

namespace Services::Store::Testing {

class TestPostgres {
  public:
    // The program's server, started on first use; nothing (with the reason in `error`) when
    // PostgreSQL is not installed or cannot start.
    static TestPostgres* Shared(std::string& error);
    // A server of its own in a folder under `root`, stopped when the object goes.
    static std::unique_ptr<TestPostgres> StartIn(const std::string& root, std::string& error);
    // Stops the servers under `root` whose owner is gone and removes their folders; returns
    // how many it found.
    static int ReapAbandoned(const std::string& root);
    ~TestPostgres();

    // A new empty database; returns its postgresql:// URL.
    std::string CreateDatabase(std::string& error);
    int port() const { return _port; }
    const std::string& folder() const { return _folder; }

  private:
    TestPostgres() = default;
    bool Start(const std::string& root, std::string& error);
    void Stop();

    std::string _folder;
    std::string _binaries;
    std::string _user;
    int _port = 0;
    int _databases = 0;
    bool _running = false;
};

// A temporary folder removed with everything in it when the object goes.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    const std::string& path() const { return _path; }

  private:
    std::string _path;
};

}  // namespace Services::Store::Testing
