/*
 * Classifies a stroke against samples from the data store, keeps the answer in result and passes
 * it to the registered listeners. Both entry points classify with the score limits of the same
 * store they take the samples from, and without a store the answer is MyResult::None.
 */
#include "game/recognition/S_PatternRecognizer.h"

#include "engine/core/RuntimeLocal.h"
#include "game/recognition/S_Recognizer.h"

namespace PatternRecognition {

namespace {
Engine::RuntimeLocal<S_PatternRecognizer*> g_instance;
}

S_PatternRecognizer::S_PatternRecognizer() {
    g_instance.Get() = this;
}

// Clears the pointer only while it still refers to this object, so destroying an older instance
// leaves a newer one reachable.
S_PatternRecognizer::~S_PatternRecognizer() {
    if (g_instance.Get() == this) g_instance.Get() = nullptr;
}

S_PatternRecognizer* S_PatternRecognizer::Instance() {
    return g_instance.Get();
}

// Empty functions are dropped, because calling one in Deliver would throw.
void S_PatternRecognizer::OnPatternIdentifiedAddListener(Listener listener) {
    if (listener) _onPatternIdentified.push_back(std::move(listener));
}

const C_DataManager* S_PatternRecognizer::Store() const {
    return _dataManager ? _dataManager : C_DataManager::Instance();
}

void S_PatternRecognizer::IdentifySpecificSamples(std::span<const Point> points,
                                                  std::span<const std::string> patternsToCompare) {
    const C_DataManager* store = Store();
    if (store) {
        const auto samples = store->GetPointSampleFilterByPattern(patternsToCompare);
        result = S_Recognizer::Classify(points, samples, normaliseCandidatePoints,
                                        store->GetAllPatternsInfo());
    } else {
        result = MyResult::None();
    }
    Deliver();
}

void S_PatternRecognizer::IdentifyAllSample(std::span<const Point> points) {
    const C_DataManager* store = Store();
    result = store ? S_Recognizer::Classify(points, std::span(store->GetAllSamples()),
                                            normaliseCandidatePoints, store->GetAllPatternsInfo())
                   : MyResult::None();
    if (!_onPatternIdentified.empty()) Deliver();
}

void S_PatternRecognizer::Deliver() {
    // A listener may register another one; call those that were there when the answer came.
    const std::vector<Listener> listeners = _onPatternIdentified;
    // The answer is copied too: a listener may start another classification, which overwrites
    // result, and the remaining listeners still receive this one.
    const MyResult answer = result;
    for (const Listener& listener : listeners)
        listener(answer);
}

}  // namespace PatternRecognition
