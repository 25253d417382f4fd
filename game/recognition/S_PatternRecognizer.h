#pragma once
// The recogniser service of a scene: the drawing area hands it a finished stroke with the
// patterns on the board, it classifies the stroke against their templates plus the reject
// templates, keeps the answer and tells its listeners before returning. The instance created
// last is reachable through Instance().

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/recognition/C_DataManager.h"
#include "game/recognition/MyResult.h"
#include "game/recognition/PatternsUtils.h"

namespace PatternRecognition {

class S_PatternRecognizer : public Engine::Component {
  public:
    using Listener = std::function<void(const MyResult&)>;

    S_PatternRecognizer();
    ~S_PatternRecognizer() override;

    static S_PatternRecognizer* Instance();

    bool normaliseCandidatePoints = true;
    MyResult result;

    void OnPatternIdentifiedAddListener(Listener listener);

    // points: the raw stroke, screen pixels with y pointing down.
    void IdentifySpecificSamples(std::span<const Point> points,
                                 std::span<const std::string> patternsToCompare);
    void IdentifyAllSample(std::span<const Point> points);

    // The store to read; the live C_DataManager when none is set.
    void SetDataManager(const C_DataManager* dataManager) { _dataManager = dataManager; }

  private:
    const C_DataManager* Store() const;
    void Deliver();

    std::vector<Listener> _onPatternIdentified;
    const C_DataManager* _dataManager = nullptr;
};

}  // namespace PatternRecognition
