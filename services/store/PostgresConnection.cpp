#include "services/store/PostgresConnection.h"

#include <libpq-fe.h>

namespace Services::Store {

namespace {

struct ResultHolder {
    PGresult* result;
    ~ResultHolder() { PQclear(result); }
};

[[noreturn]] void Throw(PGresult* result, pg_conn* connection, std::string_view during) {
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    std::string code = state ? state : "";
    StoreError::Kind kind = StoreError::Kind::Other;
    if (code == "40001" || code == "40P01")
        kind = StoreError::Kind::Conflict;
    else if (code == "23505")
        kind = StoreError::Kind::UniqueViolation;
    std::string message = result ? PQresultErrorMessage(result) : PQerrorMessage(connection);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    throw StoreError(kind, std::string(during) + ": " + message);
}

}  // namespace

std::unique_ptr<PostgresConnection> PostgresConnection::Open(const std::string& url,
                                                             std::string& error) {
    pg_conn* connection = PQconnectdb(url.c_str());
    if (!connection || PQstatus(connection) != CONNECTION_OK) {
        error = std::string("cannot connect to PostgreSQL: ") +
                (connection ? PQerrorMessage(connection) : "out of memory");
        while (!error.empty() && error.back() == '\n')
            error.pop_back();
        PQfinish(connection);
        return nullptr;
    }
    std::unique_ptr<PostgresConnection> result(new PostgresConnection(connection));
    try {
        result->ExecuteScript("SET client_min_messages = warning");
    } catch (const StoreError& e) {
        error = e.what();
        return nullptr;
    }
    return result;
}

PostgresConnection::~PostgresConnection() {
    PQfinish(_connection);
}

bool PostgresConnection::Healthy() const {
    return PQstatus(_connection) == CONNECTION_OK;
}

std::string PostgresConnection::NumberPlaceholders(std::string_view sql) {
    std::string out;
    out.reserve(sql.size() + 16);
    int number = 0;
    char quote = 0;
    for (char c : sql) {
        if (quote) {
            if (c == quote) quote = 0;
            out.push_back(c);
        } else if (c == '\'' || c == '"') {
            quote = c;
            out.push_back(c);
        } else if (c == '?') {
            out += "$" + std::to_string(++number);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

Result PostgresConnection::Execute(std::string_view sql, std::span<const Value> params) {
    auto found = _prepared.find(sql);
    if (found == _prepared.end()) {
        std::string name = "s" + std::to_string(_prepared.size());
        ResultHolder prepared{
            PQprepare(_connection, name.c_str(), NumberPlaceholders(sql).c_str(), 0, nullptr)};
        if (PQresultStatus(prepared.result) != PGRES_COMMAND_OK)
            Throw(prepared.result, _connection, "prepare");
        found = _prepared.emplace(std::string(sql), std::move(name)).first;
    }
    std::vector<std::string> texts(params.size());
    std::vector<const char*> pointers(params.size(), nullptr);
    for (size_t i = 0; i < params.size(); ++i) {
        const Value& value = params[i];
        if (std::holds_alternative<std::monostate>(value)) continue;
        if (auto* number = std::get_if<int64_t>(&value))
            texts[i] = std::to_string(*number);
        else if (auto* real = std::get_if<double>(&value))
            texts[i] = std::to_string(*real);
        else
            texts[i] = std::get<std::string>(value);
        pointers[i] = texts[i].c_str();
    }
    ResultHolder holder{PQexecPrepared(_connection, found->second.c_str(),
                                       static_cast<int>(params.size()), pointers.data(), nullptr,
                                       nullptr, 0)};
    ExecStatusType status = PQresultStatus(holder.result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        Throw(holder.result, _connection, "execute");
    Result result;
    int rows = PQntuples(holder.result);
    int columns = PQnfields(holder.result);
    result.rows.reserve(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        std::vector<std::optional<std::string>> values;
        values.reserve(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            if (PQgetisnull(holder.result, r, c))
                values.emplace_back(std::nullopt);
            else
                values.emplace_back(
                    std::string(PQgetvalue(holder.result, r, c),
                                static_cast<size_t>(PQgetlength(holder.result, r, c))));
        }
        result.rows.emplace_back(std::move(values));
    }
    const char* affected = PQcmdTuples(holder.result);
    result.changes = (affected && *affected) ? std::stoll(affected) : 0;
    return result;
}

void PostgresConnection::ExecuteScript(std::string_view sql) {
    ResultHolder holder{PQexec(_connection, std::string(sql).c_str())};
    ExecStatusType status = PQresultStatus(holder.result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        Throw(holder.result, _connection, "script");
}

void PostgresConnection::Begin(bool) {
    ExecuteScript("BEGIN");
}
void PostgresConnection::Commit() {
    ExecuteScript("COMMIT");
}
void PostgresConnection::Rollback() {
    if (PQtransactionStatus(_connection) != PQTRANS_IDLE) PQclear(PQexec(_connection, "ROLLBACK"));
}

}  // namespace Services::Store
