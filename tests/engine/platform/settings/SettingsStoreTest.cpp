/*
 * Checks that the settings store brings values back unchanged from disk and gets through damaged
 * files, keys and folders. Tests work in a fresh temporary folder: typically they write through
 * one store, close it, and open another on the same path to see what reached the disk. A file that
 * is refused is renamed with a .corrupt- suffix, a warning is logged and the store starts empty.
 * SettingsStoreTest runs each case for the plain and the signed store; SignedStoreTest covers the
 * integrity check and the key file behind it.
 */
#include "engine/platform/settings/SettingsStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <stdlib.h>

#include <climits>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/platform/settings/AtomicFile.h"

namespace fs = std::filesystem;
using Engine::LogCapture;
using Engine::LogLevel;
using Engine::SettingsProtection;
using Engine::SettingsStore;

namespace {

// Binary mode keeps every byte, since tests compare whole files. A file that cannot be opened
// reads as an empty string.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The unnamed stream is closed at the end of the statement, so the text is in the file before the
// next line runs.
void WriteFile(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// Collects the files beside the given one whose names start with, for example,
// store.prefs.corrupt- and returns them in directory order. That order is unspecified, so callers
// compare counts or sets, or take the first entry once they know there is just one.
std::vector<fs::path> SetAsideFiles(const fs::path& file) {
    std::vector<fs::path> found;
    std::string prefix = file.filename().string() + ".corrupt-";
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
        if (entry.path().filename().string().starts_with(prefix)) found.push_back(entry.path());
    return found;
}

// A fresh folder of its own for each test, removed afterwards.
class TempFolder {
  public:
    TempFolder() {
        // mkdtemp replaces the six X in place, so it needs a writable buffer, and pattern holds
        // the real folder name afterwards.
        std::string pattern = fs::temp_directory_path() / "mirefall-store-XXXXXX";
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        _path = pattern;
    }
    ~TempFolder() {
        // The error_code form reports a failed removal instead of throwing; an exception leaving a
        // destructor would end the program.
        std::error_code ec;
        fs::remove_all(_path, ec);
    }
    const fs::path& folder() const { return _path; }

  private:
    fs::path _path;
};

unsigned Permissions(const fs::path& file) {
    struct stat info {};
    EXPECT_EQ(::stat(file.c_str(), &info), 0) << file;
    return info.st_mode & 0777;
}

// A temporary folder holding one store file (and, for the signed store, its key file).
class SettingsStoreTest : public ::testing::TestWithParam<SettingsProtection> {
  protected:
    fs::path File() const { return _temp.folder() / "store.prefs"; }
    fs::path KeyFile() const { return _temp.folder() / "store.key"; }
    // Each call builds a new store that reads the file afresh. Destroying it saves unsaved
    // changes, so the point where a test lets it go matters.
    std::unique_ptr<SettingsStore> Open() {
        return std::make_unique<SettingsStore>(File(), GetParam(), KeyFile());
    }

    TempFolder _temp;
};

INSTANTIATE_TEST_SUITE_P(BothStores, SettingsStoreTest,
                         ::testing::Values(SettingsProtection::Plain, SettingsProtection::Signed),
                         [](const auto& info) {
                             return info.param == SettingsProtection::Plain ? "Plain" : "Signed";
                         });

TEST_P(SettingsStoreTest, EveryTypeSurvivesSaveAndReopen) {
    const std::string large(1 << 20, 'x');
    const std::string unicode = "Ünïcödé ✓ 幽霊 👻 \"quoted\"\n\ttab \\ back\\slash";
    {
        auto store = Open();
        store->SetInt("max", INT_MAX);
        store->SetInt("min", INT_MIN);
        store->SetInt("zero", 0);
        store->SetBool("yes", true);
        store->SetBool("no", false);
        store->SetFloat("tenth", 0.1f);
        store->SetFloat("tiny", 1e-40f);  // subnormal
        store->SetFloat("huge", -3.4e38f);
        // JSON has no number for NaN or the infinities, so these three need a form of their own in
        // the file.
        store->SetFloat("nan", NAN);
        store->SetFloat("inf", INFINITY);
        store->SetFloat("-inf", -INFINITY);
        store->SetString("empty", "");
        store->SetString("unicode", unicode);
        store->SetString("large", large);
        store->SetString("ключ 🔑", "unicode key");
        store->SetString("", "empty key");
        ASSERT_TRUE(store->Save());
        EXPECT_FALSE(store->HasUnsavedChanges());
    }
    auto store = Open();
    EXPECT_EQ(store->Count(), 16u);
    EXPECT_EQ(store->GetInt("max"), INT_MAX);
    EXPECT_EQ(store->GetInt("min"), INT_MIN);
    EXPECT_TRUE(store->HasKey("zero"));
    EXPECT_EQ(store->GetInt("zero", 7), 0);
    EXPECT_TRUE(store->GetBool("yes"));
    EXPECT_FALSE(store->GetBool("no", true));
    EXPECT_EQ(store->GetFloat("tenth"), 0.1f);
    EXPECT_EQ(store->GetFloat("tiny"), 1e-40f);
    EXPECT_EQ(store->GetFloat("huge"), -3.4e38f);
    EXPECT_TRUE(std::isnan(store->GetFloat("nan")));
    EXPECT_EQ(store->GetFloat("inf"), INFINITY);
    EXPECT_EQ(store->GetFloat("-inf"), -INFINITY);
    EXPECT_EQ(store->GetString("empty", "default"), "");
    EXPECT_EQ(store->GetString("unicode"), unicode);
    EXPECT_EQ(store->GetString("large"), large);
    EXPECT_EQ(store->GetString("ключ 🔑"), "unicode key");
    EXPECT_EQ(store->GetString(""), "empty key");
}

TEST_P(SettingsStoreTest, MissingKeysAndOtherTypesAnswerTheDefault) {
    auto store = Open();
    store->SetString("text", "5");
    store->SetInt("number", 1);
    store->SetBool("flag", true);
    store->SetFloat("ratio", 1.0f);

    EXPECT_EQ(store->GetInt("absent", 42), 42);
    EXPECT_EQ(store->GetString("absent", "fallback"), "fallback");
    // Typed reads do not convert: the string "5" is no int, the int 1 is neither a float nor true,
    // and the float 1.0 is no int.
    EXPECT_EQ(store->GetInt("text", -1), -1);
    EXPECT_EQ(store->GetFloat("number", 2.5f), 2.5f);
    EXPECT_FALSE(store->GetBool("number"));
    EXPECT_EQ(store->GetInt("flag", 9), 9);
    EXPECT_EQ(store->GetString("ratio", "d"), "d");
    EXPECT_EQ(store->GetInt("ratio"), 0);
    // A key of another type is still there: only the typed read misses.
    EXPECT_TRUE(store->HasKey("text"));
    EXPECT_EQ(store->GetString("text"), "5");
}

TEST_P(SettingsStoreTest, OverwriteReplacesValueAndType) {
    {
        auto store = Open();
        store->SetInt("k", 1);
        store->SetInt("k", 2);
        store->SetString("k2", "a");
        store->SetBool("k2", true);
        store->Save();
    }
    auto store = Open();
    // Four writes to two keys leave two entries: the later one replaces the earlier even when the
    // type differs.
    EXPECT_EQ(store->Count(), 2u);
    EXPECT_EQ(store->GetInt("k"), 2);
    EXPECT_TRUE(store->GetBool("k2"));
    EXPECT_EQ(store->GetString("k2", "gone"), "gone");
}

TEST_P(SettingsStoreTest, DeleteKeyAndDeleteAllPersist) {
    {
        auto store = Open();
        store->SetInt("a", 1);
        store->SetInt("b", 2);
        store->SetInt("c", 3);
        store->Save();
        store->DeleteKey("b");
        store->DeleteKey("not there");
        store->Save();
    }
    {
        auto store = Open();
        EXPECT_TRUE(store->HasKey("a"));
        EXPECT_FALSE(store->HasKey("b"));
        EXPECT_EQ(store->GetInt("b", -5), -5);
        store->DeleteAll();
        EXPECT_EQ(store->Count(), 0u);
        store->Save();
    }
    EXPECT_EQ(Open()->Count(), 0u);
}

TEST_P(SettingsStoreTest, UnsavedChangesAreSavedWhenTheStoreCloses) {
    // No Save here: the temporary store is destroyed at the semicolon and writes its change then,
    // before the next line opens the file.
    Open()->SetString("closing", "kept");
    EXPECT_EQ(Open()->GetString("closing"), "kept");
}

TEST_P(SettingsStoreTest, FileIsOwnerOnly) {
    Open()->Save();
    EXPECT_EQ(Permissions(File()), 0600u);
}

TEST_P(SettingsStoreTest, GarbageOrTruncatedFileIsSetAsideAndStoreStartsEmpty) {
    std::string valid;
    {
        auto store = Open();
        store->SetString("Token", "secret-token");
        store->SetInt("LoseStreak", 3);
        store->Save();
        valid = ReadFile(File());
    }
    // The header is the first line with its newline. In the signed store it carries the MAC of the
    // original contents, which does not fit the bodies below, so it is the plain run that tests
    // the checks on the JSON itself.
    const std::string header = valid.substr(0, valid.find('\n') + 1);
    const std::string wrongHeader = GetParam() == SettingsProtection::Signed
                                        ? "MIREFALL-SETTINGS 1 PLAIN\n"
                                        : "MIREFALL-SETTINGS 1 HMAC-SHA256 00\n";
    // The garbage case gives its length of 10 because it starts with a zero byte, where a C string
    // would end. 4294967296 is 2^32 and does not fit an int, and 1e300 is beyond the float maximum
    // of about 3.4e38; both must be refused, not cut down.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty file", ""},
        {"garbage", std::string("\x00\xff\x13garbage", 10)},
        {"truncated", valid.substr(0, valid.size() / 2)},
        {"header only", header},
        {"other store's header", wrongHeader + "{}\n"},
        {"unknown version", "MIREFALL-SETTINGS 2 PLAIN\n{}\n"},
        {"json array", header + "[1, 2]\n"},
        {"wrong value type", header + R"({"a": {"type": "int", "value": "x"}})"},
        {"int out of range", header + R"({"a": {"type": "int", "value": 4294967296}})"},
        {"float out of range", header + R"({"a": {"type": "float", "value": 1e300}})"},
        {"unknown type", header + R"({"a": {"type": "date", "value": 1}})"},
        {"extra field", header + R"({"a": {"type": "int", "value": 1, "x": 0}})"},
    };
    for (const auto& [name, contents] : cases) {
        SCOPED_TRACE(name);
        // The case before left a saved file and a set-aside one; both must go, or the count of 1
        // below would be wrong.
        fs::remove(File());
        for (const auto& old : SetAsideFiles(File()))
            fs::remove(old);
        WriteFile(File(), contents);

        LogCapture log;
        auto store = Open();
        EXPECT_EQ(store->Count(), 0u);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "set aside as"));
        EXPECT_FALSE(log.Contains("secret-token"));
        auto aside = SetAsideFiles(File());
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadFile(aside[0]), contents);
        EXPECT_FALSE(fs::exists(File()));

        // The store is usable again at once.
        store->SetInt("after", 1);
        ASSERT_TRUE(store->Save());
        store.reset();
        EXPECT_EQ(Open()->GetInt("after"), 1);
    }
}

