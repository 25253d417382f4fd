#pragma once
// Translated texts by term key ("General/Retry"). Each language is one JSON file named after
// its code under assets/localisation/ ("en.json"): {"language": "English", "terms": {...}}.
// Get(term) answers in the current language, then in English, and otherwise shows the key
// itself and logs the missing term once, so a gap in the tables never blanks a label.
// The tables load from the assets folder on first use; tests load their own.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"

namespace Engine {

class Localisation {
  public:
    static constexpr const char* FallbackLanguage = "en";

    static std::string Get(std::string_view term);
    // Get, then "{0}", "{1}"... replaced by the arguments.
    static std::string GetFormatted(std::string_view term, const std::vector<std::string>& args);
    // "{n}" replaced by args[n]; "{{" and "}}" stand for braces; a placeholder without its
    // argument stays as written, so a short argument list never loses text.
    static std::string Format(std::string_view pattern, const std::vector<std::string>& args);
    // False (out untouched) when no table has the term; logs nothing.
    static bool TryGet(std::string_view term, std::string& out);
    static bool Has(std::string_view term);

    // Loads every <code>.json in the folder; false when none could be read (each failure is
    // logged with its file and reason). Replaces languages of the same code.
    static bool LoadFolder(const std::string& folder);
    // One language from JSON text; false with the reason in error when it is not a table.
    static bool LoadLanguage(const std::string& code, const std::string& json,
                             std::string* error = nullptr);
    // $MIREFALL_ASSETS/localisation, or the repository's assets/localisation.
    static std::string DefaultFolder();
    // Forgets every table and the once-only log of missing terms.
    static void Clear();

    // Unknown codes log a warning and leave the language as it was.
    static bool SetLanguage(const std::string& code);
    // "fr_FR.UTF-8", "pt-BR" or "de": the loaded language that matches, else English.
    static void SetLanguageFromLocale(const std::string& locale);
    static const std::string& CurrentLanguage();
    static std::vector<std::string> Languages();
    // The display name a table gives itself ("English"), or the code.
    static std::string LanguageName(const std::string& code);

    // Raised after the current language changes, so bound labels can refresh.
    static Event<>& LanguageChanged();
};

}  // namespace Engine
