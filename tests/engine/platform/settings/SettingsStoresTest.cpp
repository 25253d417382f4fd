/*
 * Checks a pair of settings stores, one signed and one plain, mostly through the static facades,
 * which act on whichever pair is installed. TemporarySettings installs a pair in a folder of its
 * own; when it goes, the earlier pair is current again and the folder is removed. Values pass from
 * a facade into a store, reach disk on saving and are read back after Reopen. The in-memory case
 * installs its pair by hand, so it must also put the previous one back.
 */
#include "engine/platform/settings/SettingsStores.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "engine/core/Log.h"

#include "engine/platform/settings/PrefsFacade.h"
#include "engine/platform/settings/TemporarySettings.h"

namespace fs = std::filesystem;
using Engine::PlainPrefs;
using Engine::PlayerPrefs;
using Engine::SettingsProtection;
using Engine::SettingsStores;
using Engine::TemporarySettings;

namespace {

TEST(SettingsStoresTest, MainIsSignedAndPlainIsNotAndTheirKeysAreSeparate) {
    TemporarySettings temp;
    auto& stores = temp.stores();
    EXPECT_EQ(stores.Main().protection(), SettingsProtection::Signed);
    EXPECT_EQ(stores.Plain().protection(), SettingsProtection::Plain);
    EXPECT_EQ(stores.Main().file(), temp.folder() / "main.prefs");
    EXPECT_EQ(stores.Plain().file(), temp.folder() / "plain.prefs");
    EXPECT_TRUE(fs::exists(temp.folder() / "main.key"));

    // One key gets 4 in one store and 1 in the other. If the two shared their keys, the second
    // write would win and the first read below would give 1.
    PlayerPrefs::SetInt("games_played_today", 4);
    PlainPrefs::SetInt("games_played_today", 1);
    EXPECT_TRUE(stores.SaveAll());
    // Without reopening, the reads below could be answered from memory and would say nothing about
    // the files.
    temp.Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("games_played_today"), 4);
    EXPECT_EQ(PlainPrefs::GetInt("games_played_today"), 1);
}

TEST(SettingsStoresTest, FacadeReachesTheInstalledPairAndDeleteAllClearsBoth) {
    TemporarySettings temp;
    PlayerPrefs::SetString("Token", "t");
    PlayerPrefs::SetBool("music_enabled", true);
    PlayerPrefs::SetFloat("volume", 0.5f);
    PlainPrefs::SetString("AppleSignInUID", "uid");
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_TRUE(PlainPrefs::Save());
    EXPECT_EQ(temp.stores().Main().GetString("Token"), "t");
    EXPECT_EQ(temp.stores().Plain().GetString("AppleSignInUID"), "uid");

    // A lost session forgets every setting of both stores, on disk too.
    temp.stores().DeleteAll();
    // No Save comes between DeleteAll and this, so the deletion has to reach the disk without the
    // caller asking for it.
    temp.Reopen();
    EXPECT_FALSE(PlayerPrefs::HasKey("Token"));
    EXPECT_FALSE(PlainPrefs::HasKey("AppleSignInUID"));
    // Counts cannot be negative, so a sum of zero means that both stores are empty, including the
    // keys not checked by name.
    EXPECT_EQ(temp.stores().Main().Count() + temp.stores().Plain().Count(), 0u);
}

TEST(SettingsStoresTest, NestedInstallsRestoreTheOuterPair) {
    TemporarySettings outer;
    PlayerPrefs::SetInt("which", 1);
    {
        // The inner pair starts without the outer one's keys, and writing 2 here must leave the
        // outer value of 1 alone.
        TemporarySettings inner;
        EXPECT_FALSE(PlayerPrefs::HasKey("which"));
        PlayerPrefs::SetInt("which", 2);
        EXPECT_EQ(&SettingsStores::Current(), &inner.stores());
    }
    EXPECT_EQ(&SettingsStores::Current(), &outer.stores());
    EXPECT_EQ(PlayerPrefs::GetInt("which"), 1);
}