// A file past the cap is refused unread; one at the cap is still read.
TEST_P(SettingsStoreTest, OversizedFileIsRefusedAsCorrupt) {
    {
        auto store = Open();
        store->SetString("Token", "t");
        // The 400 bytes left over hold the header, the other entry and the JSON around the values,
        // so the file ends just under the cap.
        store->SetString("pad", std::string(SettingsStore::MaxFileBytes - 400, 'p'));
        ASSERT_TRUE(store->Save());
    }
    std::string atCap = ReadFile(File());
    ASSERT_LE(atCap.size(), SettingsStore::MaxFileBytes);
    EXPECT_EQ(Open()->GetString("Token"), "t");
    // Spaces fill the file to exactly the cap; the one added in the write below makes it a byte
    // too long. They would break the signed store's MAC as well, but the log must give the size as
    // the reason.
    atCap += std::string(SettingsStore::MaxFileBytes - atCap.size(), ' ');

    WriteFile(File(), atCap + " ");
    LogCapture log;
    auto store = Open();
    EXPECT_EQ(store->Count(), 0u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "more than 4194304"));
    ASSERT_EQ(SetAsideFiles(File()).size(), 1u);
    EXPECT_FALSE(fs::exists(File()));

    // Nor is such a file ever written: the values stay in memory, the file as it was.
    store->SetString("big", std::string(SettingsStore::MaxFileBytes, 'x'));
    EXPECT_FALSE(store->Save());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "a store may hold"));
    EXPECT_FALSE(fs::exists(File()));
}

