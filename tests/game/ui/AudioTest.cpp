/*
 * Checks the sound manager, its pool of effect players and the music player against clips that
 * live in memory. Most tests first call MakeManager, which builds the music object and the
 * manager, runs one frame and keeps the pointers the tests read. Effects are judged by how many
 * pooled players are idle, music by the clip, volume and mute flag of its audio source. Time moves
 * only when a test runs frames, so clip lengths and fade times can be checked to within a few
 * frames. The on/off switches go through PlayerPrefs, which must be written before MakeManager if
 * a test wants stored values to be picked up.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/WavFile.h"
#include "engine/core/AssetPaths.h"
#include "engine/core/Prefabs.h"
#include "engine/platform/settings/PrefsFacade.h"
#include "engine/ui/Easing.h"
#include "game/ui/AudioPrefabs.h"
#include "game/ui/S_AudioManager.h"
#include "game/ui/S_BackgroundMusic.h"
#include "game/ui/S_SoundFx.h"
#include "game/ui/S_SoundObjectPool.h"
#include "tests/game/ui/UiRig.h"

using namespace Corvane::Core;
using Engine::PlayerPrefs;

namespace {

class AudioTest : public UiRig::UiFrameworkTest {
  protected:
    // A manager with in-memory clips, as the first scene would hold it.
    void MakeManager() {
        // The music object is made before the manager, and after one frame the manager has to hand
        // it out through bgMusic().
        Engine::Prefabs::Instantiate(Engine::Prefab([](Engine::GameObject* parent) {
            return AudioPrefabs::CreateBackgroundMusic(parent);
        }));
        Engine::Prefabs::Instantiate(Engine::Prefab([this](Engine::GameObject* parent) {
            Engine::GameObject* o = Engine::GameObject::Create("AudioManager", parent);
            // Two players at the start give the pool tests their base count: IdleCount() is 2
            // until an effect plays.
            o->AddComponent<S_SoundObjectPool>()->initialSize = 2;
            auto* m = o->AddComponent<S_AudioManager>();
            // The tables are filled after AddComponent but before the first frame. Chest_Drop is
            // left out on purpose for the test of a missing effect.
            m->sounds = {
                {Sfx::Button_Press, Engine::NullAudioDevice::MakeClip("Button_Press", 0.3f)},
                {Sfx::Ghost_Die, Engine::NullAudioDevice::MakeClip("Ghost_Die", 0.5f)}};
            m->bgms = {
                {BackgroundMusic::Menu, Engine::NullAudioDevice::MakeClip("Menu", 30.0f)},
                {BackgroundMusic::InGame, Engine::NullAudioDevice::MakeClip("InGame", 30.0f)}};
            return o;
        }));
        Frames(1);
        manager = S_AudioManager::instance();
        // ASSERT_NE may only be used in a function that returns void, so the results go into
        // fields and are not returned.
        ASSERT_NE(manager, nullptr);
        pool = manager->soundPool();
        ASSERT_NE(pool, nullptr);
        music = manager->bgMusic();
        ASSERT_NE(music, nullptr);
    }
    Engine::AudioSource& musicSource() { return *music->audioSource(); }

    S_AudioManager* manager = nullptr;
    S_SoundObjectPool* pool = nullptr;
    S_BackgroundMusic* music = nullptr;
};

TEST_F(AudioTest, FirstRunStoresBothSwitchesOn) {
    EXPECT_FALSE(PlayerPrefs::HasKey("sfx_enabled"));
    MakeManager();
    EXPECT_TRUE(PlayerPrefs::GetBool("sfx_enabled"));
    EXPECT_TRUE(PlayerPrefs::GetBool("music_enabled"));
    settings.Reopen();  // saved, not only in memory
    EXPECT_TRUE(PlayerPrefs::GetBool("sfx_enabled"));
    EXPECT_TRUE(PlayerPrefs::GetBool("music_enabled"));
}

// The values are stored before the manager starts, so its first-run defaults must not overwrite
// keys that exist already.
TEST_F(AudioTest, StoredSwitchesAreAppliedOnStart) {
    PlayerPrefs::SetBool("sfx_enabled", false);
    PlayerPrefs::SetBool("music_enabled", false);
    MakeManager();
    EXPECT_FALSE(PlayerPrefs::GetBool("sfx_enabled"));
    EXPECT_TRUE(musicSource().mute());
}

// Two clips of 0.3 s and one of 0.5 s start together on a pool of two, so a third player is made.
// After 0.3 s plus the return margin and a frame the two short ones are back and the long one is
// still out: 2 of 3 idle. Another 0.2 s and a frame brings back the last. The extra player stays
// in the pool, so CreatedCount() remains 3.
TEST_F(AudioTest, EffectsPlayOnPooledPlayersThatReturnAfterTheClip) {
    MakeManager();
    EXPECT_EQ(pool->IdleCount(), 2u);
    S_AudioManager::PlaySound(Sfx::Ghost_Die);
    S_AudioManager::PlaySound(Sfx::Button_Press);
    S_AudioManager::PlaySound(Sfx::Button_Press);  // a third at once grows the pool
    EXPECT_EQ(pool->IdleCount(), 0u);
    EXPECT_EQ(pool->CreatedCount(), 3u);
    RunFor(0.3 + S_SoundFx::ReturnMargin + UiRig::Frame);
    EXPECT_EQ(pool->IdleCount(), 2u);
    RunFor(0.2 + UiRig::Frame);
    EXPECT_EQ(pool->IdleCount(), 3u);
    EXPECT_EQ(pool->CreatedCount(), 3u);
}

TEST_F(AudioTest, EffectsSwitchedOffPlayNothing) {
    MakeManager();
    manager->SetSoundEnabled(false);
    S_AudioManager::PlaySound(Sfx::Ghost_Die);
    // A clip handed over directly obeys the same switch as an effect looked up in the table. With
    // both refused, no player leaves the pool and none is created.
    manager->PlaySound(Engine::NullAudioDevice::MakeClip("x", 1.0f));
    EXPECT_EQ(pool->IdleCount(), 2u);
    EXPECT_EQ(pool->CreatedCount(), 2u);
    manager->ToggleSound();
    EXPECT_TRUE(PlayerPrefs::GetBool("sfx_enabled"));
    S_AudioManager::PlaySound(Sfx::Ghost_Die);
    EXPECT_EQ(pool->IdleCount(), 1u);
}

TEST_F(AudioTest, MissingEffectOrTrackIsLoggedAndNothingPlays) {
    MakeManager();
    S_AudioManager::PlaySound(Sfx::Chest_Drop);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "Unable to find SFX Chest_Drop (Spelling is crucial too)"));
    EXPECT_EQ(pool->IdleCount(), 2u);
    // The entry is removed with a null clip, so the effect's name alone decides what goes. Once it
    // is added again the effect plays, and one of the two players is taken.
    manager->RemoveSounds({{Sfx::Ghost_Die, nullptr}});
    S_AudioManager::PlaySound(Sfx::Ghost_Die);
    EXPECT_TRUE(log.Contains("Unable to find SFX Ghost_Die"));
    manager->AddSounds({{Sfx::Ghost_Die, Engine::NullAudioDevice::MakeClip("Ghost_Die", 0.5f)}});
    S_AudioManager::PlaySound(Sfx::Ghost_Die);
    EXPECT_EQ(pool->IdleCount(), 1u);
}

TEST_F(AudioTest, EffectsByTextName) {
    MakeManager();
    S_AudioManager::PlaySoundByName("Ghost_Die");
    EXPECT_EQ(pool->IdleCount(), 1u);
    // A misspelt name is reported with the text as given. The idle count stays at 1 because the
    // first effect is still playing and the failed request takes no player.
    S_AudioManager::PlaySoundByName("Ghost_Dye");
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                             "Unable to find SFX Ghost_Dye (Spelling is crucial too)"));
    EXPECT_EQ(pool->IdleCount(), 1u);
}

TEST(AudioWithoutManagerTest, PlayingBeforeAManagerExistsDoesNothing) {
    Engine::TemporarySettings settings;
    Engine::Runtime rt;
    Engine::LogCapture log;
    // The switch is stored as on, so the silence below comes from having no manager and not from
    // effects being turned off. The requests are dropped without a log entry.
    PlayerPrefs::SetBool("sfx_enabled", true);
    S_AudioManager::PlaySound(Sfx::Ghost_Die);
    S_AudioManager::PlayBGMusic(BackgroundMusic::Menu);
    EXPECT_FALSE(S_AudioManager::IsAvailable());
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(AudioTest, ChangingTrackFadesOutThenInOnEaseInBack) {
    MakeManager();
    S_AudioManager::PlayBGMusic(BackgroundMusic::Menu);
    // A track change takes 0.5 s to fade out and 1 s to fade in, so 1.6 s leaves the music settled
    // at full volume.
    RunFor(1.6);
    ASSERT_EQ(musicSource().clip()->name(), "Menu");
    EXPECT_FLOAT_EQ(musicSource().volume(), 1.0f);

    S_AudioManager::PlayBGMusic(BackgroundMusic::InGame);
    double t0 = Engine::Time::timeAsDouble();
    // The fade-out: ease-in-back first overshoots above full volume (held at 1), then falls.
    RunFor(0.25);
    double t = Engine::Time::timeAsDouble() - t0;
    // At t = 0.25 the curve is read at 0.25 / 0.5 = 0.5, where the usual ease-in-back lies
    // slightly below zero. One minus that is a little above 1, so the comparison limits it to full
    // volume.
    float expected =
        1.0f - Engine::Easing::Evaluate(Engine::EaseType::EaseInBack, static_cast<float>(t / 0.5));
    EXPECT_NEAR(musicSource().volume(), std::min(expected, 1.0f), 0.05f);
    EXPECT_EQ(musicSource().clip()->name(), "Menu");
    RunFor(0.2);
    EXPECT_LT(musicSource().volume(), 0.7f);
    EXPECT_EQ(musicSource().clip()->name(), "Menu");

    double swapped = TimeUntil([&] { return musicSource().clip()->name() == "InGame"; }, 1.0);
    // The clip may change only when the fade-out has ended, 0.5 s after the request, with two
    // frames allowed for stepping. The new track starts at volume zero.
    EXPECT_NEAR(Engine::Time::timeAsDouble() - t0, 0.5, 2 * UiRig::Frame);
    EXPECT_GE(swapped, 0.0);
    EXPECT_TRUE(musicSource().isPlaying());
    EXPECT_NEAR(musicSource().volume(), 0.0f, 0.02f);
    // The fade-in stays silent while the curve dips below zero, then rises to full at 1 s.
    RunFor(0.5);
    EXPECT_NEAR(musicSource().volume(), 0.0f, 0.02f);
    RunFor(0.3);
    EXPECT_GT(musicSource().volume(), 0.2f);
    RunFor(0.25);
    EXPECT_FLOAT_EQ(musicSource().volume(), 1.0f);
    EXPECT_FALSE(music->isChanging());
}

TEST_F(AudioTest, SameTrackGoesOnAtFullVolume) {
    MakeManager();
    S_AudioManager::PlayBGMusic(BackgroundMusic::Menu);
    RunFor(1.6);
    S_AudioManager::PlayBGMusic(BackgroundMusic::Menu);
    // The volume is checked on each of 30 frames, because a short dip from a needless fade could
    // be over before a single check at the end.
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        ASSERT_FLOAT_EQ(musicSource().volume(), 1.0f);
    }
    EXPECT_FALSE(music->isChanging());
}

TEST_F(AudioTest, AskingBackForTheOldTrackDuringTheFadeKeepsIt) {
    MakeManager();
    S_AudioManager::PlayBGMusic(BackgroundMusic::Menu);
    RunFor(1.6);
    S_AudioManager::PlayBGMusic(BackgroundMusic::InGame);
    // At 0.2 s the 0.5 s fade-out is still running, so the old clip has not been replaced. The 2 s
    // that follow outlast a complete change, which would reveal a late switch to InGame.
    RunFor(0.2);
    S_AudioManager::PlayBGMusic(BackgroundMusic::Menu);
    RunFor(2.0);
    EXPECT_EQ(musicSource().clip()->name(), "Menu");
    EXPECT_FLOAT_EQ(musicSource().volume(), 1.0f);
}

TEST_F(AudioTest, ToggleMusicTwiceLeavesItOn) {
    MakeManager();
    // Turning music off mutes the source and stores the choice. Both are checked after each
    // toggle, since the stored value and the audible state could drift apart.
    manager->ToggleMusic();
    EXPECT_FALSE(PlayerPrefs::GetBool("music_enabled"));
    EXPECT_TRUE(musicSource().mute());
    manager->ToggleMusic();
    EXPECT_TRUE(PlayerPrefs::GetBool("music_enabled"));
    EXPECT_FALSE(musicSource().mute());
    manager->SetMusicEnabled(false);
    EXPECT_TRUE(musicSource().mute());
    S_AudioManager::PlayBGMusic(BackgroundMusic::InGame);  // muting does not stop changes
    RunFor(1.6);
    EXPECT_EQ(musicSource().clip()->name(), "InGame");
}

TEST_F(AudioTest, SecondManagerDestroysItself) {
    MakeManager();
    // The reference turns false once its object is destroyed, so it can be tested after the frame
    // in which the extra manager removes itself. The first manager must remain the instance.
    Engine::Ref<Engine::GameObject> extra(Engine::Prefabs::Instantiate(Engine::Prefab(
        [](Engine::GameObject* parent) { return AudioPrefabs::CreateAudioManager(parent); })));
    Frames(1);
    EXPECT_FALSE(extra);
    EXPECT_EQ(S_AudioManager::instance(), manager);
}

TEST_F(AudioTest, TablesComeFromTheSoundFilesByName) {
    // The manager comes from the real prefab here, not from MakeManager, so its table is filled
    // from the sound files.
    Engine::Prefabs::Instantiate(Engine::Prefab(
        [](Engine::GameObject* parent) { return AudioPrefabs::CreateAudioManager(parent); }));
    Frames(1);
    S_AudioManager* m = S_AudioManager::instance();
    ASSERT_NE(m, nullptr);
    for (int i = 0; i < SfxCount; ++i) {
        auto sfx = static_cast<Sfx>(i);
        // What is expected is read from disk, so the test holds whether or not a given sound file
        // is present. The && keeps an unresolved path from being dereferenced.
        bool present = Engine::AssetPaths::Resolve(SfxAssetPath(sfx)) &&
                       std::filesystem::exists(*Engine::AssetPaths::Resolve(SfxAssetPath(sfx)));
        EXPECT_EQ(m->HasSound(sfx), present) << SfxName(sfx);
    }
}

TEST(SfxNamesTest, NamesAndPaths) {
    EXPECT_EQ(SfxName(Sfx::Combo_6), "Combo_6");
    EXPECT_EQ(SfxFromName("Chest_Card_Display"), Sfx::Chest_Card_Display);
    // Names are matched with regard to case: "Ghost_die" is not "Ghost_Die".
    EXPECT_EQ(SfxFromName("Ghost_die"), std::nullopt);
    EXPECT_EQ(SfxAssetPath(Sfx::Ghost_Die), "audio/sfx/Ghost_Die.wav");
    EXPECT_EQ(BackgroundMusicAssetPath(BackgroundMusic::InGame), "audio/music/InGame.wav");
    // Sends each effect to its name and back. This relies on the values running without gaps from
    // 0 to SfxCount - 1.
    for (int i = 0; i < SfxCount; ++i)
        EXPECT_EQ(SfxFromName(SfxName(static_cast<Sfx>(i))), static_cast<Sfx>(i));
}

}  // namespace
