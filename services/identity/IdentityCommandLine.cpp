/*
 * Turns the program's arguments into an IdentityCommandLine. Parse walks the list once, handling
 * the flags first and then the options that take a value, and stops at the first error with a
 * message for the operator. The Facebook app token is settled after the walk, because it depends
 * on which other options were given. Number, SplitList and ReadSecretFile turn raw text into
 * values for it.
 */
#include "services/identity/IdentityCommandLine.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace Services::Identity {

namespace {

// Accepts plain digits only, so "-1", "+5" and "80x" are refused. The limit of nine characters
// keeps std::stol from throwing, since 999999999 fits even a 32-bit long. Leading zeros count
// towards the nine: "0080" gives 80.
std::optional<long> Number(const std::string& text, long min, long max) {
    if (text.empty() || text.size() > 9) return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    long value = std::stol(text);
    if (value < min || value > max) return std::nullopt;
    return value;
}

// Empty items are skipped, so "google.com,,apple.com" gives two entries. Spaces are kept as part
// of an item.
std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    for (std::string item; std::getline(in, item, ',');)
        if (!item.empty()) out.push_back(item);
    return out;
}

// Failure is reported through `error`, not through the result, so the caller must look there. Line
// ends and spaces at the end are cut off because editors tend to add a final newline, which would
// otherwise become part of the secret.
std::string ReadSecretFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return {};
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string value = text.str();
    while (!value.empty() && (value.back() == '\n' || value.back() == '\r' || value.back() == ' '))
        value.pop_back();
    return value;
}

}  // namespace

// The defaults are plain text here. The port's 5057 is repeated in Parse, so change both together.
const char* IdentityCommandLine::Usage() {
    return "usage: mirefall-identity [options]\n"
           "  --port N                  TCP port, 0 for any free one (default 5057)\n"
           "  --bind ADDRESS            address to listen on (default 127.0.0.1)\n"
           "  --data DIR                keys in DIR/identity-keys, users in DIR/identity.sqlite\n"
           "  --store URL               users in sqlite:PATH or postgresql://... instead\n"
           "  --threads N               server threads (default 4)\n"
           "  --jwks-out FILE           write the public signing keys (JWKS) to FILE at start\n"
           "  --issuer TEXT             \"iss\" of ID tokens (default mirefall-identity)\n"
           "  --project-id TEXT         \"aud\" of ID tokens (default mirefall)\n"
           "  --api-key TEXT            require ?key=TEXT on every request\n"
           "  --signups-per-minute N    anonymous sign-ups per address (default 30, 0 no limit)\n"
           "  --signins-per-minute N    provider sign-ins per address (default 60, 0 no limit)\n"
           "  --dev-providers LIST      switch on development providers: google.com,facebook.com,\n"
           "                            apple.com or all (never on a public deployment)\n"
           "  --google-client-id ID     accept Google ID tokens for this client id (repeatable)\n"
           "  --google-keys URL|FILE    Google's published keys (default its certs URL)\n"
           "  --apple-client-id ID      accept Apple identity tokens for this id (repeatable)\n"
           "  --apple-keys URL|FILE     Apple's published keys (default its keys URL)\n"
           "  --facebook-app-id ID      accept Facebook access tokens of this app; the app token\n"
           "                            comes from MIREFALL_FACEBOOK_APP_TOKEN or\n"
           "  --facebook-app-token-file FILE\n"
           "  --facebook-inspect URL    token-inspection endpoint (default Graph debug_token)\n"
           "  --quiet                   no line per request\n";
}

