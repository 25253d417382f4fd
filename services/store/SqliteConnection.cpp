#include "services/store/SqliteConnection.h"

#include <sqlite3.h>

namespace Services::Store {

std::unique_ptr<SqliteConnection> SqliteConnection::Open(const std::string& path,
                                                         std::string& error) {
    sqlite3* db = nullptr;
    int code =
        sqlite3_open_v2(path.c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (code != SQLITE_OK) {
        error = "cannot open SQLite database '" + path +
                "': " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 5000);
    std::unique_ptr<SqliteConnection> connection(new SqliteConnection(db));
    try {
        connection->ExecuteScript(
            "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
    } catch (const StoreError& e) {
        error = e.what();
        return nullptr;
    }
    return connection;
}

SqliteConnection::~SqliteConnection() {
    for (auto& [sql, statement] : _statements)
        sqlite3_finalize(statement);
    sqlite3_close(_db);
}

void SqliteConnection::Fail(int code, std::string_view during) {
    int primary = code & 0xff;
    StoreError::Kind kind = StoreError::Kind::Other;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        kind = StoreError::Kind::Conflict;
    else if (code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY)
        kind = StoreError::Kind::UniqueViolation;
    throw StoreError(kind, std::string(during) + ": " + sqlite3_errmsg(_db));
}

sqlite3_stmt* SqliteConnection::Prepare(std::string_view sql) {
    auto found = _statements.find(sql);
    if (found != _statements.end()) return found->second;
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v3(_db, sql.data(), static_cast<int>(sql.size()),
                                  SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (code != SQLITE_OK) Fail(code, "prepare");
    _statements.emplace(std::string(sql), statement);
    return statement;
}

Result SqliteConnection::Execute(std::string_view sql, std::span<const Value> params) {
    sqlite3_stmt* statement = Prepare(sql);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (static_cast<size_t>(sqlite3_bind_parameter_count(statement)) != params.size())
        throw StoreError(StoreError::Kind::Other,
                         "wrong number of parameters for: " + std::string(sql));
    for (size_t i = 0; i < params.size(); ++i) {
        int index = static_cast<int>(i) + 1;
        const Value& value = params[i];
        int code = SQLITE_OK;
        if (std::holds_alternative<std::monostate>(value))
            code = sqlite3_bind_null(statement, index);
        else if (auto* number = std::get_if<int64_t>(&value))
            code = sqlite3_bind_int64(statement, index, *number);
        else if (auto* real = std::get_if<double>(&value))
            code = sqlite3_bind_double(statement, index, *real);
        else {
            const std::string& text = std::get<std::string>(value);
            code = sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                                     SQLITE_TRANSIENT);
        }
        if (code != SQLITE_OK) Fail(code, "bind");
    }
    Result result;
    int columns = sqlite3_column_count(statement);
    while (true) {
        int code = sqlite3_step(statement);
        if (code == SQLITE_DONE) break;
        if (code != SQLITE_ROW) {
            sqlite3_reset(statement);
            Fail(code, "step");
        }
        std::vector<Value> values;
        values.reserve(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            int type = sqlite3_column_type(statement, c);
            if (type == SQLITE_NULL) {
                values.emplace_back(std::monostate{});
            } else if (type == SQLITE_INTEGER) {
                values.emplace_back(static_cast<int64_t>(sqlite3_column_int64(statement, c)));
            } else {
                auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
                values.emplace_back(
                    std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, c))));
            }
        }
        result.rows.emplace_back(std::move(values));
    }
    result.changes = sqlite3_changes64(_db);
    sqlite3_reset(statement);
    return result;
}

void SqliteConnection::ExecuteScript(std::string_view sql) {
    char* message = nullptr;
    int code = sqlite3_exec(_db, std::string(sql).c_str(), nullptr, nullptr, &message);
    if (code != SQLITE_OK) {
        std::string text = message ? message : sqlite3_errstr(code);
        sqlite3_free(message);
        throw StoreError(
            (code & 0xff) == SQLITE_BUSY ? StoreError::Kind::Conflict : StoreError::Kind::Other,
            "script: " + text);
    }
}

// Through the statement cache: these run twice per request and need no parsing each time.
void SqliteConnection::Begin(bool write) {
    Execute(write ? "BEGIN IMMEDIATE" : "BEGIN", {});
}
void SqliteConnection::Commit() {
    Execute("COMMIT", {});
}
void SqliteConnection::Rollback() {
    if (!sqlite3_get_autocommit(_db)) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

}  // namespace Services::Store
