#pragma once
// One analytics event as the game hands it to its sinks: which service it is meant for, its
// name, its parameters as texts and an optional number. The kinds mirror the services the game
// reports to; a sink may forward each kind wherever it likes.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace Corvane::Logging {

enum class AnalyticsKind {
    Attribution,     // named event, optional text values
    Facebook,        // app events: named event, optional parameters
    App,             // app analytics: named event, optional parameters
    Design,          // game analytics: "a:b:c", optional number
    Resource,        // game analytics: flow, currency, amount, item type and id
    Progression,     // game analytics: status and up to two progression names
    EngineCustom,    // the engine's analytics: custom event
    EngineGameOver,  // the engine's analytics: game over with the scene's index
};

const char* AnalyticsKindName(AnalyticsKind kind);
std::optional<AnalyticsKind> AnalyticsKindFromName(const std::string& name);

struct AnalyticsEvent {
    AnalyticsKind kind = AnalyticsKind::Design;
    std::string name;
    std::map<std::string, std::string> params;
    std::optional<double> value;
    // Seconds since 1970 (UTC) when the game tracked it.
    int64_t time = 0;
};

// Where tracked events go.
class IAnalyticsSink {
  public:
    virtual ~IAnalyticsSink() = default;
    virtual void Send(const AnalyticsEvent& event) = 0;
};

}  // namespace Corvane::Logging
