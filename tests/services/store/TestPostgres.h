#pragma once
// A throw-away PostgreSQL server for tests: initdb into a temporary folder, started on a free
// loopback port as an unprivileged user (the server refuses to run as root), stopped and
// deleted at the end. One server per test program; each test takes a fresh database from it.

#include <string>

namespace Services::Store::Testing {

class TestPostgres {
  public:
    // The program's server, started on first use; nothing (with the reason in `error`) when
    // PostgreSQL is not installed or cannot start.
    static TestPostgres* Shared(std::string& error);
    ~TestPostgres();

    // A new empty database; returns its postgresql:// URL.
    std::string CreateDatabase(std::string& error);
    int port() const { return _port; }

  private:
    TestPostgres() = default;
    bool Start(std::string& error);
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
