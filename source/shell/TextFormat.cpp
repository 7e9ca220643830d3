/*
 * Turns colour tags in a text object's string into coloured spans. Each entry of the tag table
 * becomes a marker rule, tags left open are closed on a copy of the string, and the copy and the
 * rules go to the text's own markup parser.
 */
#include "source/shell/TextFormat.h"

#include <string_view>

#include "vexel/text/VxText.h"
#include "vexel/text/VxTextFormat.h"
#include "vexel/text/VxTextFormatMarkerPair.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

const std::vector<std::pair<const char*, uint32_t>>& TextFormat::tags() {
    static const std::vector<std::pair<const char*, uint32_t>> t = {
        {"<red>", 0xFFFF0000},   {"<orange>", 0xFFFFA500},      {"<yellow>", 0xFFFFFF00},
        {"<green>", 0xFF008000}, {"<lime>", 0xFF00FF00},        {"<blue>", 0xFF0000FF},
        {"<cyan>", 0xFF00FFFF},  {"<purple>", 0xFF800080},      {"<magenta>", 0xFFFF00FF},
        {"<pink>", 0xFFFFC0CB},  {"<brown>", 0xFF8B4513},       {"<grey>", 0xFF808080},
        {"<gray>", 0xFF808080},  {"<black>", 0xFF000000},       {"<white>", 0xFFFFFFFF},
        {"<none>", 0xFFFFFFFF},  {"<transparent>", 0x00000000},
    };
    return t;
}

void TextFormat::formatText(vexel::VxText* text) {
    if (!text) return;
    std::vector<platform::Ref<vexel::VxTextFormatMarkerPair>> rules;
    rules.reserve(tags().size());
    for (const auto& [tag, color] : tags())
        rules.push_back(platform::makeRef<vexel::VxTextFormatMarkerPair>(
            platform::makeRef<vexel::VxTextFormat>(color), platform::String(tag)));
    // The text engine ends an unclosed span after one character; a closing tag at the end
    // makes a span left open run to the end of the string.
    platform::String input = text->text;
    for (const auto& entry : tags()) {
        const std::string_view tag = entry.first;
        size_t count = 0;
        // The search resumes behind each hit. An odd count means that the last span is open: "a
        // <red>b" has one tag and becomes "a <red>b<red>".
        for (size_t at = input.find(tag); at != platform::String::npos; at = input.find(tag, at + tag.size()))
            ++count;
        if (count % 2 == 1) input += tag;
    }
    text->applyMarkup(input, rules);
}

const vexel::VxPropertyRegistry& TextFormat::staticProperties() {
    // Built on the first call and shared by later ones.
    static const vexel::VxPropertyRegistry r = [] {
        vexel::VxPropertyRegistry reg("TextFormat");
        struct S {};
        vexel::VxPropertyRegistry::Builder<S>(reg).staticMethod("formatText",
                                                                [](vexel::VxText* t) { formatText(t); });
        return reg;
    }();
    return r;
}

}  // namespace game
