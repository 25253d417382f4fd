/*
 * Checks how AssetPaths::Resolve turns a resource name into a path below the folder that
 * MIREFALL_ASSETS names. The fixture builds a one-file asset tree for each case and points the
 * variable at it, then deletes the tree afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/AssetPaths.h"

using Engine::AssetPaths;

namespace {

class AssetPathsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        _root = std::filesystem::temp_directory_path() /
                ("mirefall-assets-" +
                 std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(_root / "sprites" / "Ghosts");
        std::ofstream(_root / "sprites" / "Ghosts" / "Normal.svg") << "<svg/>";
        if (const char* old = std::getenv("MIREFALL_ASSETS")) _old = old;
        setenv("MIREFALL_ASSETS", _root.c_str(), 1);
    }
    void TearDown() override {
        if (_old.empty())
            unsetenv("MIREFALL_ASSETS");
        else
            setenv("MIREFALL_ASSETS", _old.c_str(), 1);
        std::filesystem::remove_all(_root);
    }
    std::filesystem::path _root;
    std::string _old;
};

TEST_F(AssetPathsTest, TopFolderOfAResourceNameIgnoresCase) {
    auto resolved = AssetPaths::Resolve("Sprites/Ghosts/Normal.svg");
    ASSERT_TRUE(resolved);
    // The name asked for starts with "Sprites", but the result carries the spelling on disk,
    // "sprites".
    EXPECT_EQ(std::filesystem::path(*resolved), _root / "sprites" / "Ghosts" / "Normal.svg");
    EXPECT_TRUE(std::filesystem::exists(*resolved));
}

TEST_F(AssetPathsTest, DeeperFoldersKeepTheirCase) {
    auto resolved = AssetPaths::Resolve("Sprites/ghosts/Normal.svg");
    ASSERT_TRUE(resolved);
    // A name can resolve although no such file exists, so success alone does not tell a caller
    // that the asset is there. This check needs a file system that tells cases apart.
    EXPECT_FALSE(std::filesystem::exists(*resolved));
}

TEST_F(AssetPathsTest, NamesThatLeaveTheFolderAreRefused) {
    EXPECT_FALSE(AssetPaths::Resolve(""));
    EXPECT_FALSE(AssetPaths::Resolve("/etc/passwd"));
    // The first ".." only cancels "sprites"; the second one climbs out of the asset folder.
    EXPECT_FALSE(AssetPaths::Resolve("sprites/../../secret"));
}

}  // namespace
