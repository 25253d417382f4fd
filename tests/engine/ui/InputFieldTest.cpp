/*
 * Tests the text field from focus to the end of an edit, using simulated taps, text and keys.
 * Input passes through the type filter and the character limit, then updates the stored text, the
 * visible label and the placeholder, and the listeners are told. The fixture records those
 * notifications in two lists, so tests can check how often and in what order they came.
 */
#include <cctype>
#include <string>
#include <vector>

#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

using namespace Engine;
using namespace UiTesting;

namespace {

// Builds a 600 x 100 field around the screen centre, with one Text for the content and one for the
// hint, both stretched over the box. A tap at (540, 960) therefore focuses the field.
class InputFieldTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        Canvas* canvas = MakeCanvas();
        Image* box = MakeImageAt("name", &canvas->gameObject(), {540, 960}, {600, 100});
        field = box->gameObject().AddComponent<InputField>();
        RectTransform* label =
            MakeRect("label", &box->gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
        shown = label->gameObject().AddComponent<Text>();
        RectTransform* hint = MakeRect("hint", &box->gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
        placeholder = hint->gameObject().AddComponent<Text>();
        placeholder->SetText("Enter your name");
        field->SetTextComponent(shown);
        field->SetPlaceholder(placeholder);
        // Registered before any listener a test adds, so the list records a value before such a
        // listener can rewrite it.
        field->onValueChanged().Add([this](const std::string& s) { changes.push_back(s); });
        field->onEndEdit().Add([this](const std::string& s) { ended.push_back(s); });
    }
    void TearDown() override {
        // The field ends its edit when the runtime tears it down, after these lists are gone.
        field->onValueChanged().Clear();
        field->onEndEdit().Clear();
        UiTest::TearDown();
    }
    InputField* field = nullptr;
    Text* shown = nullptr;
    Text* placeholder = nullptr;
    // The values reported by onValueChanged and onEndEdit, in the order received.
    std::vector<std::string> changes, ended;
};

// Text that arrives without a focused field is dropped, not kept for later. Afterwards one
// TextInput call gives one change notification, however many characters it carries.
TEST_F(InputFieldTest, ATapFocusesAndTypedTextArrives) {
    events().TextInput("ignored");  // nothing focused yet
    EXPECT_EQ(field->text(), "");
    events().Tap({540, 960});
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(events().currentSelectedGameObject(), &field->gameObject());
    events().TextInput("Ann");
    events().TextInput("a");
    EXPECT_EQ(field->text(), "Anna");
    EXPECT_EQ(shown->text(), "Anna");
    EXPECT_FALSE(placeholder->enabled());
    EXPECT_EQ(changes, (std::vector<std::string>{"Ann", "Anna"}));
    // Enter ends the edit, which releases the focus and reports the final text once.
    events().KeyDown(UiKey::Enter);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"Anna"}));
}

// "Zoë" is 3 characters but 4 bytes in UTF-8, so a limit in bytes would already be used up. With 4
// characters allowed, the first 好 fits and the second is cut off.
TEST_F(InputFieldTest, TheLimitCountsCharactersNotBytes) {
    field->SetCharacterLimit(4);
    field->ActivateInputField();
    events().TextInput("Zoë");
    events().TextInput("好好");
    EXPECT_EQ(field->text(), "Zoë好");
    EXPECT_EQ(InputField::CharacterCount(field->text()), 4);
    // Backspace must remove a whole character: three bytes for 好, then two for ë. Removing a
    // single byte would leave invalid UTF-8.
    events().KeyDown(UiKey::Backspace);
    EXPECT_EQ(field->text(), "Zoë");
    events().KeyDown(UiKey::Backspace);
    EXPECT_EQ(field->text(), "Zo");
}

TEST_F(InputFieldTest, ControlCharactersAndFilteredTypesAreDropped) {
    field->ActivateInputField();
    events().TextInput("a\nb\tc");
    EXPECT_EQ(field->text(), "abc");
    field->SetContentType(InputContentType::IntegerNumber);
    // The filter applies to SetText as well as to typing. A minus is kept at the front but not at
    // the end, and the letter is dropped.
    field->SetText("-12a3-");
    EXPECT_EQ(field->text(), "-123");
    field->SetContentType(InputContentType::Alphanumeric);
    field->SetText("Name_1 !");
    EXPECT_EQ(field->text(), "Name1");
}

// The listener calls SetText from within the notification that SetText itself raises. Its second
// run writes the text already there, and the nesting has to stop at that point.
TEST_F(InputFieldTest, AListenerMayWriteTheFieldBack) {
    field->onValueChanged().Add([this](const std::string& s) {
        // Cuts the 15 characters to 12. The cast in the loop is needed because std::toupper is
        // undefined for negative values, which a plain char can hold.
        std::string upper = s.substr(0, 12);
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        field->SetText(upper);
    });
    field->ActivateInputField();
    events().TextInput("fifteen letters");
    EXPECT_EQ(field->text(), "FIFTEEN LETT");
    EXPECT_EQ(shown->text(), "FIFTEEN LETT");
    EXPECT_EQ(changes.front(), "fifteen letters");
    EXPECT_EQ(changes.back(), "FIFTEEN LETT");
}

// The mask has one asterisk per character, not per byte: "sécret" is 6 characters in 7 bytes. The
// stored text stays readable through text().
TEST_F(InputFieldTest, PasswordsShowMasked) {
    field->SetContentType(InputContentType::Password);
    field->SetText("sécret");
    EXPECT_EQ(shown->text(), "******");
    EXPECT_EQ(field->text(), "sécret");
}

TEST_F(InputFieldTest, TappingElsewhereEndsTheEdit) {
    events().Tap({540, 960});
    events().TextInput("Bo");
    // Nothing lies at this point, so the tap clears the selection, which ends the edit just as
    // Enter does.
    events().Tap({10, 10});
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"Bo"}));
    EXPECT_EQ(events().currentSelectedGameObject(), nullptr);
    // Emptying the field from code must bring the hint back, even without focus.
    field->SetText("");
    EXPECT_TRUE(placeholder->enabled());
}

TEST_F(InputFieldTest, ANonInteractableFieldTakesNoFocus) {
    field->SetInteractable(false);
    events().Tap({540, 960});
    EXPECT_FALSE(field->isFocused());
}

}  // namespace
