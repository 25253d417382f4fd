#pragma once
// Opens a fresh database of either kind for a test; tests written once run on both stores.

#include <memory>
#include <string>

#include "services/store/Database.h"
#include "tests/services/store/TestPostgres.h"

namespace Services::Store::Testing {

enum class StoreKind { Sqlite, Postgres };

inline const char* StoreKindName(StoreKind kind) {
    return kind == StoreKind::Sqlite ? "Sqlite" : "Postgres";
}

// The database URL for a new, empty store of that kind; empty with `error` set when the kind
// is not available here.
std::string FreshStoreUrl(StoreKind kind, const TempFolder& folder, std::string& error);

}  // namespace Services::Store::Testing
