/*
 * Checks how the pattern store groups templates by name, answers catalogue lookups, loads its JSON
 * files and keeps one live instance in a scene. The in-memory tests fill a store through
 * SmallStore, whose one-point clouds serve just as named markers, and compare results as name
 * lists from NamesOf. The loading tests write small files into a TempFolder, which must still
 * exist when LoadFromFolder runs. The last two tests work on the shipped data, one through the
 * shared store and one through a component woken by the frame loop.
 */
#include "game/recognition/C_DataManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "game/recognition/synth/StrokeSynth.h"
#include "tests/game/recognition/RecognitionTestSupport.h"

using namespace PatternRecognition;
using namespace RecognitionTest;

namespace {

// Copies the names out in list order, repeats included, so that a test can check order and
// duplicates and not just membership. The pointers lead into a store, which must still be alive
// here.
std::vector<std::string> NamesOf(const std::vector<const PointCloudGestureTemplate*>& list) {
    std::vector<std::string> out;
    for (const auto* t : list)
        out.push_back(t->TemplateName());
    return out;
}

// Fills the store with 16 samples: twelve circles, one star, two reject templates placed on either
// side of the star, and one name made of digits. Twelve circles give two-digit suffixes, so a
// grouping that dropped a single digit would split the list.
C_DataManager& SmallStore(C_DataManager& store) {
    std::vector<PointCloudGestureTemplate> samples;
    for (int i = 1; i <= 12; ++i)
        samples.push_back(Cloud("Circle" + std::to_string(i), {{0, 0}}));
    samples.push_back(Cloud("Null1", {{0, 0}}));
    samples.push_back(Cloud("Star1", {{0, 0}}));
    samples.push_back(Cloud("Null2", {{0, 0}}));
    samples.push_back(Cloud("123", {{0, 0}}));
    store.SetData(Catalogue({{"Circle", 0}, {"Star", 0}}), std::move(samples));
    return store;
}

// A folder on disk that lasts as long as the object. Create it inside a running test, because the
// path uses the current test's name and there is no current test elsewhere.
struct TempFolder {
    std::filesystem::path path;
    TempFolder() {
        path = std::filesystem::temp_directory_path() /
               ("mirefall_patterns_" +
                std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The same seed and test name give the same path again, so files left by an interrupted
        // run are removed before they can be loaded by mistake.
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
    void Write(const std::string& name, const std::string& text) const {
        // Opening the stream truncates, so a second Write to the same name replaces the first
        // text. The temporary stream closes at the end of the statement, which puts the text on
        // disk before a load reads it.
        std::ofstream(path / name) << text;
    }
};

const char* CatalogueJson = R"({"turnOnPatternWeightage": true, "patterns": [
  {"patternCategoryName": "Vee", "patternSprite": "sprites/patterns/Vee.svg", "maxRecognitionScore": 5, "randomWeightage": 2}]})";
const char* TemplatesJson =
    R"({"templates": [{"templateName": "Vee1", "positions": [[0,0],[1,1]], "strokeIds": [0,0], "strokeCount": 1, "size": [1,1]}]})";

}  // namespace

TEST(C_DataManager, SuffixedTemplatesShareTheirPatternsList) {
    C_DataManager store;
    SmallStore(store);
    EXPECT_EQ(store.GetTemplatesOf("Circle").size(), 12u);
    EXPECT_EQ(store.GetTemplatesOf("Circle")[11]->TemplateName(), "Circle12");
    EXPECT_EQ(store.GetTemplatesOf("").size(), 1u);  // digits only: never requested by a lane
}

TEST(C_DataManager, FilteredLookupRepeatsSharedPatternsAndEndsWithNull) {
    C_DataManager store;
    SmallStore(store);
    // Star is asked for twice, as when two lanes show the same pattern, and its template must then
    // appear twice.
    const std::vector<std::string> lanes{"Star", "Circle", "Star"};
    const auto names = NamesOf(store.GetPointSampleFilterByPattern(lanes));
    // One star, twelve circles, the star again and the two reject templates make 16, in the order
    // of the request with the rejects last.
    ASSERT_EQ(names.size(), 1u + 12u + 1u + 2u);
    EXPECT_EQ(names[0], "Star1");
    EXPECT_EQ(names[1], "Circle1");
    // Index 13 follows one star and twelve circles, so it is the repeated star.
    EXPECT_EQ(names[13], "Star1");
    EXPECT_EQ(names[14], "Null1");
    EXPECT_EQ(names[15], "Null2");
}

TEST(C_DataManager, UnknownNamesGiveOnlyTheRejectTemplates) {
    C_DataManager store;
    SmallStore(store);
    const std::vector<std::string> lanes{"Pigtail", "Nope"};
    EXPECT_EQ(NamesOf(store.GetPointSampleFilterByPattern(lanes)),
              (std::vector<std::string>{"Null1", "Null2"}));
    C_DataManager empty;
    // The reject templates come from the store's own samples, so a store without data has none to
    // append.
    EXPECT_TRUE(empty.GetPointSampleFilterByPattern(lanes).empty());
}

