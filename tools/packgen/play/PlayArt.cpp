/*
 * Turns letter-drawn glyphs and channel-coded sprites into coloured pixels. On one route a square
 * glyph is rotated for its lane and painted through a letter-to-colour map; on the other a coded
 * image is recoloured with a lane's three colours. Both write premultiplied ARGB, so no colour
 * channel may exceed its pixel's alpha.
 */
#include "tools/packgen/play/PlayArt.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace packgen::play {

Glyph turned(const Glyph& up, int lane) {
    int n = int(up.size());
    for (const std::string& row : up)
        if (int(row.size()) != n) throw std::runtime_error("a turned glyph must be square");
    Glyph out(n, std::string(n, '.'));
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            switch (lane) {
                // Each case looks up the source of one target pixel. With n = 17, a tip at
                // up[0][8] lands at out[8][0] here and at out[8][16] for the right lane.
                case LEFT_LANE: out[y][x] = up[x][n - 1 - y]; break;
                case DOWN_LANE: out[y][x] = up[n - 1 - y][n - 1 - x]; break;
                case RIGHT_LANE: out[y][x] = up[n - 1 - x][y]; break;
                default: out[y][x] = up[y][x];
            }
        }
    return out;
}

void paintGlyph(Image& image, int x, int y, const Glyph& glyph, const std::map<char, uint32_t>& argb) {
    for (int gy = 0; gy < int(glyph.size()); ++gy)
        for (int gx = 0; gx < int(glyph[gy].size()); ++gx) {
            char c = glyph[gy][gx];
            if (c == '.') continue;
            auto it = argb.find(c);
            if (it == argb.end())
                throw std::runtime_error(std::string("glyph letter '") + c + "' has no colour");
            int px = x + gx, py = y + gy;
            // The colour lookup comes before this clip, so an unknown letter throws even when it
            // falls off the image.
            if (px < 0 || py < 0 || px >= image.width() || py >= image.height()) continue;
            // Premultiplied, as the image stores it.
            uint32_t v = it->second;
            unsigned a = v >> 24;
            // Adding 127 rounds the division: for 0x80FF0000, red becomes (255 * 128 + 127) / 255
            // = 128.
            auto ch = [&](int s) { return (((v >> s) & 255) * a + 127) / 255; };
            image.setPixel(px, py, (a << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0));
        }
}

// The lane rows of the game's arrow colours (0xAARRGGBB without alpha here).
const LanePalette kLanePalettes[4] = {
    {0xC24B99, 0xFFFFFF, 0x3C1F56},
    {0x00FFFF, 0xFFFFFF, 0x1542B7},
    {0x12FA05, 0xFFFFFF, 0x0A4447},
    {0xF9393F, 0xFFFFFF, 0x651038},
};

Image shaded(const Image& coded, const LanePalette& p) {
    Image out(coded.width(), coded.height());
    auto ch = [](uint32_t c, int s) { return ((c >> s) & 255) / 255.0; };
    for (int y = 0; y < coded.height(); ++y)
        for (int x = 0; x < coded.width(); ++x) {
            uint32_t v = coded.pixel(x, y);
            unsigned a = v >> 24;
            if (!a) continue;
            double r = ch(v, 16), g = ch(v, 8), b = ch(v, 0);
            uint32_t o = a << 24;
            for (int s : {16, 8, 0}) {
                // The coded channels already carry the alpha, so the weighted sum does too, and
                // its limit is the alpha rather than 1.
                double c = std::min(a / 255.0, r * ch(p.r, s) + g * ch(p.g, s) + b * ch(p.b, s));
                o |= uint32_t(std::lround(c * 255)) << s;
            }
            out.setPixel(x, y, o);
        }
    return out;
}

}  // namespace packgen::play
