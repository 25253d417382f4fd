/*
 * Breaks marked-up text into lines and places it inside a box, giving pieces of one style each
 * with positions in scaled units. Markup runs become word, space and newline tokens, which are
 * added greedily to lines. Only when all lines are complete are their heights summed, because
 * vertical alignment needs the total. A last pass aligns each line and sets its pieces on a common
 * baseline. All font metrics come from the measurer passed in.
 */
#include "engine/render/TextLayout.h"

#include <algorithm>

#include "engine/render/TextMarkup.h"

namespace Engine {

// Estimates width without a font by counting UTF-8 code points: continuation bytes (10xxxxxx) are
// skipped, so a two-byte letter counts once. Four letters at size 20 give 4 * 20 * 0.55 = 44, or
// 48 in bold.
float ApproximateTextMeasurer::Width(std::string_view text, const TextStyle& style) {
    int codePoints = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80) ++codePoints;
    }
    return static_cast<float>(codePoints) * style.size * (style.bold ? 0.6f : 0.55f);
}

namespace {

struct Token {
    enum Kind { Word, Space, Newline } kind;
    std::string text;
    TextStyle style;
};

// Tokens never span runs, so each has a single style, with the size already scaled. A run without
// a font takes the base font.
std::vector<Token> Tokenize(const std::vector<TextRun>& runs, const std::string& baseFont,
                            float scale) {
    std::vector<Token> tokens;
    for (const auto& run : runs) {
        TextStyle style{run.font.empty() ? baseFont : run.font, run.size * scale, run.bold};
        size_t i = 0;
        const std::string& s = run.text;
        while (i < s.size()) {
            if (s[i] == '\n') {
                tokens.push_back({Token::Newline, {}, style});
                ++i;
            } else if (s[i] == ' ' || s[i] == '\t') {
                size_t j = i;
                while (j < s.size() && (s[j] == ' ' || s[j] == '\t'))
                    ++j;
                // Tabs become single spaces here, so later checks need to look for ' ' only.
                tokens.push_back({Token::Space, std::string(j - i, ' '), style});
                i = j;
            } else {
                size_t j = i;
                while (j < s.size() && s[j] != ' ' && s[j] != '\t' && s[j] != '\n')
                    ++j;
                tokens.push_back({Token::Word, s.substr(i, j - i), style});
                i = j;
            }
        }
    }
    return tokens;
}

struct Line {
    std::vector<TextPiece> pieces;  // x relative to the line start; y unset
    float width = 0.0f;             // without trailing spaces
    float cursor = 0.0f;
    float height = 0.0f;
    float ascent = 0.0f;
    bool wrapped = false;  // started by wrapping, not by a line break
    // Runs parallel to pieces: entry i is the ascent of piece i, kept for the baseline step.
    std::vector<float> ascents;
};

}  // namespace

TextLayoutResult TextLayout::Layout(const TextDraw& draw, TextMeasurer& measurer, float scale) {
    TextLayoutResult result;
    const float boxWidth = draw.rect.width * scale;
    const float boxHeight = draw.rect.height * scale;
    auto runs = TextMarkup::Parse(draw.text, draw.fontSize, draw.bold, draw.richText);
    auto tokens = Tokenize(runs, draw.font, scale);
    const TextStyle baseStyle{draw.font, draw.fontSize * scale, draw.bold};

    std::vector<Line> lines(1);
    auto add = [&](Line& line, const Token& t, float width) {
        bool merge = !line.pieces.empty() && line.pieces.back().style == t.style;
        if (merge) {
            line.pieces.back().text += t.text;
            // The cursor has not advanced yet, so this is the distance from the piece's start to
            // the new token's end: a piece at 10 with the cursor at 40 and a token of 20 becomes
            // 50 wide.
            line.pieces.back().width = line.cursor + width - line.pieces.back().x;
        } else {
            line.pieces.push_back({t.text, t.style, line.cursor, 0.0f, width, 0.0f});
            line.ascents.push_back(measurer.Ascent(t.style));
        }
        line.cursor += width;
        if (t.kind == Token::Word) line.width = line.cursor;
        line.height = std::max(line.height, measurer.LineHeight(t.style));
        line.ascent = std::max(line.ascent, measurer.Ascent(t.style));
    };
    for (const auto& t : tokens) {
        if (t.kind == Token::Newline) {
            // A blank line has no piece to give it a height, so it takes that of the line break's
            // own style.
            if (lines.back().pieces.empty()) {
                lines.back().height = measurer.LineHeight(t.style);
                lines.back().ascent = measurer.Ascent(t.style);
            }
            lines.emplace_back();
            continue;
        }
        float w = measurer.Width(t.text, t.style);
        Line* line = &lines.back();
        if (t.kind == Token::Space) {
            if (line->pieces.empty() && line->wrapped) continue;
            add(*line, t, w);
            continue;
        }
        // Wrapping needs a word already on the line, so a word wider than the box stays whole and
        // overflows. In a box of 100, a word of 60 and a space of 5 put the cursor at 65; a next
        // word of 40 reaches 105 and wraps. The small margin absorbs float rounding.
        if (draw.wrap && line->width > 0.0f && line->cursor + w > boxWidth + 0.01f) {
            // Trailing spaces of the finished line stay out of its width (alignment).
            lines.emplace_back();
            // Growing the vector may move its lines, so the pointer is taken again.
            line = &lines.back();
            line->wrapped = true;
        }
        add(*line, t, w);
    }

    float total = 0.0f;
    float widest = 0.0f;
    for (auto& line : lines) {
        // Catches lines that got no token, such as empty text or the line after a final line
        // break.
        if (line.height <= 0.0f) {
            line.height = measurer.LineHeight(baseStyle);
            line.ascent = measurer.Ascent(baseStyle);
        }
        // Spacing scales the height but not the ascent, so the extra room falls below the text.
        // Two lines of 20 at spacing 1.5 total 60, and centred in a box of 100 they start at 20.
        line.height *= draw.lineSpacing;
        total += line.height;
        widest = std::max(widest, line.width);
    }
    float top = 0.0f;
    if (draw.alignV == TextAlignV::Middle) top = (boxHeight - total) * 0.5f;
    if (draw.alignV == TextAlignV::Bottom) top = boxHeight - total;

    result.top = top;
    result.left = boxWidth;
    float y = top;
    for (auto& line : lines) {
        float x = 0.0f;
        if (draw.alignH == TextAlignH::Center) x = (boxWidth - line.width) * 0.5f;
        if (draw.alignH == TextAlignH::Right) x = boxWidth - line.width;
        result.left = std::min(result.left, x);
        for (size_t i = 0; i < line.pieces.size(); ++i) {
            TextPiece piece = line.pieces[i];
            // Pieces share the line's baseline.
            piece.x += x;
            // Smaller text is moved down to the shared baseline: with a line ascent of 16, a piece
            // of ascent 10 drops by 6.
            piece.y = y + (line.ascent - line.ascents[i]);
            piece.height = measurer.LineHeight(piece.style);
            // Spaces alone draw nothing.
            if (piece.text.find_first_not_of(' ') == std::string::npos) continue;
            result.pieces.push_back(std::move(piece));
        }
        y += line.height;
    }
    // With no words on a single line, alignment would otherwise report the box's middle or right
    // edge as the left.
    if (lines.size() == 1 && lines[0].width <= 0.0f) result.left = 0.0f;
    result.width = widest;
    result.height = total;
    result.lineCount = static_cast<int>(lines.size());
    return result;
}

}  // namespace Engine
