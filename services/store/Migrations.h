#pragma once
// Schema versions applied in order, each once, each in its own transaction. The applied
// version is kept in the database itself, per scope (one service's list), so nodes that start
// together over one PostgreSQL migrate it once (the first takes a lock, the others find the
// work done) and two services may keep their tables in one database.

#include <string>
#include <vector>

#include "services/store/Database.h"

namespace Services::Store {

struct Migration {
    int version;
    std::string description;
    // Statements separated by ";". "{ID}" stands for an auto-numbered primary key column type.
    std::string sql;
};

class Migrations {
  public:
    // Brings the schema up to the newest version; returns the versions applied now.
    static std::vector<int> Apply(Database& database, const std::vector<Migration>& migrations,
                                  const std::string& scope = {});
    static int CurrentVersion(Database& database, const std::string& scope = {});
    static std::string ForDialect(const std::string& sql, Dialect dialect);
};

}  // namespace Services::Store