TEST(C_DataManager, CatalogueLookups) {
    C_DataManager store;
    SmallStore(store);
    ASSERT_NE(store.FindPatternsInfo("Star"), nullptr);
    EXPECT_EQ(store.FindPatternsInfoBySprite("sprites/patterns/Circle.svg")->patternCategoryName,
              "Circle");
    // Null has templates in this store but no catalogue entry, so the two kinds of lookup differ
    // for it.
    EXPECT_EQ(store.FindPatternsInfo("Null"), nullptr);
}

TEST(C_DataManager, LoadsAFolder) {
    TempFolder folder;
    folder.Write("catalogue.json", CatalogueJson);
    folder.Write("templates.json", TemplatesJson);
    folder.Write("batch.json", R"({"templates": []})");
    C_DataManager store;
    std::string error;
    ASSERT_TRUE(store.LoadFromFolder(folder.path.string(), &error)) << error;
    EXPECT_TRUE(store.TurnOnPatternWeightage());
    ASSERT_EQ(store.GetAllPatternsInfo().size(), 1u);
    EXPECT_EQ(store.GetAllPatternsInfo()[0].maxRecognitionScore, 5.0f);
    EXPECT_EQ(store.GetAllPatternsInfo()[0].randomWeightage, 2.0f);
    ASSERT_EQ(store.GetAllSamples().size(), 1u);
    // The file's two points are kept as they are; loading does not resample them to 64.
    EXPECT_EQ(store.GetAllSamples()[0].PointCount(), 2);
    EXPECT_TRUE(store.GetAllBatchTestSamples().empty());
}

TEST(C_DataManager, BadFilesAreRefusedAndTheOldDataKept) {
    struct Case {
        const char* file;
        const char* text;
        const char* says;
    };
    // Each case spoils one file, and the expected text is the part of the message that tells which
    // file, field or template is at fault. 1e999 is well-formed JSON but lies beyond the range of
    // a double, so it has a message of its own.
    const Case cases[] = {
        {"catalogue.json", "{not json", "catalogue.json is not valid JSON"},
        {"catalogue.json", R"({"patterns": [{"patternSprite": "x"}]})", "patternCategoryName"},
        {"templates.json", R"({"templates": [{"templateName": "Vee1", "positions": [[0,"a"]]}]})",
         "Vee1"},
        {"templates.json", R"({"templates": [{"templateName": "Vee1", "positions": [[0,1e999]]}]})",
         "templates.json holds a number too large to read"},
        {"templates.json", R"({"templates": [{"templateName": "Vee1", "positions": []}]})",
         "no points"},
        {"batch.json", R"([])", "batch.json is not a JSON object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TempFolder folder;
        folder.Write("catalogue.json", CatalogueJson);
        folder.Write("templates.json", TemplatesJson);
        folder.Write("batch.json", R"({"templates": []})");
        // Overwrites one of the three good files, so the failure can come from that file alone.
        folder.Write(c.file, c.text);
        C_DataManager store;
        // The store holds data before the load; finding all twelve circles afterwards shows that a
        // refused load did not replace or clear them, even when the bad file is batch.json and the
        // other two are good.
        SmallStore(store);
        std::string error;
        EXPECT_FALSE(store.LoadFromFolder(folder.path.string(), &error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(store.GetTemplatesOf("Circle").size(), 12u);
    }
    C_DataManager store;
    std::string error;
    EXPECT_FALSE(store.LoadFromFolder("/nonexistent/patterns", &error));
    EXPECT_NE(error.find("cannot be opened"), std::string::npos);
}

TEST(C_DataManager, ShippedStoreHoldsEverySymbolAndNull) {
    const auto& store = ShippedStore();
    ASSERT_TRUE(store.IsLoaded());
    // Equal counts, together with the lookup of each symbol below, leave no room for catalogue
    // entries that belong to no symbol.
    EXPECT_EQ(store.GetAllPatternsInfo().size(), StrokeSynth::SymbolNames().size());
    for (const auto& name : StrokeSynth::SymbolNames()) {
        EXPECT_FALSE(store.GetTemplatesOf(name).empty()) << name;
        ASSERT_NE(store.FindPatternsInfo(name), nullptr) << name;
        EXPECT_TRUE(std::filesystem::exists(std::string(MIREFALL_SOURCE_DIR) + "/assets/" +
                                            store.FindPatternsInfo(name)->patternSprite))
            << name;
    }
    EXPECT_FALSE(store.GetTemplatesOf("Null").empty());
    // 64 is also the size of a normalised candidate, so shipped templates and strokes meet as
    // clouds of equal size.
    for (const auto& t : store.GetAllSamples())
        ASSERT_EQ(t.PointCount(), 64) << t.TemplateName();
}

TEST(C_DataManager, FirstStoreInTheSceneStaysTheLiveOne) {
    Engine::Runtime runtime;
    auto* first = Engine::GameObject::Create("Store")->AddComponent<C_DataManager>();
    // The component wakes during a frame, so the instance and its loaded data are checked after
    // one has run.
    runtime.RunFrame();
    EXPECT_EQ(C_DataManager::Instance(), first);
    EXPECT_TRUE(first->IsLoaded());  // loaded the shipped folder on waking
    auto* second = Engine::GameObject::Create("Store again")->AddComponent<C_DataManager>();
    runtime.RunFrame();
    runtime.RunFrame();
    EXPECT_EQ(C_DataManager::Instance(), first);
    (void)second;
}
