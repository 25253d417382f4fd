#pragma once
// The match end's score upload through the web-service client: the request as the match
// states it, the answer as the match reads it. Each finished upload is also handed to
// onUploaded (the headless run reports it). The match's record goes along when there is one.

#include <functional>
#include <optional>

#include "common/records/DataJson.h"
#include "common/replay/MatchRecord.h"
#include "game/match/play/IScoreUploadClient.h"

namespace Mirefall {

class CorvaneScoreUpload : public Corvane::Gameplay::IScoreUploadClient {
  public:
    void UploadScore(const Corvane::Gameplay::ScoreUploadRequest& request,
                     std::function<void(const Corvane::Gameplay::ScoreUploadResult&)> success,
                     std::function<void(const Corvane::Gameplay::ScoreUploadResult&)> failed,
                     std::function<void()> retry) override;

    std::function<void(const Corvane::Core::MatchJsonResult&)> onUploaded;
    // The record of the match being uploaded, sent along for the service to check; none: the
    // upload goes without one.
    std::function<std::optional<Replay::MatchRecord>()> matchRecord;
};

}  // namespace Mirefall
