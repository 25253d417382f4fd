/*
 * Exercises the recogniser service, the n-best list, the batch recorder and the stroke generator
 * through their public calls. The recogniser cases hand over a store and a board of allowed names,
 * then read the answer both from the result field and from the listeners. The recorder cases take
 * batch samples from the shipped store, run a batch into a temporary directory and read the two
 * text reports back line by line. Generated strokes use fixed seeds, so a failure can be repeated.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <stdexcept>

#include "engine/core/Log.h"
#include "game/recognition/NBestList.h"
#include "game/recognition/S_PatternRecognizer.h"
#include "game/recognition/S_PatternRecorder.h"
#include "game/recognition/synth/StrokeSynth.h"
#include "tests/game/recognition/RecognitionTestSupport.h"

using namespace PatternRecognition;
using namespace RecognitionTest;

namespace {

// Reads a text file into one string per line. Empty lines are kept and a final newline adds no
// extra entry, which the exact line counts below depend on. A file that cannot be opened gives an
// empty vector, so the size checks fail instead of an exception being thrown.
std::vector<std::string> Lines(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

}  // namespace

TEST(S_PatternRecognizer, ListenersHearEveryAnswerInOrder) {
    const auto& store = ShippedStore();
    S_PatternRecognizer recognizer;
    // Constructing the service is enough to make it the current instance; no separate registration
    // call is needed.
    EXPECT_EQ(S_PatternRecognizer::Instance(), &recognizer);
    recognizer.SetDataManager(&store);
    std::vector<std::string> heard;
    // The two listeners put different prefixes into one shared list, so its order shows both the
    // sequence of answers and the sequence of listeners within one answer.
    recognizer.OnPatternIdentifiedAddListener(
        [&](const MyResult& r) { heard.push_back("a:" + r.matchedSample); });
    recognizer.OnPatternIdentifiedAddListener(
        [&](const MyResult& r) { heard.push_back("b:" + r.matchedSample); });
    const std::vector<std::string> board{"Circle", "Star", "Vee", "Arrow"};
    recognizer.IdentifySpecificSamples(StrokeSynth::Generate("Star", 77, 0.3f), board);
    EXPECT_EQ(recognizer.result.matchedSample, "Star");
    // Drawn well but not on the board, and a degenerate stroke: still answered.
    recognizer.IdentifySpecificSamples(StrokeSynth::Generate("Rectangle", 78, 0.3f), board);
    recognizer.IdentifySpecificSamples(std::vector<Point>{{4, 4}, {4, 4}, {4, 4}}, board);
    // A rejected stroke is announced too, with an empty name. Three strokes times two listeners
    // gives six entries, and a listener can rely on hearing back after each request.
    EXPECT_EQ(heard, (std::vector<std::string>{"a:Star", "b:Star", "a:", "b:", "a:", "b:"}));
    EXPECT_EQ(recognizer.result, MyResult::None());

    // This call takes no board, so Pigtail can be matched although the board above does not list
    // it. It is the fourth answer, which brings the list to 4 * 2 = 8 entries.
    recognizer.IdentifyAllSample(StrokeSynth::Generate("Pigtail", 79, 0.3f));
    EXPECT_EQ(recognizer.result.matchedSample, "Pigtail");
    EXPECT_EQ(heard.size(), 8u);
}

TEST(S_PatternRecognizer, WithoutAStoreAnswersNone) {
    S_PatternRecognizer recognizer;
    int calls = 0;
    // The comparison is evaluated first and adds 1 for an empty answer and 0 for another one. A
    // total of 1 therefore means that exactly one empty answer arrived.
    recognizer.OnPatternIdentifiedAddListener(
        [&](const MyResult& r) { calls += r == MyResult::None(); });
    const std::vector<std::string> board{"Circle"};
    recognizer.IdentifySpecificSamples(StrokeSynth::Generate("Circle", 1, 0.2f), board);
    EXPECT_EQ(calls, 1);
}

TEST(S_PatternRecognizer, TheShippedStoreRecognisesHeldOutStrokes) {
    // A small regression guard; pattern_accuracy measures the rates.
    const auto& store = ShippedStore();
    S_PatternRecognizer recognizer;
    recognizer.SetDataManager(&store);
    const auto& symbols = StrokeSynth::SymbolNames();
    for (size_t i = 0; i < symbols.size(); ++i) {
        // The offsets 3, 7 and 9 are distinct and non-zero modulo 12, so the board holds the drawn
        // symbol once, at index 1, beside three others. For i = 10 the indices are 1, 10, 5 and 7.
        // The literal 12 is tied to the number of symbols: with fewer of them the index could run
        // past the end.
        const std::vector<std::string> board{symbols[(i + 3) % 12], symbols[i],
                                             symbols[(i + 7) % 12], symbols[(i + 9) % 12]};
        recognizer.IdentifySpecificSamples(
            StrokeSynth::Generate(symbols[i], 31000 + static_cast<int>(i), 0.5f), board);
        EXPECT_EQ(recognizer.result.matchedSample, symbols[i]);
        // Leaves out board[1], the drawn symbol, and fills its place with offset 5, so for i = 10
        // the indices are 1, 5, 7 and 3. The right answer is now none, not the nearest remaining
        // symbol.
        const std::vector<std::string> without{board[0], board[2], board[3], symbols[(i + 5) % 12]};
        recognizer.IdentifySpecificSamples(
            StrokeSynth::Generate(symbols[i], 32000 + static_cast<int>(i), 0.5f), without);
        EXPECT_EQ(recognizer.result.matchedSample, "") << symbols[i];
    }
    // Junk strokes belong to no symbol, so they have to be rejected even though four real
    // candidates are offered.
    for (const auto& junk : StrokeSynth::JunkNames()) {
        recognizer.IdentifySpecificSamples(
            StrokeSynth::Generate(junk, 33000, 0.5f),
            std::vector<std::string>(symbols.begin(), symbols.begin() + 4));
        EXPECT_EQ(recognizer.result.matchedSample, "") << junk;
    }
}

TEST(NBestList, EmptyListAndTexts) {
    EXPECT_TRUE(NBestList::Empty.IsEmpty());
    EXPECT_EQ(NBestList::Empty.Name(), "");
    // An empty list reports -1 for score and distance, which keeps it apart from a perfect match
    // at 0.
    EXPECT_EQ(NBestList::Empty.Score(), -1.0);
    EXPECT_EQ(NBestList::Empty.Distance(), -1.0);
    EXPECT_EQ(NBestList::Empty.Angle(), 0.0);
    EXPECT_FALSE(NBestList::Empty.Item(0).has_value());

    NBestList list;
    list.AddResult("Star3", 2.0, -1, -1);
    list.AddResult("Circle1", 0.25, -1, -1);
    list.AddResult("Vee2", 1.23456, -1, -1);
    list.AddResult("Null1", 0.25, -1, -1);
    // Despite its name this puts the smallest score first, because a lower score is the better
    // match. Circle1 and Null1 tie at 0.25 and have to come out in this order, which is both their
    // order of insertion and the alphabetical one.
    list.SortDescending();
    EXPECT_EQ(list.Name(), "Circle1");
    EXPECT_EQ(list.NamesString(), "Circle1,Null1,Vee2,Star3");
    EXPECT_EQ(list.ScoresString(), "0.250,0.250,1.235,2.000");
    EXPECT_EQ(list.Item(2)->name, "Vee2");
    EXPECT_FALSE(list.Item(4).has_value());
    EXPECT_TRUE(NBestResult{}.IsEmpty());
    EXPECT_THROW(list.Item(0)->CompareTo(std::any(3)), std::invalid_argument);
    // A negative result means that the left side ranks first: 0.25 comes before 2.0.
    EXPECT_LT(list.Item(0)->CompareTo(std::any(*list.Item(3))), 0);
}

TEST(S_PatternRecorder, FirstCorrectIsTheRankOfTheOwnCategory) {
    const std::vector<std::string> names{"Star3", "Vee1", "Circle2", "Circle4"};
    // The digits after the category are ignored and the rank counts from 1. Circle2 at index 2
    // gives 3, and the later Circle4 does not matter. A category that does not occur gives -1.
    EXPECT_EQ(S_PatternRecorder::FirstCorrect("Circle9", names), 3);
    EXPECT_EQ(S_PatternRecorder::FirstCorrect("Star1", names), 1);
    EXPECT_EQ(S_PatternRecorder::FirstCorrect("Arrow1", names), -1);
}

// The first count batch samples of a category (the store holds fewer templates than that).
std::vector<PointCloudGestureTemplate> BatchSamples(const C_DataManager& store,
                                                    const std::string& name, size_t count) {
    std::vector<PointCloudGestureTemplate> samples;
    for (const PointCloudGestureTemplate& t : store.GetAllBatchTestSamples())
        if (t.Category() == name && samples.size() < count) samples.push_back(t);
    // This has to be EXPECT, since the ASSERT macros return without a value and do not compile in
    // a function that returns one.
    EXPECT_EQ(samples.size(), count) << name;
    return samples;
}

TEST(S_PatternRecorder, BatchOfThreeCategoriesWritesBothReports) {
    const auto& store = ShippedStore();
    S_PatternRecorder::Categories categories;
    for (const std::string name : {"Circle", "Star", "Vee"}) {
        categories.emplace_back(name, BatchSamples(store, name, 5));
    }
    const auto dir = std::filesystem::temp_directory_path() / "mirefall_batch_test";
    // Clears what an aborted run may have left, because a failed ASSERT returns before the
    // clean-up at the end of the test.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    PatternsUtils::SeedRandom(9);
    S_PatternRecorder recorder;
    const auto reports = recorder.TestBatch(1, "medium", categories, dir);
    // ASSERT stops the test here, as the lines below index into the vector.
    ASSERT_EQ(reports.size(), 2u);
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the name begins with this prefix.
    EXPECT_EQ(reports[0].filename().string().rfind("geometric_main_", 0), 0u);
    EXPECT_EQ(reports[1].filename().string().rfind("geometric_data_", 0), 0u);

    const auto main = Lines(reports[0]);
    const auto data = Lines(reports[1]);
    ASSERT_GE(main.size(), 3u);
    EXPECT_EQ(
        main[0].rfind("Subject = 1, Recognizer = geometric, Speed = medium, StartTime(ms) = ", 0),
        0u);
    EXPECT_EQ(main[1], "Subject Recognizer Speed NumTraining GestureType RecognitionRate");
    EXPECT_EQ(main[2], "");
    EXPECT_EQ(
        data[0].rfind("Subject = 1, Recognizer = geometric, Speed = medium. StartTime(ms) = ", 0),
        0u);
    EXPECT_EQ(data[1],
              "Correct? NumTrain Tested 1stCorrect Pts Ms Angle: (NBestNames) [NBestScores]");
    // Headers, 12 rate lines, an empty line and the end line.
    ASSERT_EQ(main.size(), 3u + 12u + 2u);
    EXPECT_EQ(main[3].rfind("1 geometric medium 1 Circle ", 0), 0u);
    EXPECT_EQ(main[14].rfind("1 geometric medium 4 Vee ", 0), 0u);
    EXPECT_EQ(main[15], "");
    EXPECT_EQ(main[16].rfind("EndTime(ms) = ", 0), 0u);
    EXPECT_TRUE(
        std::regex_match(main[16], std::regex(R"(EndTime\(ms\) = \d+, Minutes = \d+\.\d\d)")))
        << main[16];
    EXPECT_EQ(data.back(), main.back());
    // Each of the 12 combinations of size and category is tested 100 times, which gives 1200 lines
    // between the three header lines and the two closing ones.
    ASSERT_EQ(data.size(), 3u + 1200u + 2u);
    // "1 1 Star4 1 -1 64 -1.0 -1 : (names) [scores]"
    const std::string& line = data[3];
    // Both outcomes are accepted, because this checks the layout of the line and not whether this
    // one test was recognised.
    EXPECT_TRUE(line.rfind("1 1 ", 0) == 0 || line.rfind("0 1 ", 0) == 0) << line;
    EXPECT_NE(line.find(" -1 64 -1.0 -1 : ("), std::string::npos) << line;
    EXPECT_NE(line.find(") ["), std::string::npos) << line;
    std::filesystem::remove_all(dir);
}

TEST(S_PatternRecorder, ACategoryWithFewerSamplesShortensTheTest) {
    const auto& store = ShippedStore();
    S_PatternRecorder::Categories categories;
    for (const auto& [name, count] :
         {std::pair<std::string, int>{"Circle", 5}, {"Star", 3}, {"Vee", 5}}) {
        categories.emplace_back(name, BatchSamples(store, name, static_cast<size_t>(count)));
    }
    const auto dir = std::filesystem::temp_directory_path() / "mirefall_batch_short";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Engine::LogCapture log;
    S_PatternRecorder recorder;
    // The smallest category limits the whole batch. Star has 3 samples, so the training sizes stop
    // at 2, giving 2 * 3 = 6 rate lines and 2 * 100 * 3 = 600 test lines.
    const auto reports = recorder.TestBatch(2, "fast", categories, dir);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_TRUE(
        log.Contains(Engine::LogLevel::Warning, "S_PatternRecorder: Star has only 3 samples"));
    EXPECT_EQ(Lines(reports[1]).size(), 3u + 2u * 100u * 3u + 2u);
    EXPECT_EQ(Lines(reports[0]).size(), 3u + 2u * 3u + 2u);
    std::filesystem::remove_all(dir);
}

TEST(S_PatternRecorder, NoBatchSamplesWarnsAndWritesNothing) {
    C_DataManager empty;
    S_PatternRecorder recorder;
    recorder.SetDataManager(&empty);
    // The capture has to exist before the click, or the warning would go unrecorded.
    Engine::LogCapture log;
    EXPECT_TRUE(recorder.TestBatchButtonClick().empty());
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "Empty batch samples in C_DataManager"));
}

TEST(StrokeSynth, SameSeedSameStrokeAndScreenOrientation) {
    const auto a = StrokeSynth::Generate("Caret", 5, 0.4f);
    EXPECT_EQ(a, StrokeSynth::Generate("Caret", 5, 0.4f));
    EXPECT_NE(a, StrokeSynth::Generate("Caret", 6, 0.4f));
    ASSERT_GT(a.size(), 10u);
    // A caret's apex is at the top of the screen: the smallest y, since y points down.
    float minY = 1e9f, endsY = std::max(a.front().y, a.back().y);
    for (const auto& p : a)
        minY = std::min(minY, p.y);
    EXPECT_LT(minY, endsY - 50.0f);
    // An unknown name yields an empty stroke, so callers have to check before using its first
    // point.
    EXPECT_TRUE(StrokeSynth::Generate("Nope", 1, 0.5f).empty());
    EXPECT_GE(StrokeSynth::Generate("Flick", 3, 0.5f).size(), 3u);
}
