/*
 * Finds font files for named faces, opens them at whole-pixel sizes and measures text with them.
 * RegisterFace settles which files a face uses; Get goes through FindFace to a file and then to
 * the map of open fonts. Width, LineHeight and Ascent all start from Get and turn to `_fallback`
 * when it has no font. Failed lookups and opens are remembered in `_reported`, so drawing every
 * frame does not flood the log.
 */
#include "engine/render/FontCache.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/core/AssetPaths.h"
#include "engine/core/Log.h"

namespace Engine {
namespace {

// The system's font folder; MIREFALL_FONT_DIR points elsewhere (a bundle, a test).
std::string FontDir() {
    const char* dir = std::getenv("MIREFALL_FONT_DIR");
    std::string path = dir && *dir ? dir : "/usr/share/fonts/truetype";
    // Sys appends its relative path directly, so the slash has to be here.
    if (path.back() != '/') path += '/';
    return path;
}

std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const auto& n : names)
        text += (text.empty() ? "" : ", ") + n;
    return text;
}

// Order is preference: the first candidate that is a regular file wins. Relative names are looked
// up under the assets root, absolute ones as they stand; an empty result means none was found.
std::string FirstExisting(const std::vector<std::string>& candidates) {
    for (const auto& c : candidates) {
        std::string path = c;
        if (!std::filesystem::path(c).is_absolute()) {
            auto resolved = AssetPaths::Resolve(c);
            if (!resolved) continue;
            path = *resolved;
        }
        // With an error code, an unreadable path counts as absent instead of throwing.
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec)) return path;
    }
    return {};
}

std::string Sys(const char* rel) {
    return FontDir() + rel;
}

// Rounds to the nearest whole pixel and never below 1: 20.4 gives 20, 20.5 gives 21 and 0.3 gives
// 1.
int PixelSize(float size) {
    return std::max(1, static_cast<int>(std::lround(size)));
}

}  // namespace

FontCache::FontCache() {
    // The library counts its users; the destructor's TTF_Quit balances this.
    _started = TTF_Init() == 0;
    // The faces are registered even after a failed start; Get then opens nothing and measuring
    // runs on `_fallback`.
    if (!_started) {
        Log::Error(std::string("FontCache: cannot start the font library: ") + TTF_GetError());
    }
    // The display face is heavy already: its bold is itself, not a smeared synthetic bold.
    RegisterFace(DisplayFace,
                 {Sys("leckerli-one/LeckerliOne-Regular.ttf"), Sys("dejavu/DejaVuSans-Bold.ttf")},
                 {Sys("leckerli-one/LeckerliOne-Regular.ttf"), Sys("dejavu/DejaVuSans-Bold.ttf")});
    RegisterFace(BodyFace, {Sys("open-sans/OpenSans-Regular.ttf"), Sys("dejavu/DejaVuSans.ttf")},
                 {Sys("open-sans/OpenSans-Bold.ttf"), Sys("dejavu/DejaVuSans-Bold.ttf")});
    RegisterFace("Mono", {Sys("dejavu/DejaVuSansMono.ttf")},
                 {Sys("dejavu/DejaVuSansMono-Bold.ttf")});
    RegisterFace("DejaVu", {Sys("dejavu/DejaVuSans.ttf")}, {Sys("dejavu/DejaVuSans-Bold.ttf")});
}

FontCache::~FontCache() {
    // Fonts must be closed before TTF_Quit shuts the library down. Null entries are opens that
    // failed.
    for (auto& [key, font] : _open) {
        if (font) TTF_CloseFont(font);
    }
    _open.clear();
    if (_started) TTF_Quit();
}

// The files are chosen now, by what is on disk at this moment; one added later is noticed only by
// registering the face again. A missing bold file is not reported, because Get can embolden the
// regular one.
void FontCache::RegisterFace(const std::string& name, std::vector<std::string> regular,
                             std::vector<std::string> bold) {
    Face face{FirstExisting(regular), FirstExisting(bold)};
    // Loudly: a face without a file draws in another face, or not at all.
    if (face.regular.empty())
        Log::Error("FontCache: no font file of the face \"" + name +
                   "\" is there (missing: " + Joined(regular) + ")");
    // Stored even without a regular file; FindFace passes over such a face.
    _faces[name] = face;
    // Fonts already open under the old files stay valid for their keys; new lookups use the
    // new files.
}

