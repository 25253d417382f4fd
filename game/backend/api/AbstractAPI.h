#pragma once
// The request frame every web-service operation goes through: adds the common fields and
// the game token, switches the loading overlay on, posts the form with a 30-second time-out
// and judges the answer, calling exactly one of the operation's callbacks. Time-outs show the
// time-out box (with the operation's retry when it has one) and a lost session (status 401)
// the lost-session box; neither calls the failure callback. Everything runs on the main loop.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/records/JsonRecord.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/platform/http/HttpClient.h"
#include "engine/platform/http/WwwForm.h"
#include "game/backend/api/ApiTypes.h"

namespace Corvane::SDK {

class AbstractAPI : public Engine::Component {
  public:
    static constexpr int TimeoutDuration = 30;
    static constexpr size_t DeviceModelLimit = 100;

    using FailListener = std::function<void(const ApiErrorJson&, const std::string& request)>;
    using Action = std::function<void()>;

    void Awake() override;
    void OnDestroy() override;

    std::string DeviceModel() const;

    template <class V>
    void SendAPIRequest(const ApiEndpoint& descriptor, std::function<void(const V&)> success,
                        FailListener fail, std::optional<Engine::WwwForm> form = std::nullopt,
                        const std::string& customUrl = {}, Action timeoutAction = {},
                        const std::vector<std::string>& pathData = {}) {
        Send(
            descriptor, std::move(form), customUrl, std::move(timeoutAction), pathData,
            [success = std::move(success)](const std::string& body) {
                auto record = Core::ReadRecordText<V>(body);
                if (!record.ok()) return false;
                if (success) success(*record.value);
                return true;
            },
            std::move(fail));
    }

    Engine::WwwForm GetWwwForm(bool isAuthorize, std::optional<Engine::WwwForm> form = {}) const;
    static bool IsValidJson(const std::string& text);
    static std::string MaskToken(const std::string& requestText);

    Engine::HttpClient& http() { return *_http; }
    // Raised when the player confirms the lost-session box, before stored settings are wiped
    // (the account manager forgets the account here).
    Engine::Event<>& sessionLost() { return _sessionLost; }

  protected:
    virtual void DisplayLoading() {}
    virtual void DisplayNoConnection(ApiErrorJson& error) = 0;
    virtual void DisplayPermissionDenied(const ApiErrorJson& error);

  private:
    using BodyReader = std::function<bool(const std::string& body)>;
    void Send(const ApiEndpoint& descriptor, std::optional<Engine::WwwForm> form,
              const std::string& customUrl, Action timeoutAction,
              const std::vector<std::string>& pathData, BodyReader onSuccess, FailListener fail);
    void Judge(const std::string& name, const std::string& address, const std::string& request,
               const Engine::HttpResponse& response, const Action& timeoutAction,
               const BodyReader& onSuccess, const FailListener& fail);
    void ShowTimeout(const Action& timeoutAction);

    std::unique_ptr<Engine::HttpClient> _http;
    Engine::Event<> _sessionLost;
};

}  // namespace Corvane::SDK
