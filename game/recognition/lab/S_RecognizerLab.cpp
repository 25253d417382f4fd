/*
 * Ties the picker, the drawing surface and the batch test together. The choice of patterns lives
 * in patternToggles, but the compare-all flag lives on the surface, so both are read afresh
 * whenever the picture or the information text is rebuilt. Each change follows the same path:
 * alter the state, refresh the picker, then rewrite the text. A batch run goes from the button
 * through a coroutine to the recorder, and its report files are read back for the summary.
 */
#include "game/recognition/lab/S_RecognizerLab.h"

#include "engine/core/Log.h"
#include "engine/platform/settings/UserDataFolder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/recognition/C_DataManager.h"
#include "game/recognition/S_PatternRecorder.h"
#include "game/recognition/lab/S_RecordDrawArea.h"

namespace PatternRecognition {

namespace {
constexpr float MutedAlpha = 0.35f;
}

// May still return null when no store is set or live, so callers check it.
const C_DataManager* S_RecognizerLab::Store() const {
    return dataManager ? dataManager : C_DataManager::Instance();
}

void S_RecognizerLab::Start() {
    // Fills in a default only, so a path set before Start is kept.
    if (recorder && recorder->savePath.empty())
        recorder->savePath =
            (Engine::UserDataFolder::Path() / "Scripts/PatternRecognizer").string();
    RefreshPicker();
    SetInfo(ComparingText());
}

std::vector<std::string> S_RecognizerLab::CurrentPatternNames() const {
    std::vector<std::string> names;
    for (const PatternToggle& toggle : patternToggles)
        if (toggle.selected) names.push_back(toggle.name);
    return names;
}

// An index out of range is ignored. While all templates are compared a tap still flips the choice,
// but the plate stays lit; the change shows once the switch is off again.
void S_RecognizerLab::TogglePattern(size_t index) {
    if (index >= patternToggles.size()) return;
    patternToggles[index].selected = !patternToggles[index].selected;
    RefreshPicker();
    SetInfo(ComparingText());
}

void S_RecognizerLab::SetIdentifyAllSamples(bool on) {
    // Without a surface there is nowhere to keep the flag: the call changes nothing and
    // IdentifyAllSamples stays false.
    if (drawArea) drawArea->identifyAllSamples = on;
    RefreshPicker();
    SetInfo(ComparingText());
}

bool S_RecognizerLab::IdentifyAllSamples() const {
    return drawArea && drawArea->identifyAllSamples;
}

std::string S_RecognizerLab::ComparingText() const {
    if (IdentifyAllSamples()) {
        const C_DataManager* store = Store();
        const size_t count = store ? store->GetAllSamples().size() : 0;
        return "Strokes are compared with every stored template (" + std::to_string(count) + ").";
    }
    const size_t chosen = CurrentPatternNames().size();
    if (chosen == 0) return "No pattern chosen: strokes are compared with the reject strokes only.";
    return "Strokes are compared with " + std::to_string(chosen) +
           (chosen == 1 ? " pattern" : " patterns") +
           " and the reject strokes. Tap a pattern to leave it out or take it back.";
}

void S_RecognizerLab::RefreshPicker() {
    // Every pattern takes part when all templates are compared, so the picker shows all lit.
    const bool all = IdentifyAllSamples();
    for (PatternToggle& toggle : patternToggles) {
        const bool lit = all || toggle.selected;
        for (Engine::Image* image : {toggle.plate, toggle.symbol}) {
            if (!image) continue;
            // The material's flag is the reverse of lit: 0 for a lit picture, 1 for a muted one.
            image->SetMaterialInt("_Toggle", lit ? 0 : 1);
            image->SetAlpha(lit ? 1.0f : MutedAlpha);
        }
    }
    if (allTemplatesLabel)
        allTemplatesLabel->SetText(all ? "All templates: on" : "All templates: off");
}

void S_RecognizerLab::OnPatternVerified(const MyResult& result) {
    _lastAnswer = result;
    // Counts equal answers too, so a caller can tell a new answer from the one before even when
    // both results match.
    ++_answersSeen;
}

void S_RecognizerLab::SetInfo(const std::string& text) {
    if (infoText) infoText->SetText(text);
}

void S_RecognizerLab::TestBatchButtonClick() {
    // A click during a run is dropped, so two runs never share _lastReports.
    if (IsBatchRunning()) return;
    _batch = StartCoroutine(IeTestBatch());
}

Engine::Coroutine S_RecognizerLab::IeTestBatch() {
    if (batchButton) batchButton->SetInteractable(false);
    SetInfo("Running the batch test...");
    co_await Engine::NextFrame{};
    RunBatchTest();
    // The early returns in RunBatchTest also lead back here, so the button works again after a run
    // that tested nothing.
    if (batchButton) batchButton->SetInteractable(true);
}

void S_RecognizerLab::RunBatchTest() {
    // Cleared first, so the two early exits below do not leave the reports of a former run behind.
    _lastReports.clear();
    const C_DataManager* store = Store();
    if (!store || store->GetAllBatchTestSamples().empty()) {
        Engine::Log::Warning("Empty batch samples in C_DataManager");
        SetInfo("No batch samples: nothing was tested.");
        return;
    }
    if (!recorder) {
        Engine::Log::Error("S_RecognizerLab: no batch test in the scene");
        SetInfo("No batch test in this scene.");
        return;
    }
    // Makes the recorder test against the same store whose samples were just checked.
    recorder->SetDataManager(store);
    if (reportFolder.empty()) {
        _lastReports = recorder->TestBatchButtonClick();
    } else {
        _lastReports = recorder->TestBatch(
            1, "medium", S_PatternRecorder::GroupByCategory(store->GetAllBatchTestSamples()),
            reportFolder);
    }
    // The main report comes first and the data report second. Both are indexed below, so fewer
    // than two paths has to end the run here.
    if (_lastReports.size() < 2) {
        const std::filesystem::path where =
            reportFolder.empty() ? std::filesystem::current_path() : reportFolder;
        SetInfo("The batch test could not write its reports in " + where.string() + ".");
        return;
    }
    // The summary is parsed from the written file; if that fails, a plain sentence takes its place
    // and the file names are still shown.
    const auto summary = BatchSummary::ReadMainReport(_lastReports[0]);
    std::string text = summary ? summary->Describe() : std::string("The batch test ran.");
    text += "\nReports: " + _lastReports[0].filename().string() + ", " +
            _lastReports[1].filename().string();
    SetInfo(text);
}

}  // namespace PatternRecognition
