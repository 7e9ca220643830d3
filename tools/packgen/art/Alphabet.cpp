// The sprite-letter alphabet: every glyph an animation of three frames that wobble by a
// pixel. Plain letters share a baseline within their class's frame height (lower case 70,
// capitals 90); bold letters are white with a thick outline, at most 60 pixels tall.

#include <cmath>

#include "tools/packgen/Modules.h"
#include "tools/packgen/atlas/AtlasWriter.h"
#include "tools/packgen/core/Generator.h"
#include "tools/packgen/shapes/Shapes.h"

namespace packgen {

using namespace shapes;

namespace {

struct Style {
    double size;  // font size
    int frameHeight;
    double baseline;  // y of the baseline in the frame
    uint32_t fill, outline;
    double outlineWidth;
    int minWidth;
};

constexpr Style kLower = {64, 70, 54, 0xFFF2C8, 0x201030, 3.5, 0};
constexpr Style kCapital = {84, 90, 80, 0xFFF2C8, 0x201030, 4, 0};
constexpr Style kBold = {58, 60, 51, 0xFFFFFF, 0x000000, 5, 40};
constexpr Style kSymbol = {64, 70, 54, 0xFFF2C8, 0x201030, 3.5, 0};

// Offsets of the three wobble frames.
constexpr int kWobble[3][2] = {{0, 0}, {1, 0}, {0, 1}};

void glyphFrames(std::vector<AtlasFrame>& frames, const Font& font, const std::string& prefix,
                 const std::string& glyph, const Style& s) {
    Image probe(1, 1);
    Canvas pc(probe);
    TextSize m = measure(pc, font, s.size, glyph.empty() ? "n" : glyph);
    int pad = int(s.outlineWidth) + 2;
    int width = std::max(s.minWidth, int(std::ceil(m.width)) + 2 * pad);
    for (int f = 0; f < 3; ++f) {
        Image img(width, s.frameHeight);
        if (!glyph.empty()) {
            Canvas cr(img);
            double x = (width - m.width) / 2 - m.bearingX + kWobble[f][0];
            outlinedText(cr, font, s.size, x, s.baseline + kWobble[f][1], glyph, s.fill, s.outline,
                         s.outlineWidth);
        }
        frames.push_back({frameName(prefix, f), std::move(img)});
    }
}

}  // namespace

void addAlphabet(Generator& g) {
    g.add("alphabet", "assets/images/alphabet.png", [](Output& out) {
        Font font(fontBold());
        std::vector<AtlasFrame> frames;
        for (char c = 'a'; c <= 'z'; ++c)
            glyphFrames(frames, font, std::string(1, c) + " lowercase", std::string(1, c), kLower);
        for (char c = 'A'; c <= 'Z'; ++c)
            glyphFrames(frames, font, std::string(1, c) + " capital", std::string(1, c), kCapital);
        for (char c = 'A'; c <= 'Z'; ++c)
            glyphFrames(frames, font, std::string(1, c) + " bold", std::string(1, c), kBold);
        for (char c = '0'; c <= '9'; ++c)
            glyphFrames(frames, font, std::string(1, c), std::string(1, c), kSymbol);
        // Named symbols, then those named by the character itself. The space is a clear frame
        // as wide as a letter.
        const std::pair<const char*, const char*> named[] = {
            {"space", ""},
            {"exclamation point", "!"},
            {"apostraphie", "'"},
            {"period", "."},
            {"question mark", "?"},
            {"#", "#"},
            {"$", "$"},
            {"%", "%"},
            {"(", "("},
            {")", ")"},
            {"+", "+"},
            {"-", "-"},
            {"@", "@"},
            {"^", "^"},
            {"_", "_"},
        };
        for (const auto& [prefix, glyph] : named) glyphFrames(frames, font, prefix, glyph, kSymbol);
        writeAtlas(out, "assets/images/alphabet.png", frames, 1);
    });
}

}  // namespace packgen
