/*
 * Keeps one process-wide set of language tables and answers term lookups from it. Tables enter
 * through LoadLanguage, either directly or file by file from LoadFolder, and a lookup or language
 * change first calls EnsureLoaded, so the default folder is read on demand. TryGet does the search
 * that Has, Get and GetFormatted rely on, and Format fills in arguments afterwards. SetLanguage
 * announces a new current language to subscribers. The shared state has no lock, so callers must
 * not use it from several threads at once.
 */
#include "engine/platform/localisation/Localisation.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/AssetPaths.h"
#include "engine/core/Log.h"

namespace Engine {

namespace {

struct Table {
    std::string name;
    // The transparent comparator lets find take a string_view without building a std::string for
    // the lookup.
    std::map<std::string, std::string, std::less<>> terms;
};

struct State {
    std::map<std::string, Table> languages;
    std::string current = Localisation::FallbackLanguage;
    // Shared by all languages: a term logged once stays silent after a language switch too, until
    // Clear.
    std::set<std::string, std::less<>> reported;
    bool loadedOnce = false;
    Event<> changed;
};

// Built on the first call, so code that runs during static initialisation can already use it.
State& S() {
    static State state;
    return state;
}

void EnsureLoaded() {
    State& s = S();
    if (s.loadedOnce) return;
    // Set before loading, so a missing or broken folder is tried and logged once rather than on
    // each lookup. Clear allows another attempt.
    s.loadedOnce = true;
    if (s.languages.empty()) Localisation::LoadFolder(Localisation::DefaultFolder());
}

bool ValidCode(const std::string& code) {
    if (code.empty() || code.size() > 16) return false;
    return std::all_of(code.begin(), code.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
    });
}

// Null means either an unknown language or a missing term. The pointer leads into the table
// itself, so it is good only until that language is loaded again or Clear runs.
const std::string* Lookup(const std::string& code, std::string_view term) {
    auto lang = S().languages.find(code);
    if (lang == S().languages.end()) return nullptr;
    auto it = lang->second.terms.find(term);
    return it == lang->second.terms.end() ? nullptr : &it->second;
}

}  // namespace

bool Localisation::TryGet(std::string_view term, std::string& out) {
    EnsureLoaded();
    const std::string* found = Lookup(S().current, term);
    if (!found && S().current != FallbackLanguage) found = Lookup(FallbackLanguage, term);
    if (!found) return false;
    out = *found;
    return true;
}

bool Localisation::Has(std::string_view term) {
    std::string ignored;
    return TryGet(term, ignored);
}

std::string Localisation::Get(std::string_view term) {
    if (term.empty()) return {};
    std::string out;
    if (TryGet(term, out)) return out;
    auto& reported = S().reported;
    if (reported.find(term) == reported.end()) {
        reported.emplace(term);
        Log::Warning("Localisation: missing term \"" + std::string(term) + "\" (" + S().current +
                     ")");
    }
    return std::string(term);
}

std::string Localisation::GetFormatted(std::string_view term,
                                       const std::vector<std::string>& args) {
    return Format(Get(term), args);
}

// Copies the pattern in one pass and never rescans inserted arguments, so braces inside an
// argument stay literal. With args {"5", "2"}, "{1} of {0}" gives "2 of 5".
std::string Localisation::Format(std::string_view pattern, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(pattern.size());
    for (size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        // Doubled braces must be tested before placeholders: "{{0}}" then yields the text "{0}"
        // instead of an argument.
        if ((c == '{' || c == '}') && i + 1 < pattern.size() && pattern[i + 1] == c) {
            out += c;
            ++i;
            continue;
        }
        if (c == '{') {
            size_t close = pattern.find('}', i + 1);
            // Accepts one to three characters between the braces, so "{}" and "{1000}" remain text
            // and stoul below cannot overflow.
            if (close != std::string_view::npos && close > i + 1 && close - i <= 4) {
                std::string_view digits = pattern.substr(i + 1, close - i - 1);
                bool numeric = std::all_of(digits.begin(), digits.end(), [](char d) {
                    return std::isdigit(static_cast<unsigned char>(d));
                });
                if (numeric) {
                    size_t n = static_cast<size_t>(std::stoul(std::string(digits)));
                    if (n < args.size()) {
                        out += args[n];
                        i = close;
                        continue;
                    }
                }
            }
        }
        // A rejected placeholder lands here too: only its "{" is copied now, and the following
        // rounds copy the rest.
        out += c;
    }
    return out;
}

