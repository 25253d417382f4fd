#pragma once
// Splits a label's rich text into runs of one style. Labels use three tags: `<b>...</b>`,
// `<size=N>...</size>` (N in the label's units; `N%` is relative to the label's size) and
// `<font="Name">...</font>`; they nest. A tag that is not one of these, or is malformed, stays
// in the text as written, so a stray "<" in a player name shows as it is. A closing tag with
// nothing open is dropped. No SDL here: headless layout and the renderers share it.

#include <string>
#include <string_view>
#include <vector>

namespace Engine {

struct TextRun {
    std::string text;
    bool bold = false;
    float size = 0.0f;
    std::string font;  // empty: the label's own font

    bool SameStyle(const TextRun& o) const {
        return bold == o.bold && size == o.size && font == o.font;
    }
};

class TextMarkup {
  public:
    // Runs in order, adjacent runs of equal style merged. With richText off the whole text is
    // one run.
    static std::vector<TextRun> Parse(std::string_view text, float baseSize, bool baseBold = false,
                                      bool richText = true);
    // The text without its tags (what a player reads).
    static std::string StripTags(std::string_view text);
};

}  // namespace Engine
