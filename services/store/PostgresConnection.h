#pragma once
// A PostgreSQL connection over libpq: statements prepared once per connection and run with
// their parameters sent apart from the SQL text; serialisation failures and deadlocks are
// reported as conflicts to retry.

#include <memory>
#include <string>
#include <unordered_map>

#include "services/store/Database.h"

struct pg_conn;

namespace Services::Store {

class PostgresConnection : public Connection {
  public:
    static std::unique_ptr<PostgresConnection> Open(const std::string& url, std::string& error);
    ~PostgresConnection() override;

    Result Execute(std::string_view sql, std::span<const Value> params) override;
    void ExecuteScript(std::string_view sql) override;
    Dialect dialect() const override { return Dialect::Postgres; }
    bool Healthy() const override;

    // "?" placeholders become "$1", "$2", ... outside quoted text.
    static std::string NumberPlaceholders(std::string_view sql);

  protected:
    void Begin(bool write) override;
    void Commit() override;
    void Rollback() override;

  private:
    explicit PostgresConnection(pg_conn* connection) : _connection(connection) {}

    pg_conn* _connection;
    // SQL -> statement name
    std::unordered_map<std::string, std::string, SqlTextHash, std::equal_to<>> _prepared;
};

}  // namespace Services::Store
