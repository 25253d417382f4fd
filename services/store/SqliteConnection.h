#pragma once
// A SQLite connection in WAL mode with a cache of prepared statements. Writing transactions
// take the write lock when they begin, so two of them never interleave and a busy database is
// reported as a conflict to retry.

#include <memory>
#include <string>
#include <unordered_map>

#include "services/store/Database.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Services::Store {

class SqliteConnection : public Connection {
  public:
    static std::unique_ptr<SqliteConnection> Open(const std::string& path, std::string& error);
    ~SqliteConnection() override;

    Result Execute(std::string_view sql, std::span<const Value> params) override;
    void ExecuteScript(std::string_view sql) override;
    Dialect dialect() const override { return Dialect::Sqlite; }

  protected:
    void Begin(bool write) override;
    void Commit() override;
    void Rollback() override;

  private:
    explicit SqliteConnection(sqlite3* db) : _db(db) {}
    sqlite3_stmt* Prepare(std::string_view sql);
    [[noreturn]] void Fail(int code, std::string_view during);

    sqlite3* _db;
    std::unordered_map<std::string, sqlite3_stmt*, SqlTextHash, std::equal_to<>> _statements;
};

}  // namespace Services::Store
