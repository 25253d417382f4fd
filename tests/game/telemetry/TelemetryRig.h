#pragma once
// A headless run for the telemetry tests: a runtime on a virtual clock that starts at a chosen
// local time, fresh stored settings, backend settings switched online with analytics on, and
// a sink that records every tracked event.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/settings/TemporarySettings.h"
#include "game/backend/api/CorvaneSettings.h"
#include "game/telemetry/AnalyticsEvent.h"
#include "game/telemetry/TrackingEngine.h"
#include "tests/game/telemetry/VirtualFrames.h"

namespace TelemetryRig {

// 2026-03-02 09:00:00 local, in wall-clock ticks since 0001-01-01.
inline constexpr int64_t kStartTicks = (63'908'038'800LL) * 10'000'000LL;

class RecordingSink : public Corvane::Logging::IAnalyticsSink {
  public:
    void Send(const Corvane::Logging::AnalyticsEvent& event) override { events.push_back(event); }
    std::vector<Corvane::Logging::AnalyticsEvent> events;
};

class TelemetryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Online("http://127.0.0.1:9");
        sink = std::make_shared<RecordingSink>();
        Corvane::Logging::TrackingEngine::AddSink(sink);
    }
    void TearDown() override {
        Corvane::Logging::TrackingEngine::ClearSinks();
        Corvane::SDK::CorvaneSettings::Install(Corvane::SDK::CorvaneSettings());
    }
    static void Online(const std::string& url, bool analytics = true) {
        Corvane::SDK::CorvaneSettings s;
        s.UseServices(url);
        s.enableAnalytics = analytics;
        Corvane::SDK::CorvaneSettings::Install(s);
    }
    Engine::VirtualClock& clock() { return static_cast<Engine::VirtualClock&>(rt.clock()); }
    void RunFor(double seconds) { TelemetryRig::RunFor(rt, seconds); }
    bool Until(const std::function<bool()>& predicate, double seconds = 30.0) {
        return TelemetryRig::Until(rt, predicate, seconds);
    }

    Engine::TemporarySettings settings;
    Engine::Runtime rt{std::make_unique<Engine::VirtualClock>(kStartTicks)};
    Engine::LogCapture log;
    std::shared_ptr<RecordingSink> sink;
};

}  // namespace TelemetryRig
