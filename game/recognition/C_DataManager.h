#pragma once
// The template store and the pattern catalogue: one record per lane pattern, every template
// (the reject class "Null" included), the batch-test samples, and the templates grouped by
// pattern for the recogniser's filtered lookups. The first store that wakes in a scene stays
// the live one for the whole run; a later one destroys itself at once.
//
// The data is authored under assets/patterns ("catalogue.json", "templates.json",
// "batch.json") and read at start from the folder given, or from $MIREFALL_ASSETS/patterns.

#include <map>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/recognition/PatternsInfo.h"
#include "game/recognition/PointCloudGestureTemplate.h"

namespace PatternRecognition {

class C_DataManager : public Engine::Component {
  public:
    // Added to every filtered request.
    static const std::vector<std::string> defaultPatternToInlude;

    C_DataManager() = default;
    ~C_DataManager() override;

    static C_DataManager* Instance();

    // Claims the live instance (and loads the default folder if nothing is loaded yet), or
    // destroys this newer copy.
    void Awake() override;
    void OnDestroy() override;

    // Reads the three data files of a folder. On failure the store keeps what it held before
    // and error says which file and why.
    bool LoadFromFolder(const std::string& folder, std::string* error = nullptr);
    // $MIREFALL_ASSETS/patterns, or the repository's assets/patterns when it is not set.
    static std::string DefaultFolder();

    // Replaces the data in memory (tools, tests) and rebuilds the lookup.
    void SetData(std::vector<PatternsInfo> patternsInfos,
                 std::vector<PointCloudGestureTemplate> samples,
                 std::vector<PointCloudGestureTemplate> batchSamples = {},
                 bool turnOnPatternWeightage = false);

    // For each name in order, all its templates (a name given twice gives them twice), then
    // those of defaultPatternToInlude. Unknown names are skipped silently. The pointers stay
    // valid until the data is replaced.
    std::vector<const PointCloudGestureTemplate*> GetPointSampleFilterByPattern(
        std::span<const std::string> patternToCompare) const;

    const std::vector<PatternsInfo>& GetAllPatternsInfo() const { return _allPatternsInfos; }
    const std::vector<PointCloudGestureTemplate>& GetAllSamples() const {
        return _allSamplesTemplate;
    }
    const std::vector<PointCloudGestureTemplate>& GetAllBatchTestSamples() const {
        return _batchTestSamplesTemplate;
    }
    bool TurnOnPatternWeightage() const { return _turnOnPatternWeightage; }
    bool IsLoaded() const { return _loaded; }

    // Catalogue lookups for the lanes: by name and by picture; null when absent.
    const PatternsInfo* FindPatternsInfo(std::string_view patternCategoryName) const;
    const PatternsInfo* FindPatternsInfoBySprite(std::string_view patternSprite) const;

    // Templates of one pattern, in stored order; empty when the store has none.
    std::span<const PointCloudGestureTemplate* const> GetTemplatesOf(std::string_view name) const;

  private:
    void BuildFilterMap();

    std::vector<PatternsInfo> _allPatternsInfos;
    std::vector<PointCloudGestureTemplate> _allSamplesTemplate;
    std::vector<PointCloudGestureTemplate> _batchTestSamplesTemplate;
    bool _turnOnPatternWeightage = false;
    std::map<std::string, std::vector<const PointCloudGestureTemplate*>, std::less<>>
        _pointSamplesFilterByPattern;
    bool _loaded = false;
};

}  // namespace PatternRecognition
