#pragma once
// The recogniser's batch test: over the stored batch samples, for every training size it
// draws random training sets, classifies one held-back sample of every category against them
// and writes the recognition rates (main report) and every single answer (data report).

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "game/recognition/C_DataManager.h"
#include "game/recognition/PointCloudGestureTemplate.h"

namespace PatternRecognition {

class S_PatternRecorder : public Engine::Component {
  public:
    using Categories = std::vector<std::pair<std::string, std::vector<PointCloudGestureTemplate>>>;

    static constexpr int NumRandomTests = 100;

    // Where the template maker saves; not used by the batch test.
    std::string savePath;

    // The batch samples of the store grouped by category, tested from the current folder.
    // Returns the two report paths, or nothing (with a warning) when there are no samples.
    std::vector<std::filesystem::path> TestBatchButtonClick();
    // Returns the paths of the main and the data report.
    std::vector<std::filesystem::path> TestBatch(int subject, const std::string& speed,
                                                 const Categories& categories,
                                                 const std::filesystem::path& dir);
    static int FirstCorrect(const std::string& name, const std::vector<std::string>& names);

    // Groups templates by category in the order categories first appear.
    static Categories GroupByCategory(const std::vector<PointCloudGestureTemplate>& samples);

    void SetDataManager(const C_DataManager* dataManager) { _dataManager = dataManager; }

  private:
    const C_DataManager* _dataManager = nullptr;
    // The training set of one trial, by template name.
    std::vector<const PointCloudGestureTemplate*> _gestures;
};

}  // namespace PatternRecognition
