#pragma once
// Builds the recogniser's developer scene, "RecognizerLab": a canvas with a title, the answer
// label, the pattern picker (one plate per catalogue pattern, tap to leave it out), a switch to
// compare with every template, the test drawing surface with its trails, and the batch-test button
// over an information text. The scene brings its own template store when the run has none yet, and
// its own recogniser service.

#include <filesystem>
#include <string>

namespace Engine {
class GameObject;
}

namespace PatternRecognition {

class S_RecognizerLab;

struct RecognizerLabOptions {
    // The pattern data; the default assets folder when empty.
    std::string dataFolder;
    // Where the batch test writes its reports; the process's current folder when empty.
    std::filesystem::path reportFolder;
};

class RecognizerLabScene {
  public:
    static constexpr const char* SceneName = "RecognizerLab";
    static constexpr const char* PlateSprite = "Sprites/Board/PatternPlate.svg";
    static constexpr const char* PrimaryButtonSprite = "Sprites/UI/Buttons/Primary.svg";
    static constexpr const char* SecondaryButtonSprite = "Sprites/UI/Buttons/Secondary.svg";

    // The drawing surface in logical screen pixels (origin bottom left): where a scripted
    // stroke should be drawn.
    static constexpr float SurfaceLeft = 40.0f;
    static constexpr float SurfaceBottom = 430.0f;
    static constexpr float SurfaceWidth = 1000.0f;
    static constexpr float SurfaceHeight = 790.0f;
    // The centre of the batch-test button in logical screen pixels.
    static constexpr float BatchButtonX = 540.0f;
    static constexpr float BatchButtonY = 340.0f;

    // Registers the "RecognizerLab" builder with these options.
    static void Register(RecognizerLabOptions options = {});
    // Builds the scene's objects now; returns the coordinator.
    static S_RecognizerLab* Build(const RecognizerLabOptions& options = {});
};

}  // namespace PatternRecognition
