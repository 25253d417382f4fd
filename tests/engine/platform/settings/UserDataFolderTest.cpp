/*
 * Checks which folder UserDataFolder::Path picks from the environment: the override first, then
 * the XDG folder, then HOME, and the password entry when HOME is unset. Each case builds EnvVar
 * objects before asking for the path, and they put the variables back in reverse order when the
 * scope ends.
 */
#include "engine/platform/settings/UserDataFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

using Engine::UserDataFolder;

namespace {

// Sets or clears one environment variable for the life of the object.
class EnvVar {
  public:
    EnvVar(const char* name, const char* value) : _name(name) {
        // Copied because setenv may invalidate the returned pointer. If the variable was unset,
        // _old stays empty and the destructor unsets it again.
        if (const char* old = std::getenv(name)) _old = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~EnvVar() {
        if (_old) {
            setenv(_name, _old->c_str(), 1);
        } else {
            unsetenv(_name);
        }
    }

  private:
    // Only the pointer is kept, so the name must outlive the object; string literals do.
    const char* _name;
    std::optional<std::string> _old;
};

TEST(UserDataFolderTest, OverrideThenXdgThenHome) {
    struct Case {
        const char* dataDir;
        const char* xdg;
        const char* expected;
    };
    // The override is used as it stands, while the XDG folder gets "mirefall" appended. An empty
    // override counts as unset, and a relative XDG path is passed over in favour of HOME.
    const Case cases[] = {
        {"/srv/mirefall-data", "/xdg", "/srv/mirefall-data"},
        {nullptr, "/xdg", "/xdg/mirefall"},
        {"", "/xdg", "/xdg/mirefall"},
        {nullptr, nullptr, "/home/player/.local/share/mirefall"},
        {nullptr, "relative/xdg", "/home/player/.local/share/mirefall"},
    };
    EnvVar home("HOME", "/home/player");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EnvVar dataDir("MIREFALL_DATA_DIR", c.dataDir);
        EnvVar xdg("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(UserDataFolder::Path(), std::filesystem::path(c.expected));
    }
}

TEST(UserDataFolderTest, WithoutHomeVariableThePasswordEntryIsUsed) {
    EnvVar dataDir("MIREFALL_DATA_DIR", nullptr);
    EnvVar xdg("XDG_DATA_HOME", nullptr);
    EnvVar home("HOME", nullptr);
    auto path = UserDataFolder::Path();
    EXPECT_TRUE(path.is_absolute());
    EXPECT_EQ(path.filename(), "mirefall");
}

}  // namespace