// A file that keeps going bad leaves only the newest few behind.
TEST_P(SettingsStoreTest, OnlyTheNewestSetAsideFilesAreKept) {
    // Three more than are kept, so files 0 to 2 must go. If five were kept, eight would be written
    // and 3 to 7 survive.
    const int bad = static_cast<int>(Engine::AtomicFile::KeepSetAside) + 3;
    for (int i = 0; i < bad; ++i) {
        WriteFile(File(), "garbage " + std::to_string(i));
        // The store is closed at once; each opening sets one file aside. Several can fall within
        // the same second, and the newest must still win.
        Open();
    }
    auto aside = SetAsideFiles(File());
    ASSERT_EQ(aside.size(), Engine::AtomicFile::KeepSetAside);
    std::set<std::string> kept;
    for (const auto& file : aside)
        kept.insert(ReadFile(file));
    for (int i = bad - static_cast<int>(Engine::AtomicFile::KeepSetAside); i < bad; ++i)
        EXPECT_TRUE(kept.contains("garbage " + std::to_string(i))) << i;
}

TEST_P(SettingsStoreTest, StaleTempFileFromACrashedSaveLeavesOldContentReadable) {
    {
        auto store = Open();
        store->SetString("saved", "before the crash");
        store->Save();
    }
    // A save that died half way leaves its temp file; the real file was never touched.
    WriteFile(File().string() + ".tmp", "MIREFALL-SETTINGS 1 PL");
    {
        LogCapture log;
        auto store = Open();
        EXPECT_EQ(store->GetString("saved"), "before the crash");
        EXPECT_TRUE(log.Entries().empty());
        store->SetString("saved", "after");
        ASSERT_TRUE(store->Save());
    }
    // Saving writes to the same temp name and renames it over the real file, which clears the
    // leftover.
    EXPECT_FALSE(fs::exists(File().string() + ".tmp"));
    EXPECT_EQ(Open()->GetString("saved"), "after");
}

