// Crash intake: the report a client wrote when it died, sent on its next start. Open to
// clients without a session (a crash may come before sign-in); every text is bounded by the
// form limits, and a live token also names the account.

#include "services/web/WebService.h"
#include "services/web/WebStatus.h"

namespace Services::Web {

WebService::Answer WebService::CrashReport(Call& call) {
    const std::string stack = call.form.Get("stack");
    const std::string actions = call.form.Get("actions");
    if (stack.empty() && actions.empty())
        return Answer::Refuse(Status::InvalidParams, "a report needs a stack trace or actions");
    const std::string signalText = call.form.Get("signal", "0");
    if (signalText.empty() || signalText.size() > 3 ||
        signalText.find_first_not_of("0123456789") != std::string::npos)
        return Answer::Refuse(Status::InvalidParams, "signal must be a small number");
    auto metadata = Corvane::Core::Json::parse(call.form.Get("metadata", "{}"), nullptr, false);
    if (!metadata.is_object())
        return Answer::Refuse(Status::InvalidParams, "metadata must be a JSON object");
    auto rows = _db->Query(
        "INSERT INTO crash_reports (account_id, player, app_version, device, signal_number, "
        "metadata, actions, stack, platform, received_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
        "RETURNING id",
        {OptionalAccount(call), call.form.Get("player"), call.form.Get("app_version"),
         call.form.Get("device"), int64_t{std::stoll(signalText)}, metadata.dump(), actions, stack,
         call.form.Get("platform"), call.now});
    return Answer::Ok({{"id", rows.rows.at(0).Int(0)}});
}

}  // namespace Services::Web