// `error` must be empty on entry: the token file step tells success from failure by looking at it.
// A later single-value option replaces an earlier one, while the client id options add to their
// lists.
std::optional<IdentityCommandLine> IdentityCommandLine::Parse(const std::vector<std::string>& args,
                                                              std::string& error) {
    IdentityCommandLine line;
    line.server.port = 5057;
    std::string tokenFile;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Parsing goes on after a help flag, so a wrong option elsewhere on the line still makes
        // the whole call fail.
        if (arg == "--help" || arg == "-h") {
            line.help = true;
            continue;
        }
        if (arg == "--quiet") {
            line.server.logRequests = false;
            continue;
        }
        // Everything past this point needs a value. A last argument without one may be a known
        // option or a misspelt one, and it has not been compared with the names yet, so the
        // message covers both.
        if (i + 1 >= args.size()) {
            error = "unknown or incomplete option '" + arg + "'";
            return std::nullopt;
        }
        // Moves the index onto the value, and the loop's own step then moves past it. The value is
        // taken as it stands, even when it begins with "--".
        const std::string& value = args[++i];
        // Reads `value` as a number within the given range and writes `out` only on success. For
        // "--port 70000" it returns false and sets "--port takes a number from 0 to 65535".
        auto count = [&](long min, long max, long& out) {
            auto n = Number(value, min, max);
            if (!n)
                error = arg + " takes a number from " + std::to_string(min) + " to " +
                        std::to_string(max);
            if (n) out = *n;
            return n.has_value();
        };
        long n = 0;
        if (arg == "--port") {
            if (!count(0, 65535, n)) return std::nullopt;
            // The range check above guarantees that the number fits uint16_t.
            line.server.port = static_cast<uint16_t>(n);
        } else if (arg == "--bind") {
            line.server.bindAddress = value;
        } else if (arg == "--data") {
            line.server.dataFolder = value;
        } else if (arg == "--store") {
            line.server.storeUrl = value;
        } else if (arg == "--threads") {
            if (!count(1, 64, n)) return std::nullopt;
            line.server.threads = static_cast<int>(n);
        } else if (arg == "--jwks-out") {
            line.jwksOut = value;
        } else if (arg == "--issuer") {
            line.server.identity.issuer = value;
        } else if (arg == "--project-id") {
            line.server.identity.projectId = value;
        } else if (arg == "--api-key") {
            line.server.identity.apiKey = value;
        } else if (arg == "--signups-per-minute") {
            if (!count(0, 1'000'000, n)) return std::nullopt;
            line.server.identity.signUpsPerMinute = static_cast<int>(n);
        } else if (arg == "--signins-per-minute") {
            if (!count(0, 1'000'000, n)) return std::nullopt;
            line.server.identity.signInsPerMinute = static_cast<int>(n);
        } else if (arg == "--dev-providers") {
            // "all" is recognised only as the whole value; inside a list it is passed on like any
            // other name.
            line.server.developmentProviders =
                value == "all" ? std::vector<std::string>{"facebook.com", "google.com", "apple.com"}
                               : SplitList(value);
        } else if (arg == "--google-client-id") {
            line.server.google.audiences.push_back(value);
        } else if (arg == "--google-keys") {
            line.server.google.keysSource = value;
        } else if (arg == "--apple-client-id") {
            line.server.apple.audiences.push_back(value);
        } else if (arg == "--apple-keys") {
            line.server.apple.keysSource = value;
        } else if (arg == "--facebook-app-id") {
            line.server.facebookAppId = value;
        } else if (arg == "--facebook-app-token-file") {
            tokenFile = value;
        } else if (arg == "--facebook-inspect") {
            line.server.facebookInspectionUrl = value;
        } else {
            error = "unknown option '" + arg + "'";
            return std::nullopt;
        }
    }
    // Done after the loop so that the app id and the token file may come in either order. Without
    // an app id, neither the file nor the environment is read.
    if (!line.server.facebookAppId.empty()) {
        if (!tokenFile.empty()) {
            line.server.facebookAppToken = ReadSecretFile(tokenFile, error);
            // A named file takes precedence over the environment variable, and when it cannot be
            // read the parse fails rather than falling back to the variable.
            if (!error.empty()) return std::nullopt;
        } else if (const char* env = std::getenv("MIREFALL_FACEBOOK_APP_TOKEN")) {
            line.server.facebookAppToken = env;
        }
    }
    return line;
}

}  // namespace Services::Identity