TEST_P(SettingsStoreTest, FailedSaveKeepsTheOldFileAndTheValuesInMemory) {
    {
        auto store = Open();
        store->SetInt("v", 1);
        store->Save();
    }
    // A folder where the temp file must go makes the write fail before the rename.
    fs::create_directory(File().string() + ".tmp");
    {
        LogCapture log;
        auto store = Open();
        store->SetInt("v", 2);
        EXPECT_FALSE(store->Save());
        EXPECT_TRUE(log.Contains(LogLevel::Error, "could not be saved"));
        EXPECT_EQ(store->GetInt("v"), 2);
        EXPECT_TRUE(store->HasUnsavedChanges());
        // A second store on the same path reads the file, not the first store's memory: 1 is
        // saved, 2 is still pending.
        EXPECT_EQ(Open()->GetInt("v"), 1);
        // Must happen inside the block: store saves again when it is destroyed at the closing
        // brace, and by then the way has to be clear.
        fs::remove(File().string() + ".tmp");
    }
    // Once the disk takes writes again, closing saves what was kept in memory.
    EXPECT_EQ(Open()->GetInt("v"), 2);
}

TEST_P(SettingsStoreTest, UnusableFolderNeverCrashes) {
    // A plain file as parent makes every path below it unusable, for the store and its key alike,
    // even when the tests run as root.
    WriteFile(_temp.folder() / "not-a-folder", "x");
    LogCapture log;
    SettingsStore store(_temp.folder() / "not-a-folder" / "store.prefs", GetParam(),
                        _temp.folder() / "not-a-folder" / "store.key");
    store.SetInt("k", 1);
    EXPECT_EQ(store.GetInt("k"), 1);
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "could not be saved"));
}

