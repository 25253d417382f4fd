#pragma once
// The options of mirefall-identity, read from the command line and the environment (secrets
// come only from the environment or a file, never from the command line, where any user of
// the machine could read them).

#include <optional>
#include <string>
#include <vector>

#include "services/identity/IdentityServer.h"

namespace Services::Identity {

struct IdentityCommandLine {
    IdentityServerOptions server;
    std::string jwksOut;  // write the public keys here once started
    bool help = false;

    // Nothing and a reason for a bad or unknown option.
    static std::optional<IdentityCommandLine> Parse(const std::vector<std::string>& args,
                                                    std::string& error);
    static const char* Usage();
};

}  // namespace Services::Identity
