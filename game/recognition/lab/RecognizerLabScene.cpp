/*
 * Assembles the lab screen in code: a shared pattern store, a camera, the recogniser and recorder
 * services, and a canvas whose widgets all report to one S_RecognizerLab. Register only files a
 * builder under the scene name; Build does the work and runs from the top down, since the picker
 * needs the store's catalogue and the buttons and surface need the coordinator. The helpers place
 * everything by fixed numbers in a 1080 by 1920 space with its origin at the bottom left. Strokes
 * later travel from the surface to the recogniser, and the answers come back to the surface, which
 * passes them to the coordinator.
 */
#include "game/recognition/lab/RecognizerLabScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/render/WorldCamera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuild.h"
#include "game/recognition/C_DataManager.h"
#include "game/recognition/S_PatternRecognizer.h"
#include "game/recognition/S_PatternRecorder.h"
#include "game/recognition/lab/S_RecognizerLab.h"
#include "game/recognition/lab/S_RecordDrawArea.h"

namespace PatternRecognition {

namespace {

using Engine::Color;
using Engine::GameObject;
using Engine::RectTransform;
using Engine::Vector2;
using Engine::UiBuild::Picture;
using Engine::UiBuild::Rect;
using Engine::UiBuild::Stretched;

// The size every position below is worked out against. Heights near the top are written as
// ScreenHeight minus an offset, while the surface and batch-button constants in the header count
// up from the bottom, so a change here moves only the first group.
constexpr float ScreenWidth = 1080.0f;
constexpr float ScreenHeight = 1920.0f;

// Palette of the picture style.
constexpr Color Cream = Color::FromRgb(0xF4E9C8);
constexpr Color Rune = Color::FromRgb(0x5EF2E0);
constexpr Color Gold = Color::FromRgb(0xFFD54A);
constexpr Color Haze = Color::FromRgb(0x6D5FC9);
constexpr Color Void = Color::FromRgb(0x0B0819);

// A rectangle in canvas units from the canvas's bottom left, anchored there.
GameObject* Box(const std::string& name, GameObject* parent, float left, float bottom, float width,
                float height) {
    // Both anchors and the pivot sit in the parent's bottom-left corner, so the size delta is the
    // full size and the position is the box's own corner. Under a parent other than the canvas the
    // offsets count from that parent, which the rim strips and the hint rely on.
    GameObject* o = GameObject::Create(name, parent);
    RectTransform* r = Rect(o);
    r->SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    r->SetPivot({0.0f, 0.0f});
    r->SetSizeDelta({width, height});
    r->SetAnchoredPosition({left, bottom});
    return o;
}

// A box around a centre point, in the same bottom-left canvas units as Box.
GameObject* BoxAround(const std::string& name, GameObject* parent, Vector2 centre, Vector2 size) {
    // The batch button, centred on (540, 340) and 600 by 120 in size, gets its corner at (240,
    // 280).
    return Box(name, parent, centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y);
}

Engine::Text* Label(GameObject* o, const std::string& text, float size, Color color,
                    const std::string& font = "Body",
                    Engine::TextAlignment alignment = Engine::TextAlignment::Center) {
    auto* label = o->AddComponent<Engine::Text>();
    label->SetText(text);
    label->SetFontSize(size);
    label->SetColor(color);
    label->SetFont(font);
    label->SetAlignment(alignment);
    return label;
}

Engine::Button* TextButton(GameObject* parent, const std::string& name, Vector2 centre,
                           Vector2 size, const std::string& sprite, const std::string& text,
                           Engine::Text** label) {
    // The label is a child stretched over the button and then kept 40 units clear of its left and
    // right sides, so a 640 wide button leaves 560 for the text. A caller that has to change the
    // text later passes a pointer to receive it; the others pass null.
    GameObject* o = BoxAround(name, parent, centre, size);
    Picture(o, Color::white(), sprite);
    auto* button = o->AddComponent<Engine::Button>();
    Engine::Text* t = Label(Stretched("Label", o), text, 36.0f, Cream, "Display");
    Rect(&t->gameObject())->Stretch({40.0f, 0.0f}, {40.0f, 0.0f});
    if (label) *label = t;
    return button;
}

C_DataManager* EnsureStore(const RecognizerLabOptions& options) {
    // A store that is already live wins, and options.dataFolder is then not looked at: the folder
    // counts only for the run's first store.
    if (C_DataManager* live = C_DataManager::Instance()) return live;
    GameObject* object = GameObject::Create("PatternStore");
    // The store has to outlive this scene, because other scenes and later builds reach it through
    // Instance().
    Engine::DontDestroyOnLoad(object);
    auto* store = object->AddComponent<C_DataManager>();
    const std::string folder =
        options.dataFolder.empty() ? C_DataManager::DefaultFolder() : options.dataFolder;
    std::string error;
    // A failed load is logged but not fatal: the store is returned all the same, and the picker
    // shows whatever catalogue it holds.
    if (!store->LoadFromFolder(folder, &error))
        Engine::Log::Error("RecognizerLab: the pattern data cannot be read: " + error);
    return store;
}

// The world holds only the trails, seen as the surface's screen-to-world conversion expects.
// It has no backdrop picture: the frame's clear colour shows, which keeps the screen calm.
void BuildCamera() {
    GameObject* camera = GameObject::Create("Main Camera");
    camera->transform().SetPosition(Engine::Vector3(0.0f, 0.0f, -10.0f));
    camera->AddComponent<Engine::WorldCamera>()->orthographicSize = 5.0f;
}

void BuildPicker(S_RecognizerLab* lab, GameObject* canvas, const C_DataManager& store) {
    const auto& catalogue = store.GetAllPatternsInfo();
    constexpr int PerRow = 6;
    constexpr float Cell = 170.0f, Plate = 140.0f;
    for (size_t i = 0; i < catalogue.size(); ++i) {
        // Fills rows from the left, six to a row. Index 7 gives row 1, column 1.
        const int row = static_cast<int>(i) / PerRow, column = static_cast<int>(i) % PerRow;
        // The 2.5 is half of PerRow - 1 and centres the row, so the two must change together.
        // Columns run from x = 115 to x = 965, and rows start at y = 1590 and go down by 170. Row
        // 1 ends at 1350, just where the "All templates" button begins, so the space holds two
        // rows, or twelve patterns.
        const Vector2 centre{ScreenWidth * 0.5f + (static_cast<float>(column) - 2.5f) * Cell,
                             ScreenHeight - 330.0f - static_cast<float>(row) * Cell};
        GameObject* plate = BoxAround("Pattern " + catalogue[i].patternCategoryName, canvas, centre,
                                      {Plate, Plate});
        S_RecognizerLab::PatternToggle toggle;
        toggle.name = catalogue[i].patternCategoryName;
        toggle.plate = Picture(plate, Color::white(), RecognizerLabScene::PlateSprite);
        GameObject* symbol = Stretched("Symbol", plate);
        Rect(symbol)->Stretch({24.0f, 24.0f}, {24.0f, 24.0f});
        toggle.symbol = Picture(symbol, Cream, catalogue[i].patternSprite);
        // The symbol lies over its plate; without this it would take the tap meant for the plate's
        // button.
        toggle.symbol->SetRaycastTarget(false);
        // The handler holds a checked reference and an index, not raw pointers: the lab may be
        // gone when a click comes, and patternToggles may move its entries while it grows.
        Engine::Ref<S_RecognizerLab> ref(lab);
        plate->AddComponent<Engine::Button>()->onClick().Add([ref, i] {
            if (ref) ref->TogglePattern(i);
        });
        // One entry is added per catalogue pattern, in order, so the index captured above is also
        // the index into patternToggles.
        lab->patternToggles.push_back(std::move(toggle));
    }
}

S_RecordDrawArea* BuildSurface(S_RecognizerLab* lab, GameObject* canvas) {
    using S = RecognizerLabScene;
    GameObject* surface = Box("DrawArea", canvas, S::SurfaceLeft, S::SurfaceBottom, S::SurfaceWidth,
                              S::SurfaceHeight);
    // Nearly clear: the trails are drawn in the world beneath the canvas.
    Picture(surface, Color(Void.r, Void.g, Void.b, 0.25f));
    constexpr float Rim = 4.0f;
    const Color rim(Rune.r, Rune.g, Rune.b, 0.6f);
    for (auto [name, left, bottom, width, height] :
         {std::tuple{"RimBottom", 0.0f, 0.0f, S::SurfaceWidth, Rim},
          std::tuple{"RimTop", 0.0f, S::SurfaceHeight - Rim, S::SurfaceWidth, Rim},
          std::tuple{"RimLeft", 0.0f, 0.0f, Rim, S::SurfaceHeight},
          std::tuple{"RimRight", S::SurfaceWidth - Rim, 0.0f, Rim, S::SurfaceHeight}}) {
        // The strips are children of the surface, so their offsets are local: the top one starts
        // at 790 - 4 = 786. They ignore raycasts so that a press on the rim still reaches the
        // surface.
        GameObject* edge = Box(name, surface, left, bottom, width, height);
        Picture(edge, rim)->SetRaycastTarget(false);
    }
    GameObject* hint = Box("Hint", surface, 0.0f, 10.0f, S::SurfaceWidth, 60.0f);
    Label(hint, "Draw here", 30.0f, Color(Haze.r, Haze.g, Haze.b, 0.9f));

    auto* area = surface->AddComponent<S_RecordDrawArea>();
    area->developerScene = lab;
    return area;
}

}  // namespace

void RecognizerLabScene::Register(RecognizerLabOptions options) {
    // The options are captured by value because the builder runs long after this call has
    // returned.
    Engine::SceneManager::Register(SceneName, [options](Engine::Scene&) { Build(options); });
}

S_RecognizerLab* RecognizerLabScene::Build(const RecognizerLabOptions& options) {
    Engine::Runtime* runtime = Engine::Runtime::Current();
    // Must be paired with EndBatch at the end; a return added in between would leave the batch
    // open. Both are skipped when there is no current runtime.
    if (runtime) runtime->BeginBatch();
    C_DataManager* store = EnsureStore(options);
    BuildCamera();

    GameObject* services = GameObject::Create("Recognition");
    auto* recognizer = services->AddComponent<S_PatternRecognizer>();
    recognizer->SetDataManager(store);
    auto* recorder = services->AddComponent<S_PatternRecorder>();
    recorder->SetDataManager(store);

    GameObject* canvas = GameObject::Create("Canvas");
    Rect(canvas);
    canvas->AddComponent<Engine::Canvas>();
    auto* lab = canvas->AddComponent<S_RecognizerLab>();
    lab->recorder = recorder;
    lab->dataManager = store;
    lab->reportFolder = options.reportFolder;

    Label(Box("Title", canvas, 0.0f, ScreenHeight - 110.0f, ScreenWidth, 80.0f), "Recogniser lab",
          56.0f, Rune, "Display");
    Engine::Text* answer =
        Label(Box("Answer", canvas, 40.0f, ScreenHeight - 230.0f, ScreenWidth - 80.0f, 110.0f),
              "Draw a pattern", 72.0f, Gold, "Display");
    BuildPicker(lab, canvas, *store);

    Engine::Text* allLabel = nullptr;
    Engine::Ref<S_RecognizerLab> ref(lab);
    TextButton(canvas, "AllTemplates", {ScreenWidth * 0.5f, ScreenHeight - 620.0f},
               {640.0f, 100.0f}, SecondaryButtonSprite, "All templates: off", &allLabel)
        ->onClick()
        .Add([ref] {
            // The state is read back through the lab, which keeps it on the drawing surface, so
            // the switch has an effect only once drawArea is set below.
            if (ref) ref->SetIdentifyAllSamples(!ref->IdentifyAllSamples());
        });
    lab->allTemplatesLabel = allLabel;

    S_RecordDrawArea* area = BuildSurface(lab, canvas);
    // The surface and the lab point at each other: the surface asks the lab for the chosen
    // patterns, the lab sets the surface's compare-all flag. Setting the recogniser here spares
    // the surface its search for a live one in Start.
    area->recognizer = recognizer;
    area->matchedSampleText = answer;
    lab->drawArea = area;

    lab->batchButton =
        TextButton(canvas, "BatchTest", {BatchButtonX, BatchButtonY}, {600.0f, 120.0f},
                   PrimaryButtonSprite, "Run the batch test", nullptr);
    lab->batchButton->onClick().Add([ref] {
        if (ref) ref->TestBatchButtonClick();
    });

    // Spans y = 30 to 270, under the batch button, which starts at 280. The text stays empty until
    // the lab's Start fills it.
    GameObject* info = Box("Info", canvas, 40.0f, 30.0f, ScreenWidth - 80.0f, 240.0f);
    lab->infoText = Label(info, "", 30.0f, Cream, "Body", Engine::TextAlignment::TopLeft);

    if (runtime) runtime->EndBatch();
    return lab;
}

}  // namespace PatternRecognition