TEST_P(SettingsStoreTest, InvalidUtf8IsRefused) {
    auto store = Open();
    LogCapture log;
    // 0xC3 opens a two-byte character and needs a byte from 0x80 to 0xBF next, which 0x28 is not;
    // 0xFF occurs nowhere in UTF-8.
    store->SetString("bad value", "\xc3\x28");
    store->SetInt("bad key \xff", 1);
    EXPECT_FALSE(store->HasKey("bad value"));
    EXPECT_EQ(store->Count(), 0u);
    EXPECT_EQ(log.Count("not valid UTF-8"), 2);
    EXPECT_TRUE(store->Save());
}

// --- The signed store's protection ---

class SignedStoreTest : public ::testing::Test {
  protected:
    fs::path File() const { return _temp.folder() / "main.prefs"; }
    fs::path KeyFile() const { return _temp.folder() / "main.key"; }
    std::unique_ptr<SettingsStore> Open() {
        return std::make_unique<SettingsStore>(File(), SettingsProtection::Signed, KeyFile());
    }
    void SaveSample() {
        auto store = Open();
        store->SetInt("LOCALSCORE", 120);
        store->SetString("Token", "abc");
        store->Save();
    }

    TempFolder _temp;
};

TEST_F(SignedStoreTest, EditedFileFailsItsCheckAndIsSetAside) {
    SaveSample();
    std::string original = ReadFile(File());
    std::string edited = original;
    // Same length and still valid JSON, so only the integrity check can notice the edit.
    edited.replace(edited.find("120"), 3, "999");
    WriteFile(File(), edited);

    LogCapture log;
    auto store = Open();
    EXPECT_FALSE(store->HasKey("LOCALSCORE"));
    EXPECT_EQ(store->GetInt("LOCALSCORE"), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "failed the integrity check"));
    auto aside = SetAsideFiles(File());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(aside[0]), edited);

    // A second bad file within the same second gets a name of its own.
    store.reset();
    WriteFile(File(), edited);
    Open();
    EXPECT_EQ(SetAsideFiles(File()).size(), 2u);
}

TEST_F(SignedStoreTest, RestoringTheOriginalBytesPassesTheCheck) {
    SaveSample();
    std::string original = ReadFile(File());
    // Whitespace outside the values is covered by the MAC too.
    WriteFile(File(), original + " ");
    EXPECT_EQ(Open()->Count(), 0u);
    // The bad copy was renamed on opening, so this writes a new file. The key has not changed, and
    // the old bytes verify again.
    WriteFile(File(), original);
    EXPECT_EQ(Open()->GetInt("LOCALSCORE"), 120);
}

