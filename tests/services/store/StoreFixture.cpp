#include "tests/services/store/StoreFixture.h"

#include <atomic>

namespace Services::Store::Testing {

std::string FreshStoreUrl(StoreKind kind, const TempFolder& folder, std::string& error) {
    if (kind == StoreKind::Sqlite) {
        static std::atomic<int> counter{0};
        return "sqlite:" + folder.path() + "/store" + std::to_string(++counter) + ".db";
    }
    TestPostgres* server = TestPostgres::Shared(error);
    if (!server) return {};
    return server->CreateDatabase(error);
}

}  // namespace Services::Store::Testing
