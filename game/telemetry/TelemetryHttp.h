#pragma once
// What the telemetry senders (analytics, crash reports, the push channel) share about talking
// to the web service outside the request frame: an HTTP client polled by the main loop, the
// device's common fields, and how an answer says the service took the request.

#include <memory>

#include "engine/platform/http/HttpClient.h"
#include "engine/platform/http/WwwForm.h"

namespace Corvane::Logging {

class TelemetryHttp {
  public:
    // Polled every frame of the running runtime; on a virtual clock it waits a moment for the
    // network, as the request frame's client does.
    static std::unique_ptr<Engine::HttpClient> ForMainLoop();
    // "country", "device_model", "language", "version", "platform", as every request has them.
    static void AddDeviceFields(Engine::WwwForm& form);
    // HTTP 200 with a record whose status is 200.
    static bool Taken(const Engine::HttpResponse& response);
};

}  // namespace Corvane::Logging
