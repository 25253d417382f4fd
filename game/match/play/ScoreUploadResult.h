#pragma once
// The web service's answer to a score upload as the end of the match reads it: the status and
// texts of every answer, and what the match won (chest, trophies, coins, and the running
// events' data after it, such as the medals).

#include <string>
#include <vector>

#include "common/records/EventsData.h"

namespace Corvane::Gameplay {

struct ScoreUploadResult {
    static constexpr int SuccessOperationStatus = 200;
    static constexpr int FailedOperationStatus = 500;

    int status = 0;
    std::string description;
    std::string message;
    int chestGet = -1;  // chest type won, -1 for none
    int trophyChange = 0;
    int goldGet = 0;
    std::vector<Core::EventsData> eventDatas;
};

}  // namespace Corvane::Gameplay
