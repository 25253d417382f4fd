#pragma once
// The match end's score upload through the web-service client: the request as the match
// states it, the answer as the match reads it. Each finished upload is also handed to
// onUploaded (the headless run reports it).

#include <functional>

#include "common/records/DataJson.h"
#include "game/match/play/IScoreUploadClient.h"

namespace Mirefall {

class CorvaneScoreUpload : public Corvane::Gameplay::IScoreUploadClient {
  public:
    void UploadScore(const Corvane::Gameplay::ScoreUploadRequest& request,
                     std::function<void(const Corvane::Gameplay::ScoreUploadResult&)> success,
                     std::function<void(const Corvane::Gameplay::ScoreUploadResult&)> failed,
                     std::function<void()> retry) override;

    std::function<void(const Corvane::Core::MatchJsonResult&)> onUploaded;
};

}  // namespace Mirefall
