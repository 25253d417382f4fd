#pragma once
// The score upload of the web-service client, as the end of the match calls it. Exactly one of
// the three callbacks runs per call.

#include <functional>

#include "game/match/play/ScoreUploadResult.h"

namespace Corvane::Gameplay {

struct ScoreUploadRequest {
    bool isWin = false;
    bool oppDc = false;
    int myOccultBoom = 0;
    int oppOccultBoom = 0;
    int botTrophy = 1;
};

class IScoreUploadClient {
  public:
    virtual ~IScoreUploadClient() = default;
    virtual void UploadScore(const ScoreUploadRequest& request,
                             std::function<void(const ScoreUploadResult&)> success,
                             std::function<void(const ScoreUploadResult&)> failed,
                             std::function<void()> retry) = 0;
};

}  // namespace Corvane::Gameplay