bool Localisation::LoadLanguage(const std::string& code, const std::string& json,
                                std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (!ValidCode(code)) return fail("invalid language code \"" + code + "\"");
    // The last argument turns exceptions off; bad input comes back as a discarded value instead.
    nlohmann::json j = nlohmann::json::parse(json, nullptr, false);
    if (j.is_discarded()) return fail("not valid JSON");
    if (!j.is_object() || !j.contains("terms") || !j.at("terms").is_object())
        return fail("expected an object with a \"terms\" object");
    // Filled aside and moved in only after all terms pass, so a failed load leaves an earlier
    // table of this code untouched.
    Table table;
    table.name = j.contains("language") && j.at("language").is_string()
                     ? j.at("language").get<std::string>()
                     : code;
    for (const auto& [key, value] : j.at("terms").items()) {
        if (key.empty()) return fail("an empty term key");
        if (!value.is_string()) return fail("term \"" + key + "\" is not a string");
        table.terms.emplace(key, value.get<std::string>());
    }
    S().languages[code] = std::move(table);
    // Keeps EnsureLoaded from adding the default folder to tables that were supplied by hand.
    S().loadedOnce = true;
    return true;
}

bool Localisation::LoadFolder(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        Log::Error("Localisation: no folder " + folder);
        return false;
    }
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            files.push_back(entry.path());
    // Directory iteration has no fixed order; sorting makes the order of loads and log lines
    // repeatable.
    std::sort(files.begin(), files.end());
    bool any = false;
    for (const auto& path : files) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        std::string error;
        // The file's stem is the language code, so "pt-BR.json" loads as "pt-BR". One bad file is
        // logged and skipped without stopping the others.
        if (!in || !LoadLanguage(path.stem().string(), ss.str(), &error)) {
            Log::Error("Localisation: cannot read " + path.string() + ": " +
                       (error.empty() ? "unreadable" : error));
            continue;
        }
        any = true;
    }
    if (!any) Log::Error("Localisation: no language table in " + folder);
    return any;
}

std::string Localisation::DefaultFolder() {
    return (std::filesystem::path(AssetPaths::Root()) / "localisation").string();
}

// Subscribers to the change event stay registered and are not notified. The next lookup reads the
// default folder again.
void Localisation::Clear() {
    State& s = S();
    s.languages.clear();
    s.reported.clear();
    s.current = FallbackLanguage;
    s.loadedOnce = false;
}

bool Localisation::SetLanguage(const std::string& code) {
    EnsureLoaded();
    State& s = S();
    if (!s.languages.contains(code)) {
        Log::Warning("Localisation: no language \"" + code + "\"; staying with " + s.current);
        return false;
    }
    // Choosing the current language again succeeds without raising the event, so labels are not
    // refreshed for nothing.
    if (s.current == code) return true;
    s.current = code;
    s.changed.Invoke();
    return true;
}

// Compares in lower case with "-" as separator and drops any encoding or modifier: "fr_FR.UTF-8"
// becomes "fr-fr", with base "fr".
void Localisation::SetLanguageFromLocale(const std::string& locale) {
    EnsureLoaded();
    std::string lower;
    for (char c : locale) {
        if (c == '.' || c == '@') break;
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    std::replace(lower.begin(), lower.end(), '_', '-');
    std::string base = lower.substr(0, lower.find('-'));
    // The full locale is tried against all tables before the base, so "pt-BR" prefers a "pt-BR"
    // table and settles for "pt" only without one.
    for (const std::string& want : {lower, base})
        for (const auto& [code, table] : S().languages) {
            std::string c = code;
            std::transform(c.begin(), c.end(), c.begin(),
                           [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
            std::replace(c.begin(), c.end(), '_', '-');
            if (!want.empty() && c == want) {
                SetLanguage(code);
                return;
            }
        }
    if (S().languages.contains(FallbackLanguage)) SetLanguage(FallbackLanguage);
}

const std::string& Localisation::CurrentLanguage() {
    return S().current;
}

std::vector<std::string> Localisation::Languages() {
    EnsureLoaded();
    std::vector<std::string> out;
    for (const auto& [code, table] : S().languages)
        out.push_back(code);
    return out;
}

std::string Localisation::LanguageName(const std::string& code) {
    auto it = S().languages.find(code);
    return it == S().languages.end() ? code : it->second.name;
}

Event<>& Localisation::LanguageChanged() {
    return S().changed;
}

}  // namespace Engine
