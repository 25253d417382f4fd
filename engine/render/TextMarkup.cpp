/*
 * Walks the text once from left to right and hands plain stretches and recognised tags to two
 * callbacks. Parse answers tags by pushing and popping styles on a stack and collects text under
 * the style on top, while StripTags ignores the tags and joins the text. Both go through the same
 * scanner and so agree on what counts as a tag.
 */
#include "engine/render/TextMarkup.h"

#include <charconv>
#include <optional>

namespace Engine {
namespace {

enum class TagKind { BoldOpen, BoldClose, SizeOpen, SizeClose, FontOpen, FontClose };

struct Tag {
    TagKind kind;
    float size = 0.0f;
    bool sizeIsPercent = false;
    std::string font;
};

// The number must fill the whole string: "12px" stops the parser early and is refused, as is a
// negative value. The caller then treats the tag as plain text.
std::optional<float> ParseNumber(std::string_view s) {
    if (s.empty()) return std::nullopt;
    float v = 0.0f;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || ptr != s.data() + s.size() || v < 0.0f) return std::nullopt;
    return v;
}

// body is what stands between '<' and '>'.
std::optional<Tag> ParseTag(std::string_view body) {
    if (body == "b") return Tag{TagKind::BoldOpen, 0.0f, false, {}};
    if (body == "/b") return Tag{TagKind::BoldClose, 0.0f, false, {}};
    if (body == "/size") return Tag{TagKind::SizeClose, 0.0f, false, {}};
    if (body == "/font") return Tag{TagKind::FontClose, 0.0f, false, {}};
    constexpr std::string_view sizePrefix = "size=";
    if (body.starts_with(sizePrefix)) {
        std::string_view value = body.substr(sizePrefix.size());
        // A value of just "%" becomes empty here, and ParseNumber refuses it.
        bool percent = !value.empty() && value.back() == '%';
        if (percent) value.remove_suffix(1);
        auto number = ParseNumber(value);
        if (!number) return std::nullopt;
        return Tag{TagKind::SizeOpen, *number, percent, {}};
    }
    constexpr std::string_view fontPrefix = "font=";
    if (body.starts_with(fontPrefix)) {
        std::string_view value = body.substr(fontPrefix.size());
        // Quotes are optional. The length check keeps a lone quote from counting as both ends; the
        // search below then refuses it.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        if (value.empty() || value.find('"') != std::string_view::npos) return std::nullopt;
        return Tag{TagKind::FontOpen, 0.0f, false, std::string(value)};
    }
    return std::nullopt;
}

struct Style {
    bool bold;
    float size;
    std::string font;
};

// Skipping empty text matters for merging: a bold pair with nothing inside adds no run, so the
// text on both sides stays one run.
void Append(std::vector<TextRun>& runs, const Style& style, std::string_view text) {
    if (text.empty()) return;
    TextRun run{std::string(text), style.bold, style.size, style.font};
    if (!runs.empty() && runs.back().SameStyle(run)) {
        runs.back().text += run.text;
    } else {
        runs.push_back(std::move(run));
    }
}

template <typename OnText, typename OnTag>
void Scan(std::string_view text, OnText onText, OnTag onTag) {
    size_t i = 0;
    size_t plainStart = 0;
    while (i < text.size()) {
        // When the bracket opens no valid tag, i moves on by one character and plainStart stays,
        // so the "<" remains in the text and a real tag that begins before the same ">" is still
        // found.
        if (text[i] == '<') {
            size_t close = text.find('>', i + 1);
            if (close != std::string_view::npos) {
                auto tag = ParseTag(text.substr(i + 1, close - i - 1));
                if (tag) {
                    // Text before the tag goes out first, while the old style is still on top.
                    onText(text.substr(plainStart, i - plainStart));
                    onTag(*tag);
                    i = close + 1;
                    plainStart = i;
                    continue;
                }
            }
        }
        ++i;
    }
    onText(text.substr(plainStart));
}

}  // namespace

std::vector<TextRun> TextMarkup::Parse(std::string_view text, float baseSize, bool baseBold,
                                       bool richText) {
    std::vector<TextRun> runs;
    // The base style at the bottom is never popped, so stack.back() is valid throughout and the
    // stack is one longer than openKinds.
    std::vector<Style> stack{{baseBold, baseSize, {}}};
    if (!richText) {
        Append(runs, stack.back(), text);
        return runs;
    }
    // Each open tag pushes a copy of the current style; closing pops the innermost open tag
    // of the same kind and everything opened after it, as unbalanced markup would.
    std::vector<TagKind> openKinds;
    auto close = [&](TagKind openKind) {
        for (size_t k = openKinds.size(); k-- > 0;) {
            if (openKinds[k] == openKind) {
                // Open tag k pushed stack[k + 1], so keeping k + 1 styles restores the one before
                // it. With bold then size open, closing bold gives k = 0 and leaves the base
                // style.
                openKinds.resize(k);
                stack.resize(k + 1);
                return;
            }
        }
    };
    Scan(
        text, [&](std::string_view plain) { Append(runs, stack.back(), plain); },
        [&](const Tag& tag) {
            Style next = stack.back();
            switch (tag.kind) {
                case TagKind::BoldOpen:
                    next.bold = true;
                    break;
                case TagKind::SizeOpen:
                    // A percentage applies to the enclosing style: 50% inside 50% of a 40 unit
                    // label gives 10.
                    next.size =
                        tag.sizeIsPercent ? stack.back().size * tag.size / 100.0f : tag.size;
                    break;
                case TagKind::FontOpen:
                    next.font = tag.font;
                    break;
                case TagKind::BoldClose:
                    close(TagKind::BoldOpen);
                    return;
                case TagKind::SizeClose:
                    close(TagKind::SizeOpen);
                    return;
                case TagKind::FontClose:
                    close(TagKind::FontOpen);
                    return;
            }
            openKinds.push_back(tag.kind);
            stack.push_back(std::move(next));
        });
    return runs;
}

std::string TextMarkup::StripTags(std::string_view text) {
    std::string out;
    Scan(
        text, [&](std::string_view plain) { out.append(plain); }, [](const Tag&) {});
    return out;
}

}  // namespace Engine
