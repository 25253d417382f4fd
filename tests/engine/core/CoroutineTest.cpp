/*
 * Checks when coroutines started on a component resume and what ends them. A test builds a
 * Runtime, adds a Host, runs one frame so that the sequence starts in frame 1, then runs more
 * frames and looks at what the sequence wrote into the test's own variables. Host remembers its
 * latest callback, which tells a resumed sequence which part of the frame it is in. The first half
 * covers each kind of wait in one table; the rest covers stopping, disabling, destroying and
 * waiting on another sequence.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

using namespace Engine;

namespace {

// Where a sequence resumed: the frame, and whether it was inside a physics step.
struct Resume {
    // Stays -1 until the sequence resumes, which is how the test loop knows to keep running
    // frames.
    int frame = -1;
    bool inFixed = false;
    std::string phase;
};

// The phase keeps its value until the next callback, so a sequence resumed after Update but before
// LateUpdate reads "update".
class Host : public Component {
  public:
    void FixedUpdate() override { phase = "fixed"; }
    void Update() override { phase = "update"; }
    void LateUpdate() override { phase = "late"; }
    std::string phase;
};

using WaitFn = std::function<Coroutine(Resume&, Host&)>;

// One row of the table: a factory for the sequence, the length of each frame in seconds, and the
// frame and kind of step in which it must resume.
struct WaitCase {
    const char* name;
    WaitFn body;
    double frameDt;
    int expectedFrame;
    bool expectedInFixed;
};

// GoogleTest finds this by name and prints the row with it; otherwise a failure would show the
// struct's raw bytes.
void PrintTo(const WaitCase& c, std::ostream* os) {
    *os << c.name;
}

// The references are kept as references in the coroutine, so the caller's Resume and Host must
// still be alive when it resumes. The same holds for the other helpers here.
Coroutine AfterSeconds(Resume& r, Host& h, float s) {
    co_await WaitForSeconds{s};
    r = {Time::frameCount(), Time::inFixedTimeStep(), h.phase};
}
Coroutine AfterRealtime(Resume& r, Host& h, float s) {
    co_await WaitForSecondsRealtime{s};
    r = {Time::frameCount(), Time::inFixedTimeStep(), h.phase};
}
Coroutine AfterNextFrame(Resume& r, Host& h) {
    co_await NextFrame{};
    r = {Time::frameCount(), Time::inFixedTimeStep(), h.phase};
}
// The one wait here expected to resume inside a physics step.
Coroutine AfterFixed(Resume& r, Host& h) {
    co_await WaitForFixedUpdate{};
    r = {Time::frameCount(), Time::inFixedTimeStep(), h.phase};
}
Coroutine AfterEndOfFrame(Resume& r, Host& h) {
    co_await WaitForEndOfFrame{};
    r = {Time::frameCount(), Time::inFixedTimeStep(), h.phase};
}
// The frame number is captured by value, so the predicate doesn't depend on the caller's variable.
Coroutine AfterUntilFrame(Resume& r, Host& h, int frame) {
    co_await WaitUntil{[frame] { return Time::frameCount() >= frame; }};
    r = {Time::frameCount(), Time::inFixedTimeStep(), h.phase};
}
// The mirror of the one above: it waits as long as the condition holds, so it also resumes on the
// given frame.
Coroutine AfterWhileFrame(Resume& r, Host& h, int frame) {
    co_await WaitWhile{[frame] { return Time::frameCount() < frame; }};
    r = {Time::frameCount(), Time::inFixedTimeStep(), h.phase};
}
Coroutine Child(float s) {
    co_await WaitForSeconds{s};
}
// Awaits the child directly, without StartCoroutine. The outer sequence must go on in the same
// frame in which the child ends, so a 0.25 s child gives frame 4, just like the plain wait.
Coroutine AfterNested(Resume& r, Host& h, float s) {
    co_await Child(s);
    r = {Time::frameCount(), Time::inFixedTimeStep(), h.phase};
}

class WaitTest : public ::testing::TestWithParam<WaitCase> {};

// Each sequence starts in frame 1 (after that frame's Update) and records where it resumed.
TEST_P(WaitTest, ResumesOnTheRightFrame) {
    const WaitCase& c = GetParam();
    Runtime rt;
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    // Start the sequence only after a full frame, so that the expected frame numbers count from 1.
    rt.RunFrame(c.frameDt);
    ASSERT_EQ(Time::frameCount(), 1);
    Resume r;
    host->StartCoroutine(c.body(r, *host));
    // The bound of 40 frames turns a wait that never ends into a failed check on -1 instead of a
    // hang.
    for (int i = 0; i < 40 && r.frame < 0; ++i)
        rt.RunFrame(c.frameDt);
    EXPECT_EQ(r.frame, c.expectedFrame);
    EXPECT_EQ(r.inFixed, c.expectedInFixed);
}

// Each body is a factory, so its coroutine is made inside the test, once the Runtime and Host
// exist. With 0.005 s frames the first 0.02 s physics step is owed in frame 4. The last argument
// names each test after its row.
INSTANTIATE_TEST_SUITE_P(
    Waits, WaitTest,
    ::testing::Values(
        // time is 0.1 after frame 1; 0.25 s later the target 0.35 is first reached at frame 4.
        WaitCase{"seconds", [](Resume& r, Host& h) { return AfterSeconds(r, h, 0.25f); }, 0.1, 4,
                 false},
        // A zero wait still yields to the next frame.
        WaitCase{"zeroSeconds", [](Resume& r, Host& h) { return AfterSeconds(r, h, 0.0f); }, 0.1, 2,
                 false},
        WaitCase{"realtime", [](Resume& r, Host& h) { return AfterRealtime(r, h, 0.25f); }, 0.1, 4,
                 false},
        WaitCase{"nextFrame", [](Resume& r, Host& h) { return AfterNextFrame(r, h); }, 0.1, 2,
                 false},
        // 0.03 s frames: frame 2 owes one physics step (accumulated 0.06 -> steps at 0.04, 0.06).
        WaitCase{"fixedStep", [](Resume& r, Host& h) { return AfterFixed(r, h); }, 0.03, 2, true},
        // Frames shorter than a step: the wait rides until the frame that owes a step.
        WaitCase{"fixedStepShortFrames", [](Resume& r, Host& h) { return AfterFixed(r, h); }, 0.005,
                 4, true},
        // Started between frames, so the next end of frame is frame 2's.
        WaitCase{"endOfFrame", [](Resume& r, Host& h) { return AfterEndOfFrame(r, h); }, 0.1, 2,
                 false},
        WaitCase{"until", [](Resume& r, Host& h) { return AfterUntilFrame(r, h, 5); }, 0.1, 5,
                 false},
        WaitCase{"while", [](Resume& r, Host& h) { return AfterWhileFrame(r, h, 6); }, 0.1, 6,
                 false},
        WaitCase{"nested", [](Resume& r, Host& h) { return AfterNested(r, h, 0.25f); }, 0.1, 4,
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CoroutineTest, UntilThatAlreadyHoldsContinuesAtOnce) {
    Runtime rt;
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    rt.RunFrame();
    Resume r;
    // No frame runs after this call, so the sequence must have passed its wait and finished inside
    // StartCoroutine itself.
    host->StartCoroutine(AfterUntilFrame(r, *host, 0));
    EXPECT_EQ(r.frame, 1);
}

TEST(CoroutineTest, EndOfFrameRunsAfterLateUpdate) {
    Runtime rt;
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    rt.RunFrame();
    Resume r;
    host->StartCoroutine(AfterEndOfFrame(r, *host));
    rt.RunFrame();
    EXPECT_EQ(r.frame, 2);
    EXPECT_EQ(r.phase, "late");
}

TEST(CoroutineTest, NextFrameResumesAfterUpdateBeforeLateUpdate) {
    Runtime rt;
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    rt.RunFrame();
    Resume r;
    host->StartCoroutine(AfterNextFrame(r, *host));
    rt.RunFrame();
    EXPECT_EQ(r.phase, "update");
}

TEST(CoroutineTest, ScaledSecondsFollowTimeScaleRealtimeDoesNot) {
    Runtime rt;
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    // Binary-exact steps so the comparison at the target is not a rounding question.
    rt.RunFrame(0.125);
    Time::SetTimeScale(0.5f);
    Resume scaled, real;
    // Half speed adds 0.0625 s of game time a frame, so 0.25 s takes four frames and ends in frame
    // 5. Real time adds 0.125 s a frame, takes two and ends in frame 3.
    host->StartCoroutine(AfterSeconds(scaled, *host, 0.25f));
    host->StartCoroutine(AfterRealtime(real, *host, 0.25f));
    for (int i = 0; i < 10; ++i)
        rt.RunFrame(0.125);
    Time::SetTimeScale(1.0f);
    EXPECT_EQ(real.frame, 3);
    EXPECT_EQ(scaled.frame, 5);
}

// Counts once inside StartCoroutine, up to its first wait, and then once a frame. It has no end of
// its own, so only stopping it can end it.
Coroutine Counter(int& count) {
    for (;;) {
        ++count;
        co_await NextFrame{};
    }
}

TEST(CoroutineTest, StopCoroutineEndsOnlyThatSequence) {
    Runtime rt;
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    rt.RunFrame();
    int a = 0, b = 0;
    CoroutineHandle ha = host->StartCoroutine(Counter(a));
    CoroutineHandle hb = host->StartCoroutine(Counter(b));
    EXPECT_EQ(a, 1);
    rt.RunFrame();
    host->StopCoroutine(ha);
    EXPECT_FALSE(ha.IsRunning());
    EXPECT_TRUE(hb.IsRunning());
    for (int i = 0; i < 3; ++i)
        rt.RunFrame();
    // One count at the start and one in the single frame before the stop. The other sequence has
    // three frames more, hence 5.
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 5);
    // Stopping a finished or stale handle is harmless.
    host->StopCoroutine(ha);
    // A default handle refers to no sequence, so there is nothing to stop.
    host->StopCoroutine(CoroutineHandle{});
}

TEST(CoroutineTest, DeactivatedParentStopsChildrensSequences) {
    Runtime rt;
    GameObject* parent = GameObject::Create("parent");
    auto* child = GameObject::Create("child", parent)->AddComponent<Host>();
    rt.RunFrame();
    int count = 0;
    CoroutineHandle h = child->StartCoroutine(Counter(count));
    rt.RunFrame();
    parent->SetActive(false);
    EXPECT_FALSE(h.IsRunning());
    rt.RunFrame();
    parent->SetActive(true);
    rt.RunFrame();
    // One count at the start and one in the next frame. Switching the parent back on doesn't
    // revive a sequence that deactivation ended.
    EXPECT_EQ(count, 2);
}

TEST(CoroutineTest, DisablingTheOwnerComponentStopsItsSequences) {
    Runtime rt;
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    rt.RunFrame();
    int count = 0;
    CoroutineHandle h = host->StartCoroutine(Counter(count));
    // Takes effect at once: the handle is checked with no frame in between.
    host->SetEnabled(false);
    EXPECT_FALSE(h.IsRunning());
}

TEST(CoroutineTest, DestroyedOwnerEndsItsSequencesAtFrameEnd) {
    Runtime rt;
    GameObject* o = GameObject::Create("host");
    auto* host = o->AddComponent<Host>();
    rt.RunFrame();
    int count = 0;
    CoroutineHandle h = host->StartCoroutine(Counter(count));
    Destroy(o);
    rt.RunFrame();
    EXPECT_FALSE(h.IsRunning());
    // Read after the frame that destroys the object, because the sequence may still take a step
    // within that frame. What matters is that the count never moves again.
    int before = count;
    rt.RunFrame();
    EXPECT_EQ(count, before);
}

TEST(CoroutineTest, StartingOnInactiveObjectWarnsAndDoesNothing) {
    Runtime rt;
    GameObject* o = GameObject::Create("sleeper");
    auto* host = o->AddComponent<Host>();
    o->SetActive(false);
    LogCapture log;
    int count = 0;
    // Not even the part before the first wait may run, so the count stays 0, and the handle
    // returned is already not running.
    CoroutineHandle h = host->StartCoroutine(Counter(count));
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(log.Contains(
        LogLevel::Warning,
        "Coroutine couldn't be started because the the game object 'sleeper' is inactive!"));
}

// Waits on a sequence that runs on its own, through its handle, unlike AfterNested, which awaits
// the coroutine itself.
Coroutine WaitsForOther(CoroutineHandle other, int& doneAt) {
    co_await other;
    doneAt = Time::frameCount();
}

TEST(CoroutineTest, WaitingForAStartedSequenceEndsWhenItEnds) {
    Runtime rt;
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    rt.RunFrame(0.1);
    Resume r;
    CoroutineHandle inner = host->StartCoroutine(AfterSeconds(r, *host, 0.25f));
    int doneAt = -1;
    host->StartCoroutine(WaitsForOther(inner, doneAt));
    for (int i = 0; i < 10; ++i)
        rt.RunFrame(0.1);
    EXPECT_EQ(r.frame, 4);
    // The waiter may notice the end in the same frame or in the next, depending on which sequence
    // is resumed first, so both are accepted.
    EXPECT_GE(doneAt, 4);
    EXPECT_LE(doneAt, 5);
}

TEST(CoroutineTest, WaitingForAStoppedSequenceContinues) {
    Runtime rt;
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    rt.RunFrame();
    int count = 0, doneAt = -1;
    CoroutineHandle inner = host->StartCoroutine(Counter(count));
    host->StartCoroutine(WaitsForOther(inner, doneAt));
    rt.RunFrame();
    // The counter never finishes by itself, so the waiter can go on only if being stopped counts
    // as having ended.
    host->StopCoroutine(inner);
    rt.RunFrame();
    rt.RunFrame();
    EXPECT_NE(doneAt, -1);
}

// Takes the handle by reference because it doesn't exist until StartCoroutine returns. The first
// wait gives the caller time to store it before it is used.
Coroutine StopsItself(Host& host, CoroutineHandle& self, int& after) {
    co_await NextFrame{};
    host.StopCoroutine(self);
    ++after;  // the current step still completes up to the next wait
    co_await NextFrame{};
    ++after;
}

TEST(CoroutineTest, SequenceStoppingItselfEndsAtItsNextWait) {
    Runtime rt;
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    rt.RunFrame();
    CoroutineHandle self;
    int after = 0;
    self = host->StartCoroutine(StopsItself(*host, self, after));
    for (int i = 0; i < 4; ++i)
        rt.RunFrame();
    // Only the increment right after the stop ran; the one behind the second wait is never
    // reached, though four frames went by.
    EXPECT_EQ(after, 1);
    EXPECT_FALSE(self.IsRunning());
}

}  // namespace
