// A verification re-simulation ends as the recorded match did without writing a file: neither
// into the settings the caller has installed nor anywhere under the temporary folder.

#include <stdlib.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "app/mirefall/HeadlessMatch.h"
#include "engine/core/Log.h"
#include "engine/platform/settings/PrefsFacade.h"
#include "engine/platform/settings/TemporarySettings.h"
#include "game/match/assembly/MatchTables.h"
#include "game/replay/MatchResimulator.h"

namespace {

// Counts what is created or written in one folder (not below it) from now on.
class FolderWrites {
  public:
    // Non-blocking mode is what lets Count stop: with the queue empty, read returns -1 at once and
    // doesn't wait for the next event.
    explicit FolderWrites(const std::filesystem::path& folder)
        : _fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (_fd >= 0)
            inotify_add_watch(_fd, folder.c_str(), IN_CREATE | IN_MODIFY | IN_MOVED_TO | IN_DELETE);
    }
    ~FolderWrites() {
        if (_fd >= 0) close(_fd);
    }
    // A copy would close the same descriptor a second time.
    FolderWrites(const FolderWrites&) = delete;
    FolderWrites& operator=(const FolderWrites&) = delete;

    bool watching() const { return _fd >= 0; }
    // Events seen so far; the kernel queues them as they happen, so no waiting is needed.
    size_t Count() const {
        // The bytes are read as inotify_event structures, so the buffer needs their alignment.
        alignas(inotify_event) char buffer[4096];
        size_t events = 0;
        for (;;) {
            // Reading takes events off the queue, so each is counted once and a later call returns
            // only newer ones.
            ssize_t n = read(_fd, buffer, sizeof buffer);
            if (n <= 0) break;
            for (ssize_t at = 0; at < n;) {
                auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                ++events;
                // An event is followed by len bytes of name, so the step varies: a 16-byte header
                // with a 16-byte name puts the next event 32 bytes on.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return events;
    }

  private:
    int _fd;
};

// Points TMPDIR at `folder` for the test's length.
class TmpdirOverride {
  public:
    explicit TmpdirOverride(const std::filesystem::path& folder) {
        // Copied, because the setenv below may invalidate the pointer from getenv.
        if (const char* old = std::getenv("TMPDIR")) _old = old;
        setenv("TMPDIR", folder.c_str(), 1);
    }
    ~TmpdirOverride() {
        // A variable that wasn't set before is removed again, not left behind as an empty one.
        if (_old)
            setenv("TMPDIR", _old->c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    TmpdirOverride(const TmpdirOverride&) = delete;
    TmpdirOverride& operator=(const TmpdirOverride&) = delete;

  private:
    std::optional<std::string> _old;
};

TEST(MatchResimulator, WritesNoFileAndLeavesTheCallersSettings) {
    Engine::Log::SetConsoleLevel(Engine::LogLevel::Error);
    static const auto tables = Corvane::Gameplay::MatchTables::Load();
    Mirefall::Replay::MatchRecord record;
    {
        // Recording has settings of its own that are gone before the caller's are installed, so
        // nothing it stores can reach them.
        Engine::TemporarySettings recording;
        Mirefall::MatchOptions options;
        options.seed = 11;
        options.skill = 0.6f;
        Mirefall::HeadlessMatch::Play(options, &tables, &record);
    }
    ASSERT_TRUE(record.outcome) << "the recorded match did not end";

    Engine::TemporarySettings callers;
    Engine::PlainPrefs::SetString("mine", "kept");
    // Saved before the watch starts, so this write isn't counted and the stores have no unsaved
    // changes to begin with.
    ASSERT_TRUE(callers.stores().SaveAll());
    const auto scratch = callers.folder() / "tmp";
    // Made before the watches too, as a new folder inside the caller's would count as an event
    // there.
    std::filesystem::create_directory(scratch);
    // Set after the caller's own folder exists, so that only temporary files made from here on are
    // sent to scratch.
    TmpdirOverride tmpdir(scratch);
    FolderWrites settingsWrites(callers.folder());
    FolderWrites scratchWrites(scratch);
    ASSERT_TRUE(settingsWrites.watching() && scratchWrites.watching());

    Corvane::Gameplay::MatchResimulator resimulator;
    std::string error;
    auto outcome = resimulator.Resimulate(record, error);
    ASSERT_TRUE(outcome) << error;
    EXPECT_EQ(outcome->ToJson(), record.outcome->ToJson());

    EXPECT_EQ(settingsWrites.Count(), 0u);
    EXPECT_EQ(scratchWrites.Count(), 0u);
    // Compares addresses: the very stores installed above must be current again, not just equal
    // ones.
    EXPECT_EQ(&Engine::SettingsStores::Current(), &callers.stores());
    EXPECT_EQ(Engine::PlainPrefs::GetString("mine"), "kept");
    EXPECT_FALSE(callers.stores().Main().HasUnsavedChanges());
    EXPECT_FALSE(callers.stores().Plain().HasUnsavedChanges());
}

}  // namespace