TEST(SettingsStoresTest, TemporaryFolderIsRemovedAfterwards) {
    fs::path folder;
    {
        TemporarySettings temp;
        // Copied out because temp no longer exists when the path is checked after the block.
        folder = temp.folder();
        PlayerPrefs::SetInt("x", 1);
        PlayerPrefs::Save();
        EXPECT_TRUE(fs::exists(folder / "main.prefs"));
    }
    EXPECT_FALSE(fs::exists(folder));
}

// TMPDIR pointing nowhere useful: the settings go to the system's temporary folder instead.
TEST(SettingsStoresTest, MissingOrUnwritableTmpdirFallsBackWithAWarning) {
    // The value is copied because the setenv calls below may invalidate what getenv returned. An
    // empty optional means the variable was not set, which differs from set but empty.
    std::optional<std::string> old;
    if (const char* value = std::getenv("TMPDIR")) old = value;
    // Worked out before the loop, since temp_directory_path itself reads TMPDIR. The process id
    // keeps parallel runs from using the same file.
    fs::path file =
        fs::temp_directory_path() / ("mirefall-not-a-folder-" + std::to_string(getpid()));
    std::ofstream(file) << "x";
    const std::vector<std::pair<const char*, fs::path>> cases = {
        {"missing", "/nonexistent/mirefall-tmp"},
        {"a file, not a folder", file},
        {"below a file", file / "sub"},
    };
    for (const auto& [name, tmpdir] : cases) {
        SCOPED_TRACE(name);
        setenv("TMPDIR", tmpdir.c_str(), 1);
        // The capture has to exist before TemporarySettings is built, because choosing the folder
        // is what logs the warning.
        Engine::LogCapture log;
        TemporarySettings temp;
        EXPECT_TRUE(fs::is_directory(temp.folder()));
        EXPECT_FALSE(temp.folder().string().starts_with(tmpdir.string()));
        EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, tmpdir.string()));
        PlayerPrefs::SetInt("x", 1);
        EXPECT_TRUE(PlayerPrefs::Save());
    }
    // The environment belongs to the whole process, so later tests would otherwise inherit the
    // last bad folder.
    if (old)
        setenv("TMPDIR", old->c_str(), 1);
    else
        unsetenv("TMPDIR");
    fs::remove(file);
}

}  // namespace

namespace {

TEST(SettingsStoresTest, AnInMemoryPairKeepsItsValuesAndSavesNothing) {
    TemporarySettings temp;
    // The braces make a default directory_iterator, which is the end marker, so this counts
    // entries. The folder already holds files such as the key, hence a comparison with this count
    // instead of zero.
    const auto before = std::distance(fs::directory_iterator(temp.folder()), {});
    {
        SettingsStores memory{SettingsStores::InMemory{}};
        EXPECT_TRUE(memory.folder().empty());
        EXPECT_TRUE(memory.Main().inMemory() && memory.Plain().inMemory());
        EXPECT_EQ(memory.Main().protection(), SettingsProtection::Signed);
        // Install hands back the pair that was current, which is needed to restore it below.
        SettingsStores* previous = SettingsStores::Install(&memory);
        PlayerPrefs::SetInt("games_played_today", 4);
        PlainPrefs::SetString("nick", "ana");
        EXPECT_TRUE(memory.SaveAll());
        // For an in-memory pair a save succeeds and clears the unsaved mark although no file is
        // written.
        EXPECT_FALSE(memory.Main().HasUnsavedChanges());
        EXPECT_EQ(PlayerPrefs::GetInt("games_played_today"), 4);
        EXPECT_EQ(PlainPrefs::GetString("nick"), "ana");
        memory.DeleteAll();
        EXPECT_EQ(memory.Plain().Count(), 0u);
        PlainPrefs::SetString("left", "unsaved");  // the destructor saves nothing either
        // Must happen before the block ends: memory is a local, and the facades would otherwise be
        // left pointing at a destroyed pair.
        SettingsStores::Install(previous);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.folder()), {}), before);
    EXPECT_FALSE(PlainPrefs::HasKey("nick"));
    // The in-memory folder is an empty path, so a file name joined to it would land in the working
    // directory. That is why these two names are relative.
    EXPECT_FALSE(fs::exists("main.prefs"));
    EXPECT_FALSE(fs::exists("plain.prefs"));
}

}  // namespace
