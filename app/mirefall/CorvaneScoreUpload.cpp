/*
 * Turns the match's score request into one web-service call and the answer back into a
 * ScoreUploadResult. A success carries the rewards and reaches onUploaded before the caller's
 * callback; a failure carries only status, description and message.
 */
#include "app/mirefall/CorvaneScoreUpload.h"

#include "common/auth/Base64Url.h"
#include "common/replay/RecordCodec.h"
#include "game/backend/api/CorvaneAPI.h"
#include "game/telemetry/TrackingEngine.h"

namespace Mirefall {

using Corvane::Gameplay::ScoreUploadResult;

namespace {
// Copies the fields both kinds of answer share; the reward fields keep their defaults unless the
// success path sets them.
ScoreUploadResult FromRecord(const Corvane::Core::GenericJson& record) {
    ScoreUploadResult out;
    out.status = record.status;
    out.description = record.description;
    out.message = record.message;
    return out;
}
}  // namespace

void CorvaneScoreUpload::UploadScore(const Corvane::Gameplay::ScoreUploadRequest& request,
                                     std::function<void(const ScoreUploadResult&)> success,
                                     std::function<void(const ScoreUploadResult&)> failed,
                                     std::function<void()> retry) {
    auto* api = Corvane::SDK::CorvaneAPI::CreateAPI();
    // The caller still gets an answer here, from inside this call, and retry is left unused.
    if (!api) {
        ScoreUploadResult failure;
        failure.status = ScoreUploadResult::FailedOperationStatus;
        failure.description = "Something went wrong, API not found.";
        if (failed) failed(failure);
        return;
    }
    // Stays empty when matchRecord is unset or returns nothing; the upload is sent either way.
    std::string record;
    if (matchRecord)
        if (auto r = matchRecord()) record = Auth::Base64UrlEncode(Replay::RecordCodec::Encode(*r));
    api->UploadScoreWithRecord(
        request.isWin, request.oppDc, request.myOccultBoom, request.oppOccultBoom,
        request.botTrophy, "", record,
        [this, success](const Corvane::Core::MatchJsonResult& answer) {
            ScoreUploadResult result = FromRecord(answer);
            result.chestGet = static_cast<int>(answer.data.chest_get);
            result.trophyChange = answer.data.trophy_change;
            result.goldGet = answer.data.gold_get;
            result.eventDatas = answer.data.eventDatas;
            Corvane::Logging::TrackingEngine::TrackUploadScore();
            // Gets the service's full answer, before success acts on the reduced one.
            if (onUploaded) onUploaded(answer);
            if (success) success(result);
        },
        [failed](const Corvane::Core::GenericJson& error) {
            if (failed) failed(FromRecord(error));
        },
        std::move(retry));
}

}  // namespace Mirefall
