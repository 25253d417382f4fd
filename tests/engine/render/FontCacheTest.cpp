// Fonts that are not installed: the game says which files it missed and draws in a face that
// is there, or says loudly that it can draw no text at all.

#include "engine/render/FontCache.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/Log.h"

namespace Engine {
namespace {

namespace fs = std::filesystem;

const fs::path SystemMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// A font folder of the test's own, holding only the given files of the system's.
class FontFolder {
  public:
    explicit FontFolder(std::initializer_list<fs::path> files) {
        std::string pattern = (fs::temp_directory_path() / "mirefall-fonts-XXXXXX").string();
        if (mkdtemp(pattern.data())) _path = pattern;
        for (const fs::path& file : files) {
            fs::path target = _path / file.parent_path().filename() / file.filename();
            fs::create_directories(target.parent_path());
            fs::create_symlink(file, target);
        }
        if (const char* old = std::getenv("MIREFALL_FONT_DIR")) _old = old;
        setenv("MIREFALL_FONT_DIR", _path.c_str(), 1);
    }
    ~FontFolder() {
        if (_old)
            setenv("MIREFALL_FONT_DIR", _old->c_str(), 1);
        else
            unsetenv("MIREFALL_FONT_DIR");
        std::error_code ec;
        fs::remove_all(_path, ec);
    }

  private:
    fs::path _path;
    std::optional<std::string> _old;
};

TEST(FontCacheTest, WithoutAnyFontItSaysWhichFilesAreMissingAndThatNoTextCanBeDrawn) {
    FontFolder empty({});
    LogCapture log;
    FontCache fonts;
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no font file of the face \"Display\""));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "LeckerliOne-Regular.ttf"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no font file of the face \"Body\""));
    EXPECT_EQ(fonts.Get({FontCache::DisplayFace, 30, false}), nullptr);
    EXPECT_EQ(fonts.Get({FontCache::BodyFace, 30, false}), nullptr);
    EXPECT_EQ(log.Count("no font file at all"), 1);
}

TEST(FontCacheTest, MissingDisplayAndBodyFacesDrawInAFaceThatIsThere) {
    if (!fs::exists(SystemMono)) GTEST_SKIP() << "needs " << SystemMono;
    FontFolder onlyMono({SystemMono});
    LogCapture log;
    FontCache fonts;
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no font file of the face \"Display\""));
    EXPECT_NE(fonts.Get({FontCache::DisplayFace, 30, false}), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "drawing it in \"Mono\""));
    EXPECT_NE(fonts.Get({FontCache::BodyFace, 30, true}), nullptr);
    EXPECT_FALSE(log.Contains("no font file at all"));
}

}  // namespace
}  // namespace Engine
