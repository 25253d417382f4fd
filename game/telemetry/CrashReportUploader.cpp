/*
 * Sends the crash reports found at start to the web service, one after another. Start lists the
 * files once, and SendNext posts the next readable one and returns; the answer's callback deletes
 * the file if it was taken and calls SendNext again. _next moves on before each try, so a failed
 * report does not hold up the others and is not tried twice in one run.
 */
#include "game/telemetry/CrashReportUploader.h"

#include <system_error>

#include "engine/core/Log.h"
#include "engine/platform/http/WwwForm.h"
#include "engine/platform/settings/PrefsFacade.h"
#include "game/backend/api/CorvaneSettings.h"
#include "game/telemetry/CrashReporter.h"
#include "game/telemetry/TelemetryHttp.h"

namespace Corvane::Logging {

namespace {
// Keeps the start of a long text; the limit counts bytes, not characters.
std::string Cut(const std::string& text) {
    return text.size() > CrashReportUploader::MaxFieldBytes
               ? text.substr(0, CrashReportUploader::MaxFieldBytes)
               : text;
}
}  // namespace

void CrashReportUploader::Start() {
    _http = TelemetryHttp::ForMainLoop();
    _pending = CrashReporter::Pending(folder);
    SendNext();
}

void CrashReportUploader::OnDestroy() {
    // Callbacks use this object and would start further posts, so open requests end with it.
    if (_http) _http->CancelAll();
}

void CrashReportUploader::SendNext() {
    while (_next < _pending.size()) {
        // A copy of the path, which the callback keeps until the answer comes to know which file
        // to delete.
        const auto file = _pending[_next++];
        auto report = CrashReporter::Read(file);
        if (!report) {
            Engine::Log::Warning("Crash reports: " + file.filename().string() +
                                 " is not a report; set aside");
            std::error_code ec;
            // Errors from the rename are ignored: the loop goes on to the next file either way.
            std::filesystem::rename(file, file.string() + ".unreadable", ec);
            continue;
        }
        Engine::WwwForm form;
        const std::string token = Engine::PlayerPrefs::GetString("Token");
        if (!token.empty()) form.AddField("token", token);
        form.AddField("player", Cut(report->player));
        form.AddField("app_version", Cut(report->version));
        form.AddField("device", Cut(report->device));
        form.AddField("signal", std::to_string(report->signal));
        form.AddField("metadata", Cut(report->metadata));
        form.AddField("actions", Cut(report->actions));
        form.AddField("stack", Cut(report->stack));
        TelemetryHttp::AddDeviceFields(form);
        _http->PostForm(SDK::CorvaneSettings::Current().ApiUrl() + Path, form, {}, 30.0,
                        [this, file](const Engine::HttpResponse& response) {
                            if (TelemetryHttp::Taken(response)) {
                                // The file goes only once the service has taken the report, so a
                                // failed post or a closed game leaves it on disk.
                                std::error_code ec;
                                std::filesystem::remove(file, ec);
                                ++_sent;
                            } else {
                                Engine::Log::Info("Crash reports: not taken (" +
                                                  std::to_string(response.responseCode) +
                                                  "); kept for the next start");
                            }
                            SendNext();
                        });
        // One request at a time: the loop runs on only past unreadable files, and the callback
        // picks up from here.
        return;
    }
    // Reached after the last answer, not the last post, or at once when nothing was pending; it
    // does not mean that every report was taken.
    _finished = true;
}

}  // namespace Corvane::Logging