TEST_F(SignedStoreTest, PlainStoreAcceptsEditsTheSignedStoreRefuses) {
    fs::path plainFile = _temp.folder() / "plain.prefs";
    {
        SettingsStore plain(plainFile, SettingsProtection::Plain);
        plain.SetInt("first_launch", 0);
        plain.Save();
    }
    std::string text = ReadFile(plainFile);
    // Depends on the exact spacing the store writes. If that changed, find would return npos and
    // replace would throw.
    text.replace(text.find("\"value\": 0"), 10, "\"value\": 1");
    WriteFile(plainFile, text);
    SettingsStore plain(plainFile, SettingsProtection::Plain);
    EXPECT_EQ(plain.GetInt("first_launch"), 1);
}

TEST_F(SignedStoreTest, KeyIsMadeOnFirstUseOwnerOnlyAndNeverLogged) {
    LogCapture log;
    SaveSample();
    ASSERT_TRUE(fs::exists(KeyFile()));
    EXPECT_EQ(Permissions(KeyFile()), 0600u);
    std::string key = ReadFile(KeyFile());
    // 64 hex digits, which is 32 bytes, and a newline. The newline is dropped so that the searches
    // below look for the digits alone.
    ASSERT_EQ(key.size(), 65u);
    key.pop_back();
    EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos);
    for (const auto& entry : log.Entries())
        EXPECT_EQ(entry.text.find(key), std::string::npos);
    EXPECT_EQ(ReadFile(File()).find(key), std::string::npos);

    // The same key serves the next run.
    EXPECT_EQ(Open()->GetInt("LOCALSCORE"), 120);
    EXPECT_EQ(ReadFile(KeyFile()), key + "\n");
}

TEST_F(SignedStoreTest, LostOrDamagedKeyIsRemadeAndTheOldFileIsSetAside) {
    for (bool damage : {false, true}) {
        SCOPED_TRACE(damage ? "damaged key" : "missing key");
        SaveSample();
        std::string oldKey = ReadFile(KeyFile());
        if (damage) {
            WriteFile(KeyFile(), "not a key");
        } else {
            fs::remove(KeyFile());
        }

        LogCapture log;
        auto store = Open();
        EXPECT_EQ(store->Count(), 0u);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "failed the integrity check"));
        // A missing key looks like a first run and gives no key warning; a damaged one is reported
        // and set aside. In both cases the file does not match the new key.
        EXPECT_EQ(log.Contains(LogLevel::Warning, "Settings key"), damage);
        EXPECT_EQ(SetAsideFiles(File()).size(), 1u);
        EXPECT_EQ(SetAsideFiles(KeyFile()).size(), damage ? 1u : 0u);
        std::string newKey = ReadFile(KeyFile());
        EXPECT_EQ(newKey.size(), 65u);
        EXPECT_NE(newKey, oldKey);
        EXPECT_EQ(Permissions(KeyFile()), 0600u);

        // Files signed with the new key are trusted again.
        store->SetInt("fresh", 1);
        store->Save();
        store.reset();
        EXPECT_EQ(Open()->GetInt("fresh"), 1);

        // Emptied so the second pass starts with a new key and no set-aside files to upset its
        // counts.
        for (const auto& f : fs::directory_iterator(_temp.folder()))
            fs::remove_all(f.path());
    }
}

TEST_F(SignedStoreTest, FileFromAnotherInstallIsNotTrusted) {
    SaveSample();
    fs::path other = _temp.folder() / "other";
    fs::create_directory(other);
    // Only the settings are copied, not the key. The store in the other folder makes a key of its
    // own, and the MAC from the first does not match it.
    fs::copy_file(File(), other / "main.prefs");
    SettingsStore store(other / "main.prefs", SettingsProtection::Signed, other / "main.key");
    EXPECT_EQ(store.Count(), 0u);
    EXPECT_EQ(SetAsideFiles(other / "main.prefs").size(), 1u);
}

}  // namespace