// Unlike FindFace, this never turns to another face: an unknown name gives an empty string, and a
// missing bold file gives the regular one.
std::string FontCache::FileOf(const std::string& name, bool bold) const {
    auto it = _faces.find(name);
    if (it == _faces.end()) return {};
    if (bold && !it->second.bold.empty()) return it->second.bold;
    return it->second.regular;
}

// Tries the face asked for, then the body face, then whichever registered face has a regular file.
// Null means that none has one.
const FontCache::Face* FontCache::FindFace(const std::string& name) {
    auto it = _faces.find(name);
    if (it != _faces.end() && !it->second.regular.empty()) return &it->second;
    it = _faces.find(BodyFace);
    if (it == _faces.end() || it->second.regular.empty()) {
        // Any face that is there beats text that is not drawn at all.
        it = std::find_if(_faces.begin(), _faces.end(),
                          [](const auto& f) { return !f.second.regular.empty(); });
    }
    if (it == _faces.end()) {
        if (_reported.insert("").second)
            Log::Error("FontCache: no font file at all is there; text cannot be drawn (looked in " +
                       FontDir() + " and the assets)");
        return nullptr;
    }
    // One warning per face name, however often it is asked for.
    if (_reported.insert(name).second) {
        Log::Warning("FontCache: no font for the face \"" + name + "\", drawing it in \"" +
                     it->first + "\" (" + it->second.regular + ")");
    }
    return &it->second;
}

_TTF_Font* FontCache::Get(const TextStyle& style) {
    const Face* face = FindFace(style.font.empty() ? BodyFace : style.font);
    if (!face) return nullptr;
    // A bold style uses the bold file when there is one; otherwise the regular file is opened and
    // SDL_ttf thickens it.
    const bool boldFile = style.bold && !face->bold.empty();
    const std::string& file = boldFile ? face->bold : face->regular;
    const bool synthetic = style.bold && !boldFile;
    const int px = PixelSize(style.size);
    // Keyed by file rather than face name, so two faces that settled on the same file share one
    // open font. The synthetic flag is part of the key because the bold style is set on the font
    // object: without it, regular text would turn bold too.
    auto key = std::make_tuple(file, px, synthetic);
    if (auto it = _open.find(key); it != _open.end()) return it->second;
    TTF_Font* font = _started ? TTF_OpenFont(file.c_str(), px) : nullptr;
    if (!font) {
        if (_reported.insert(file).second) {
            Log::Error("FontCache: cannot open " + file + ": " + TTF_GetError());
        }
    } else if (synthetic) {
        TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    }
    // A failed open is stored as null as well, so the file is not tried again on each call.
    _open[key] = font;
    return font;
}

// The result is in the units of `style.size`. At size 20.4 the font opens at 20 pixels, and a
// measured 100 becomes 100 * 20.4 / 20 = 102.
float FontCache::Width(std::string_view text, const TextStyle& style) {
    TTF_Font* font = Get(style);
    if (!font) return _fallback.Width(text, style);
    // A string_view need not end in a zero byte, which TTF_SizeUTF8 relies on, hence the copy.
    std::string s(text);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return _fallback.Width(text, style);
    // Sizes open at whole pixels; scale back so layout matches fractional sizes.
    return static_cast<float>(w) * style.size / static_cast<float>(PixelSize(style.size));
}

// Uses the font's recommended distance between lines, which can differ from its glyph height, and
// scales it as Width does.
float FontCache::LineHeight(const TextStyle& style) {
    TTF_Font* font = Get(style);
    if (!font) return _fallback.LineHeight(style);
    return static_cast<float>(TTF_FontLineSkip(font)) * style.size /
           static_cast<float>(PixelSize(style.size));
}

// Scaled by the same ratio as the line height, so a baseline placed with both stays in proportion
// at fractional sizes.
float FontCache::Ascent(const TextStyle& style) {
    TTF_Font* font = Get(style);
    if (!font) return _fallback.Ascent(style);
    return static_cast<float>(TTF_FontAscent(font)) * style.size /
           static_cast<float>(PixelSize(style.size));
}

}  // namespace Engine
