#pragma once
// A headless rig for the UI framework's tests: a runtime on the virtual clock, a portrait
// screen, fresh stored settings, the null audio device and the frame stepping the tests share.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/settings/TemporarySettings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

namespace UiRig {

inline constexpr double Frame = 1.0 / 60.0;

class UiFrameworkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Screen::Reset();
        Engine::AudioDevice::SetCurrent(&audio);
    }
    void TearDown() override {
        Engine::AudioDevice::SetCurrent(nullptr);
        Engine::Screen::Reset();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            rt.RunFrame(Frame);
    }
    // Runs frames until `seconds` of game time have passed since now.
    void RunFor(double seconds) {
        double until = Engine::Time::timeAsDouble() + seconds - 1e-9;
        while (Engine::Time::timeAsDouble() < until)
            rt.RunFrame(Frame);
    }
    // Runs frames until the predicate holds; the game time it took, or -1 after maxSeconds.
    double TimeUntil(const std::function<bool()>& predicate, double maxSeconds = 20.0) {
        double start = Engine::Time::timeAsDouble();
        while (!predicate()) {
            if (Engine::Time::timeAsDouble() - start > maxSeconds) return -1.0;
            rt.RunFrame(Frame);
        }
        return Engine::Time::timeAsDouble() - start;
    }
    // Taps the centre of a UI object.
    void TapOn(Engine::GameObject& object) {
        auto* rect = object.GetComponent<Engine::RectTransform>();
        ASSERT_NE(rect, nullptr);
        Engine::Canvas* canvas = rect->canvas();
        ASSERT_NE(canvas, nullptr);
        Engine::EventSystem::Current().Tap(canvas->CanvasToScreen(rect->GetCanvasRect().center()));
    }

    Engine::TemporarySettings settings;
    Engine::NullAudioDevice audio;
    Engine::Runtime rt;
    Engine::LogCapture log;
};

}  // namespace UiRig
