#pragma once
// The one storage interface of the services: SQL with bound parameters only (outside input
// never becomes SQL text), every multi-step change inside a transaction that is retried when
// the store reports a conflict (SQLite busy, PostgreSQL serialisation failure or deadlock), and
// a pool of connections shared by the server threads. SQL is written with "?" placeholders;
// the PostgreSQL back end numbers them.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Services::Store {

using Value = std::variant<std::monostate, int64_t, double, std::string>;

enum class Dialect { Sqlite, Postgres };

class StoreError : public std::runtime_error {
  public:
    enum class Kind { Other, UniqueViolation, Conflict };
    StoreError(Kind kind, const std::string& what) : std::runtime_error(what), _kind(kind) {}
    Kind kind() const { return _kind; }

  private:
    Kind _kind;
};

// One result row; values are read by column index. A back end keeps a value as it came (a
// whole number stays a number, so reading it needs no parsing); each reader converts.
class Row {
  public:
    explicit Row(std::vector<Value> values) : _values(std::move(values)) {}
    explicit Row(std::vector<std::optional<std::string>> values);
    bool IsNull(size_t column) const {
        return std::holds_alternative<std::monostate>(_values.at(column));
    }
    int64_t Int(size_t column) const;
    double Real(size_t column) const;
    std::string Text(size_t column) const;
    size_t size() const { return _values.size(); }

  private:
    std::vector<Value> _values;
};

// Looks a statement cache up by the SQL text without copying it.
struct SqlTextHash {
    using is_transparent = void;
    size_t operator()(std::string_view sql) const { return std::hash<std::string_view>{}(sql); }
};

struct Result {
    std::vector<Row> rows;
    int64_t changes = 0;
    bool Empty() const { return rows.empty(); }
};

// One connection, used by one thread at a time.
class Connection {
  public:
    virtual ~Connection() = default;
    virtual Result Execute(std::string_view sql, std::span<const Value> params) = 0;
    Result Execute(std::string_view sql, std::initializer_list<Value> params = {}) {
        return Execute(sql, std::span<const Value>(params.begin(), params.size()));
    }
    // Runs text without parameters that may hold several statements (schema changes).
    virtual void ExecuteScript(std::string_view sql) = 0;
    virtual Dialect dialect() const = 0;
    // False once the link to the store is lost; the pool then drops the connection.
    virtual bool Healthy() const { return true; }
    // " FOR UPDATE" where the store locks rows that way, else nothing (SQLite locks the whole
    // database for the writing transaction).
    std::string_view ForUpdate() const {
        return dialect() == Dialect::Postgres ? " FOR UPDATE" : "";
    }

  protected:
    friend class Database;
    // A writing transaction takes the store's write lock at once where the store has one.
    virtual void Begin(bool write) = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
};

class Database {
  public:
    // "sqlite:PATH" or "postgresql://..." (also "postgres://..."); nothing and a reason when it
    // cannot be opened.
    static std::unique_ptr<Database> Open(const std::string& url, size_t poolSize,
                                          std::string& error);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    Dialect dialect() const { return _dialect; }
    // The URL with any password masked, for logs.
    const std::string& displayName() const { return _displayName; }

    // Runs `work` in one transaction; on a conflict the transaction is rolled back and run again
    // (at most `attempts` times), so `work` must not have effects outside the store. Any other
    // error rolls back and is thrown on.
    enum class Mode { Write, Read };
    void Transact(const std::function<void(Connection&)>& work, int attempts = 20,
                  Mode mode = Mode::Write);
    // Runs a single statement outside any explicit transaction.
    Result Query(std::string_view sql, std::initializer_list<Value> params = {});

    uint64_t conflictsRetried() const;

  private:
    class Pool;
    Database(Dialect dialect, std::string displayName, std::unique_ptr<Pool> pool);
    Dialect _dialect;
    std::string _displayName;
    std::unique_ptr<Pool> _pool;
    // SQLite has one writer at a time; this process's writers queue here instead of sleeping
    // in SQLite's busy handler, which wakes them milliseconds after the lock is free.
    std::unique_ptr<std::mutex> _writers;
};

}  // namespace Services::Store
