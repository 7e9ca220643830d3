// Texts from outside files (language texts, the menu's splash and intro lines, credits, chat
// lines) as a text sprite lays them out and draws them: the first two bytes pick the field
// (width, size, alignment, border, word wrap, the game's colour tags), the rest is the text, in
// UTF-8 or not. With the tags the text goes through the game's markup (TextFormat::formatText, as the
// main menu's splash line does). Any text lays out and draws at a finite, bounded size.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/support/Harness.h"
#include "source/shell/TextFormat.h"
#include "vexel/text/VxText.h"
#include "vexel/text/VxTextBorderStyle.h"

using vexel::VxText;
using vexel::VxTextBorderStyle;

namespace {

constexpr size_t MAX_TEXT = 2048;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startGame();
    fuzz::textLibrary({});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const unsigned pick = data[0] | unsigned(data[1]) << 8;
    const std::string text(reinterpret_cast<const char*>(data + 2),
                           size - 2 < MAX_TEXT ? size - 2 : MAX_TEXT);
    static const float widths[] = {0, 40, 300, 1280};
    static const char* const alignments[] = {"left", "center", "right", "justify"};
    static const VxTextBorderStyle borders[] = {VxTextBorderStyle::NONE, VxTextBorderStyle::SHADOW,
                                                VxTextBorderStyle::OUTLINE, VxTextBorderStyle::OUTLINE_FAST};
    platform::Ref<VxText> field = platform::makeRef<VxText>(0, 0, widths[pick & 3], std::string(), 8);
    field->setFormat(std::nullopt, 8 + ((pick >> 2) & 3) * 10, vexel::VxColor(0xFFFFFFFFu),
                     std::string(alignments[(pick >> 4) & 3]), borders[(pick >> 6) & 3],
                     vexel::VxColor(0xFF000000u));
    field->set_wordWrap((pick & 0x100) != 0);
    field->set_text(text);
    if (pick & 0x200) game::TextFormat::formatText(field.get());
    field->calcFrame(true);
    field->updateHitbox();
    const double w = field->get_width(), h = field->get_height();
    // Bounded by the glyphs there are: no text draws a field wider or taller than its
    // characters laid end to end or one above another at the largest size, plus the border.
    const double bound = double(text.size() + 4) * 64;
    if (!std::isfinite(w) || !std::isfinite(h) || w < 0 || h < 0 || w > bound + 1280 || h > bound)
        std::abort();
    field->destroy();
    return 0;
}
