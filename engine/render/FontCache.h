#pragma once
// The faces labels name ("Display" for headings, "Body" for reading, or any face registered
// under a name the markup's <font="..."> can use), opened with SDL_ttf once per pixel size.
// A face is a list of candidate files, first one present wins, so a machine without the
// preferred font package still shows text in the fallback. Bold uses the face's bold file
// when it has one, else the library's synthetic bold. It also measures text for TextLayout.

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/render/TextLayout.h"

struct _TTF_Font;

namespace Engine {

class FontCache final : public TextMeasurer {
  public:
    // Registers "Display", "Body" and "Mono" over the installed font packages.
    FontCache();
    ~FontCache() override;
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // Replaces a face. Candidates are absolute paths or asset names (assets/fonts/...).
    void RegisterFace(const std::string& name, std::vector<std::string> regular,
                      std::vector<std::string> bold = {});
    bool HasFace(const std::string& name) const { return _faces.contains(name); }
    // The file a face resolves to; empty when none of its candidates exists.
    std::string FileOf(const std::string& name, bool bold = false) const;

    // An open font; an unknown face falls back to "Body" (logged once). nullptr only when no
    // font file at all can be opened.
    _TTF_Font* Get(const TextStyle& style);

    float Width(std::string_view text, const TextStyle& style) override;
    float LineHeight(const TextStyle& style) override;
    float Ascent(const TextStyle& style) override;

    static constexpr const char* DisplayFace = "Display";
    static constexpr const char* BodyFace = "Body";

  private:
    struct Face {
        std::string regular;
        std::string bold;  // empty: synthetic bold
    };
    const Face* FindFace(const std::string& name);

    std::map<std::string, Face> _faces;
    std::map<std::tuple<std::string, int, bool>, _TTF_Font*> _open;
    std::set<std::string> _reported;
    ApproximateTextMeasurer _fallback;
    bool _started = false;
};

}  // namespace Engine
