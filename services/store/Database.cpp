#include "services/store/Database.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <random>
#include <thread>

#include "services/store/PostgresConnection.h"
#include "services/store/SqliteConnection.h"

namespace Services::Store {

Row::Row(std::vector<std::optional<std::string>> values) {
    _values.reserve(values.size());
    for (auto& value : values)
        if (value)
            _values.emplace_back(std::move(*value));
        else
            _values.emplace_back(std::monostate{});
}

int64_t Row::Int(size_t column) const {
    const Value& value = _values.at(column);
    if (auto* number = std::get_if<int64_t>(&value)) return *number;
    if (auto* real = std::get_if<double>(&value)) return static_cast<int64_t>(*real);
    if (auto* text = std::get_if<std::string>(&value)) return std::stoll(*text);
    return 0;
}

double Row::Real(size_t column) const {
    const Value& value = _values.at(column);
    if (auto* real = std::get_if<double>(&value)) return *real;
    if (auto* number = std::get_if<int64_t>(&value)) return static_cast<double>(*number);
    if (auto* text = std::get_if<std::string>(&value)) return std::stod(*text);
    return 0.0;
}

std::string Row::Text(size_t column) const {
    const Value& value = _values.at(column);
    if (auto* text = std::get_if<std::string>(&value)) return *text;
    if (auto* number = std::get_if<int64_t>(&value)) return std::to_string(*number);
    if (auto* real = std::get_if<double>(&value)) return std::to_string(*real);
    return {};
}

// Connections made on demand up to a limit; a caller waits for a free one beyond it.
class Database::Pool {
  public:
    using Factory = std::function<std::unique_ptr<Connection>(std::string&)>;
    Pool(Factory factory, size_t limit) : _factory(std::move(factory)), _limit(limit) {}

    std::unique_ptr<Connection> Acquire() {
        std::unique_lock lock(_mutex);
        _changed.wait(lock, [this] { return !_free.empty() || _made < _limit; });
        if (!_free.empty()) {
            auto connection = std::move(_free.back());
            _free.pop_back();
            return connection;
        }
        ++_made;
        lock.unlock();
        std::string error;
        auto connection = _factory(error);
        if (!connection) {
            lock.lock();
            --_made;
            _changed.notify_one();
            throw StoreError(StoreError::Kind::Other, error);
        }
        return connection;
    }

    void Release(std::unique_ptr<Connection> connection) {
        std::lock_guard lock(_mutex);
        if (connection->Healthy())
            _free.push_back(std::move(connection));
        else
            --_made;
        _changed.notify_one();
    }

    void Add(std::unique_ptr<Connection> connection) {
        std::lock_guard lock(_mutex);
        ++_made;
        _free.push_back(std::move(connection));
    }

    std::atomic<uint64_t> conflicts{0};

  private:
    Factory _factory;
    size_t _limit;
    size_t _made = 0;
    std::mutex _mutex;
    std::condition_variable _changed;
    std::vector<std::unique_ptr<Connection>> _free;
};

namespace {

// A writer's turn at the store's one write lock, for as long as its transaction runs. A
// transaction begun inside another one on the same thread has the turn already.
class WriterTurn {
  public:
    explicit WriterTurn(std::mutex* writers) {
        if (writers && _depth == 0) _lock = std::unique_lock<std::mutex>(*writers);
        if (writers) _counted = ++_depth > 0;
    }
    ~WriterTurn() {
        Leave();
        if (_counted) --_depth;
    }
    WriterTurn(const WriterTurn&) = delete;
    WriterTurn& operator=(const WriterTurn&) = delete;
    // Before waiting to try again, so the others go first.
    void Leave() {
        if (_lock.owns_lock()) _lock.unlock();
    }

  private:
    static thread_local int _depth;
    std::unique_lock<std::mutex> _lock;
    bool _counted = false;
};

thread_local int WriterTurn::_depth = 0;

std::string MaskPassword(const std::string& url) {
    // postgresql://user:secret@host/db -> postgresql://user:***@host/db
    size_t scheme = url.find("://");
    size_t at = url.find('@');
    if (scheme == std::string::npos || at == std::string::npos || at < scheme) return url;
    size_t colon = url.find(':', scheme + 3);
    if (colon == std::string::npos || colon > at) return url;
    return url.substr(0, colon + 1) + "***" + url.substr(at);
}

}  // namespace

Database::Database(Dialect dialect, std::string displayName, std::unique_ptr<Pool> pool)
    : _dialect(dialect),
      _displayName(std::move(displayName)),
      _pool(std::move(pool)),
      _writers(dialect == Dialect::Sqlite ? std::make_unique<std::mutex>() : nullptr) {}

Database::~Database() = default;

std::unique_ptr<Database> Database::Open(const std::string& url, size_t poolSize,
                                         std::string& error) {
    if (poolSize == 0) poolSize = 1;
    Pool::Factory factory;
    Dialect dialect;
    if (url.rfind("sqlite:", 0) == 0) {
        std::string path = url.substr(7);
        if (path.empty()) {
            error = "sqlite: needs a file path";
            return nullptr;
        }
        dialect = Dialect::Sqlite;
        factory = [path](std::string& why) -> std::unique_ptr<Connection> {
            return SqliteConnection::Open(path, why);
        };
    } else if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0) {
        dialect = Dialect::Postgres;
        factory = [url](std::string& why) -> std::unique_ptr<Connection> {
            return PostgresConnection::Open(url, why);
        };
    } else {
        error =
            "unknown database '" + MaskPassword(url) + "' (use sqlite:PATH or postgresql://...)";
        return nullptr;
    }
    // One connection now, so a wrong address is reported at start and not at the first request.
    auto first = factory(error);
    if (!first) return nullptr;
    auto pool = std::make_unique<Pool>(factory, poolSize);
    pool->Add(std::move(first));
    return std::unique_ptr<Database>(new Database(dialect, MaskPassword(url), std::move(pool)));
}

void Database::Transact(const std::function<void(Connection&)>& work, int attempts, Mode mode) {
    thread_local std::minstd_rand jitter(std::random_device{}());
    for (int attempt = 1;; ++attempt) {
        WriterTurn writer(mode == Mode::Write ? _writers.get() : nullptr);
        auto connection = _pool->Acquire();
        try {
            connection->Begin(mode == Mode::Write);
            work(*connection);
            connection->Commit();
            _pool->Release(std::move(connection));
            return;
        } catch (const StoreError& e) {
            connection->Rollback();
            _pool->Release(std::move(connection));
            if (e.kind() != StoreError::Kind::Conflict || attempt >= attempts) throw;
            _pool->conflicts.fetch_add(1, std::memory_order_relaxed);
            writer.Leave();
            // Spread the retries out so the conflicting transactions do not meet again.
            int spread = std::min(attempt, 8) * 2;
            std::this_thread::sleep_for(
                std::chrono::microseconds(100 + jitter() % (spread * 250 + 1)));
        } catch (...) {
            connection->Rollback();
            _pool->Release(std::move(connection));
            throw;
        }
    }
}

Result Database::Query(std::string_view sql, std::initializer_list<Value> params) {
    auto connection = _pool->Acquire();
    try {
        Result result =
            connection->Execute(sql, std::span<const Value>(params.begin(), params.size()));
        _pool->Release(std::move(connection));
        return result;
    } catch (...) {
        _pool->Release(std::move(connection));
        throw;
    }
}

uint64_t Database::conflictsRetried() const {
    return _pool->conflicts.load();
}

}  // namespace Services::Store
