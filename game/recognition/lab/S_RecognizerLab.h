#pragma once
// The coordinator of the recogniser's developer scene. It keeps which catalogue patterns the
// test surface compares strokes with (the pattern picker), switches the surface between those
// patterns and every stored template, hears every answer, and runs the batch test from its
// button, showing a short summary in the information text. It also carries the recorder's
// scene links (surface, information text, name entry), which the recorder itself does not
// need for the batch test.
//
// The batch test blocks the frame it runs in; the button first shows that it is running and
// starts the test on the next frame, so the message is on screen meanwhile.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "game/recognition/MyResult.h"
#include "game/recognition/lab/BatchSummary.h"

namespace Engine {
class Button;
class Image;
class InputField;
class Text;
}  // namespace Engine

namespace PatternRecognition {

class C_DataManager;
class S_PatternRecorder;
class S_RecordDrawArea;

class S_RecognizerLab : public Engine::Component {
  public:
    // One entry of the pattern picker: a catalogue pattern and its pictures.
    struct PatternToggle {
        std::string name;
        bool selected = true;
        Engine::Image* plate = nullptr;
        Engine::Image* symbol = nullptr;
    };

    // The recorder's scene links.
    S_RecordDrawArea* drawArea = nullptr;
    Engine::Text* infoText = nullptr;
    Engine::InputField* nameField = nullptr;  // for a template maker; unused by the batch test
    S_PatternRecorder* recorder = nullptr;

    std::vector<PatternToggle> patternToggles;
    Engine::Text* allTemplatesLabel = nullptr;
    Engine::Button* batchButton = nullptr;
    // Where the batch test writes its reports; the process's current folder when empty.
    std::filesystem::path reportFolder;
    const C_DataManager* dataManager = nullptr;  // the live store when unset

    void Start() override;

    // The chosen patterns in catalogue order.
    std::vector<std::string> CurrentPatternNames() const;
    void TogglePattern(size_t index);
    void SetIdentifyAllSamples(bool on);
    bool IdentifyAllSamples() const;

    void OnPatternVerified(const MyResult& result);
    int AnswersSeen() const { return _answersSeen; }
    const MyResult& LastAnswer() const { return _lastAnswer; }

    void TestBatchButtonClick();
    bool IsBatchRunning() const { return _batch.IsRunning(); }
    // The main and the data report of the last batch test; empty before one or on failure.
    const std::vector<std::filesystem::path>& LastReports() const { return _lastReports; }

    // What the information text says while nothing else is to be said.
    std::string ComparingText() const;

  private:
    Engine::Coroutine IeTestBatch();
    void RunBatchTest();
    void RefreshPicker();
    void SetInfo(const std::string& text);
    const C_DataManager* Store() const;

    Engine::CoroutineHandle _batch;
    std::vector<std::filesystem::path> _lastReports;
    MyResult _lastAnswer;
    int _answersSeen = 0;
};

}  // namespace PatternRecognition
