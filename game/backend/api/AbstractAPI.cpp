/*
 * Posts forms to the game server and sorts the answers into outcomes. Send fills in the path, adds
 * the common fields, raises the loading panel and posts; the response goes to Judge, which calls
 * the success reader or the fail listener, or shows a time-out or lost-session box instead. Awake
 * creates the client that Send uses, so it has to run first, and OnDestroy releases it.
 */
#include "game/backend/api/AbstractAPI.h"

#include <regex>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/crypto/Base64.h"
#include "engine/platform/localisation/Localisation.h"
#include "engine/platform/settings/PrefsFacade.h"
#include "engine/platform/settings/SettingsStores.h"
#include "game/backend/api/CorvaneSettings.h"
#include "game/backend/api/DeviceFacts.h"
#include "game/backend/config/GameInfoManager.h"
#include "game/telemetry/CorvaneLogManager.h"
#include "game/ui/LoadingPanel.h"
#include "game/ui/Messager.h"
#include "game/ui/SceneNames.h"
#include "game/ui/SceneTransition.h"

namespace Corvane::SDK {

namespace {
constexpr const char* SorryText =
    "Something went wrong, please try again later. Sorry for any inconveniences caused.";
constexpr const char* HostNotResolvedText = "Couldn't resolve host name";

std::string Yn(bool b) {
    return b ? "Y" : "N";
}
}  // namespace

void AbstractAPI::Awake() {
    _http = std::make_unique<Engine::HttpClient>();
    if (auto* rt = Engine::Runtime::Current()) {
        _http->AttachTo(*rt);
        // Headless frames take no real time; without a wait no answer could ever keep up.
        if (rt->clock().IsVirtual()) _http->SetPollWait(1);
    }
}

void AbstractAPI::OnDestroy() {
    _http.reset();
}

std::string AbstractAPI::DeviceModel() const {
    std::string model = DeviceFacts::Current().model;
    // The limit counts bytes; a shorter model is sent whole.
    if (model.size() > DeviceModelLimit) model.resize(DeviceModelLimit);
    return model;
}

// Extends the caller's form, or an empty one, with the fields that each request carries. The token
// is read from the preferences at call time, so a newly stored one is used by the next authorised
// request.
Engine::WwwForm AbstractAPI::GetWwwForm(bool isAuthorize,
                                        std::optional<Engine::WwwForm> form) const {
    Engine::WwwForm out = form ? std::move(*form) : Engine::WwwForm{};
    const DeviceFacts& device = DeviceFacts::Current();
    if (isAuthorize) out.AddField("token", Engine::PlayerPrefs::GetString("Token"));
    out.AddField("country", device.country);
    out.AddField("device_model", DeviceModel());
    out.AddField("language", device.language);
    out.AddField("version", device.version);
    out.AddField("platform", device.platform);
    return out;
}

// The bracket test runs before the parser, so a bare value such as 12 is refused although it is
// valid JSON. Blank text returns before it is indexed.
bool AbstractAPI::IsValidJson(const std::string& text) {
    size_t first = text.find_first_not_of(" \t\r\n");
    size_t last = text.find_last_not_of(" \t\r\n");
    if (first == std::string::npos) return false;
    char a = text[first], b = text[last];
    if (!((a == '{' && b == '}') || (a == '[' && b == ']'))) return false;
    std::string error;
    if (!Core::ParseJsonText(text, error)) {
        Engine::Log::Info(error);
        return false;
    }
    return true;
}

// The captured separator is put back: "a?token=abc&country=x" becomes "a?token=***&country=x". A
// field such as "my_token" is not touched, because the name must follow ?, & or the start of the
// text.
std::string AbstractAPI::MaskToken(const std::string& requestText) {
    static const std::regex token("(^|[?&])token=[^&]*");
    return std::regex_replace(requestText, token, "$1token=***");
}

void AbstractAPI::Send(const ApiEndpoint& descriptor, std::optional<Engine::WwwForm> form,
                       const std::string& customUrl, Action timeoutAction,
                       const std::vector<std::string>& pathData, BodyReader onSuccess,
                       FailListener fail) {
    std::string path = descriptor.api.Method;
    static const std::regex placeholder("\\{([^\\}]+)\\}");
    // Each value fills the first placeholder still left, so pathData must be in path order:
    // "a/{x}/{y}" with 7 and 9 becomes "a/7/{y}", then "a/7/9".
    for (const std::string& value : pathData)
        path =
            std::regex_replace(path, placeholder, value, std::regex_constants::format_first_only);
    Engine::WwwForm full = GetWwwForm(descriptor.api.IsAuthorize, std::move(form));
    // Other methods end here, before the loading panel is raised, and no callback runs.
    if (descriptor.api.ReqMethod != "POST") return;

    const CorvaneSettings& settings = CorvaneSettings::Current();
    Core::LoadingPanel::Loading(true);
    DisplayLoading();
    std::string address = (customUrl.empty() ? settings.ApiUrl() : customUrl) + path;
    std::string name = path;
    // Without its slashes the path becomes the name that the log lines and the comparisons here
    // and in Judge use: "/account_register" turns into "account_register".
    std::erase(name, '/');
    if (name != "log_player_activity")
        Logging::CorvaneLogManager::Instance()->LogAction("API:" + name);
    std::string body = full.Encode();
    // Joined for the log and the fail listener only; the post sends the form itself. It can
    // contain the token, hence MaskToken in the log lines.
    std::string request = address + "?" + body;
    Engine::Log::Debug("[" + name + "] Url = " + MaskToken(request));

    std::vector<std::pair<std::string, std::string>> headers;
    for (const API_Header& h : descriptor.headers) {
        // "AUTH" is a marker, not a header name: the real key and value come from the settings,
        // and the value is sent in Base64.
        if (h.key == "AUTH")
            headers.emplace_back(settings.AuthHeaderKey(),
                                 Engine::Base64::Encode(settings.AuthHeaderValue()));
        else
            headers.emplace_back(h.key, h.value);
    }
    // The callback owns copies of the name, address, request text and listeners, because Send may
    // have returned long before the answer comes.
    _http->PostForm(address, full, std::move(headers), TimeoutDuration,
                    [this, name, address, request, timeoutAction = std::move(timeoutAction),
                     onSuccess = std::move(onSuccess),
                     fail = std::move(fail)](const Engine::HttpResponse& response) {
                        Engine::Log::Debug("[" + name + "] isDone: True");
                        Judge(name, address, request, response, timeoutAction, onSuccess, fail);
                        // Placed after Judge, so it runs whichever of its early returns was taken.
                        Core::LoadingPanel::Loading(false);
                    });
}

// The order of the tests matters: transport and HTTP errors first, then the shape of the body,
// then the status inside the JSON. An HTTP success can therefore still end as a failure.
// Time-outs, and lost sessions reported in a record, are shown to the player and do not reach the
// fail listener.
void AbstractAPI::Judge(const std::string& name, const std::string& address,
                        const std::string& request, const Engine::HttpResponse& response,
                        const Action& timeoutAction, const BodyReader& onSuccess,
                        const FailListener& fail) {
    ApiErrorJson error;
    error.apiName = name;
    auto failWith = [&](const ApiErrorJson& e) {
        if (fail) fail(e, request);
    };

    if (response.isNetworkError || response.isHttpError) {
        std::optional<Core::GenericJson> record;
        // An HTTP error may carry the server's own record, which then takes precedence over the
        // transport's code and text.
        if (!response.body.empty() && IsValidJson(response.body)) {
            auto read = Core::ReadRecordText<Core::GenericJson>(response.body);
            if (read.ok()) record = *read.value;
        }
        if (record) {
            // Assigning through the base replaces the GenericJson fields and leaves those that
            // ApiErrorJson adds.
            static_cast<Core::GenericJson&>(error) = *record;
        } else {
            // For example, a 502 with an HTML page has no readable record, so the status becomes
            // 502 with the transport's error text.
            error.status = static_cast<int>(response.responseCode);
            error.description = response.error;
        }
        if (error.message.empty()) {
            Engine::Log::Debug("[" + name + "] Error - isNetwork: " + Yn(response.isNetworkError));
            Engine::Log::Debug("[" + name + "] Error - isHttp: " + Yn(response.isHttpError));
            Engine::Log::Debug("[" + name + "] Error - Code: " + std::to_string(error.status));
            Engine::Log::Debug("[" + name + "] Error - Message: " + error.message);
            Engine::Log::Debug("[" + name + "] Error - WebRequestURL: " + address);
            Engine::Log::Debug("[" + name +
                               "] Error - URL Standard used previously: " + MaskToken(request));
        }
        // An unresolvable host has no response code, so it is told apart before the
        // time-out rule would swallow it; the transport names it in the description.
        bool unresolved =
            error.message.find(HostNotResolvedText) != std::string::npos ||
            (!record && error.description.find(HostNotResolvedText) != std::string::npos);
        if (unresolved) {
            // Gives the fail listener a status of its own for this case; unlike a time-out, it is
            // both displayed and passed on.
            error.status = ApiStatus::HostNotResolved;
            DisplayNoConnection(error);
            failWith(error);
            return;
        }
        if (error.status == ApiStatus::NoConnection || error.status == ApiStatus::TimedOut) {
            ShowTimeout(timeoutAction);
            return;
        }
        // A lost session is a lost session whichever HTTP status carries it.
        if (record && error.status == ApiStatus::AccountNotFound) {
            // Needs the server's record: the same number as a bare HTTP code goes to the fail
            // listener instead.
            DisplayPermissionDenied(error);
            return;
        }
        failWith(error);
        return;
    }

    if (!IsValidJson(response.body)) {
        error.status = ApiStatus::FailedSerialisation;
        error.description = "Invalid JSON.";
        error.message = SorryText;
        failWith(error);
        return;
    }
    // Reads just the common fields to learn the status; onSuccess gets the raw body and reads the
    // rest itself.
    auto base = Core::ReadRecordText<Core::GenericJson>(response.body);
    if (!base.ok()) {
        error.status = ApiStatus::FailedSerialisation;
        error.description = "Object not extends with GenericJson class.";
        error.message = SorryText;
        failWith(error);
        return;
    }
    static_cast<Core::GenericJson&>(error) = *base.value;
    if (error.status == ApiStatus::TimedOut) {
        ShowTimeout(timeoutAction);
        return;
    }
    if (error.status == ApiStatus::AccountNotFound) {
        DisplayPermissionDenied(error);
        return;
    }
    if (error.status == ApiStatus::Success) {
        // onSuccess must be set, whereas fail may be empty.
        onSuccess(response.body);
        // The registration's answer holds the game token.
        if (name != "account_register")
            Engine::Log::Debug("[" + name + "] Response Json = " + response.body);
        return;
    }
    failWith(error);
}

// An action given to Send is handed to the connection box; without one the player gets a plain
// notice.
void AbstractAPI::ShowTimeout(const Action& timeoutAction) {
    if (timeoutAction) {
        Engine::Log::Debug("Connection timeout retry");
        Core::Messager::ShowConnectionTimedOutMessage(timeoutAction);
    } else {
        Engine::Log::Debug("Connection timeout no retry");
        Core::Messager::ShowMessage(Engine::Localisation::Get("ErrorMsg/ConnectionTimeOutHeader"),
                                    Engine::Localisation::Get("ErrorMsg/ConnectionTimeOutMsg"),
                                    [] {});
    }
}

void AbstractAPI::DisplayPermissionDenied(const ApiErrorJson&) {
    // The panel is lowered here already, since the box opens before Send's callback gets to do it.
    Core::LoadingPanel::Loading(false);
    Core::Messager::ShowMessage("session not found", "click to re-launch game.", [this] {
        // Runs when the box calls back, not at once. Listeners are told first, while the
        // configuration and stored settings still exist; both are cleared before the login scene
        // is entered, so it does not start from the lost session's data.
        _sessionLost.Invoke();
        GameInfoManager::Instance()->gameConfig.reset();
        Engine::SettingsStores::Current().DeleteAll();
        Core::SceneTransition::PerformTransition(Core::SceneNames::LoginScene);
    });
}

}  // namespace Corvane::SDK
