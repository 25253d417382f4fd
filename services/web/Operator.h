#pragma once
// The operator's commands on the web service's database: create and migrate it, seed the
// default content, set or clear a maintenance window, show an account, revoke its tokens.
// Each prints one line (or the account's JSON) and returns the process exit status.

#include <iosfwd>
#include <string>
#include <vector>

#include "services/web/WebServer.h"

namespace Services::Web {

class Operator {
  public:
    static int Run(WebServerOptions options, const std::vector<std::string>& words,
                   std::ostream& out, std::ostream& err);
    static std::string Help();

    // Seeds news and shop packages when there are none; returns the rows added.
    static int Seed(Store::Database& database);
    // "1767225600" or "2026-12-31T00:00:00Z".
    static std::optional<int64_t> ParseTime(const std::string& text);
};

}  // namespace Services::Web
