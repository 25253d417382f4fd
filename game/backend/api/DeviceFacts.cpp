/*
 * Derives the language, country and model reported for the device from the locale variables and
 * uname. FromHost splits the locale into language and region, looks each up in its own table and
 * falls back to a fixed value where nothing matches. Current does this once, on first use, and
 * then hands out the same changeable object, so later changes to the environment are not seen.
 */
#include "game/backend/api/DeviceFacts.h"

#include <sys/utsname.h>

#include <cstdlib>
#include <map>

namespace Corvane::SDK {

namespace {
// The locale's language and region, "en_GB.UTF-8" -> {"en", "GB"}.
std::pair<std::string, std::string> Locale() {
    // The first variable that names a real locale decides, so LC_ALL outranks LANG. Unset, empty,
    // "C" and "POSIX" values pass the choice on to the next one.
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    for (const char* n : names) {
        const char* v = std::getenv(n);
        if (!v || !*v || std::string(v) == "C" || std::string(v) == "POSIX") continue;
        std::string s(v);
        s = s.substr(0, s.find('.'));
        size_t us = s.find('_');
        // Without an underscore the region is empty: "de" gives {"de", ""}.
        return {s.substr(0, us), us == std::string::npos ? "" : s.substr(us + 1)};
    }
    return {"en", "US"};
}
}  // namespace

DeviceFacts DeviceFacts::FromHost() {
    static const std::map<std::string, std::string> languages = {
        {"af", "Afrikaans"},     {"ar", "Arabic"},     {"eu", "Basque"},    {"be", "Belarusian"},
        {"bg", "Bulgarian"},     {"ca", "Catalan"},    {"zh", "Chinese"},   {"cs", "Czech"},
        {"da", "Danish"},        {"nl", "Dutch"},      {"en", "English"},   {"et", "Estonian"},
        {"fo", "Faroese"},       {"fi", "Finnish"},    {"fr", "French"},    {"de", "German"},
        {"el", "Greek"},         {"he", "Hebrew"},     {"hu", "Hungarian"}, {"is", "Icelandic"},
        {"id", "Indonesian"},    {"it", "Italian"},    {"ja", "Japanese"},  {"ko", "Korean"},
        {"lv", "Latvian"},       {"lt", "Lithuanian"}, {"nb", "Norwegian"}, {"no", "Norwegian"},
        {"pl", "Polish"},        {"pt", "Portuguese"}, {"ro", "Romanian"},  {"ru", "Russian"},
        {"sh", "SerboCroatian"}, {"sk", "Slovak"},     {"sl", "Slovenian"}, {"es", "Spanish"},
        {"sv", "Swedish"},       {"th", "Thai"},       {"tr", "Turkish"},   {"uk", "Ukrainian"},
        {"vi", "Vietnamese"}};
    static const std::map<std::string, std::string> countries = {
        {"US", "USA"}, {"GB", "GBR"}, {"DE", "DEU"}, {"FR", "FRA"}, {"ES", "ESP"}, {"IT", "ITA"},
        {"NL", "NLD"}, {"JP", "JPN"}, {"KR", "KOR"}, {"CN", "CHN"}, {"TW", "TWN"}, {"BR", "BRA"},
        {"PT", "PRT"}, {"RU", "RUS"}, {"IN", "IND"}, {"ID", "IDN"}, {"MY", "MYS"}, {"SG", "SGP"},
        {"TH", "THA"}, {"VN", "VNM"}, {"PH", "PHL"}, {"AU", "AUS"}, {"CA", "CAN"}, {"MX", "MEX"},
        {"SE", "SWE"}, {"NO", "NOR"}, {"DK", "DNK"}, {"FI", "FIN"}, {"PL", "POL"}, {"TR", "TUR"}};
    DeviceFacts facts;
    auto [lang, region] = Locale();
    if (auto it = languages.find(lang); it != languages.end())
        facts.language = it->second;
    else
        facts.language = "Unknown";
    // Overrides the table's plain "Chinese": "zh_TW" gives ChineseTraditional, while "zh_CN" and a
    // bare "zh" give ChineseSimplified.
    if (lang == "zh")
        facts.language =
            region == "TW" || region == "HK" ? "ChineseTraditional" : "ChineseSimplified";
    // A region that is empty or not in the table keeps the member's default, "USA".
    if (auto it = countries.find(region); it != countries.end()) facts.country = it->second;
    utsname u{};
    // System name and machine, for example "Linux x86_64".
    facts.model = uname(&u) == 0 ? std::string(u.sysname) + " " + u.machine : "Desktop";
    return facts;
}

DeviceFacts& DeviceFacts::Current() {
    static DeviceFacts facts = FromHost();
    return facts;
}

}  // namespace Corvane::SDK
