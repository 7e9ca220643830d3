#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/packgen/core/Image.h"

namespace packgen::play {

// A pixel picture as rows of letters, each letter a colour of a palette ('.' is clear).
using Glyph = std::vector<std::string>;

// Lanes in the game's order.
enum { LEFT_LANE = 0, DOWN_LANE = 1, UP_LANE = 2, RIGHT_LANE = 3 };

// A square glyph drawn pointing up, turned to point along a lane.
Glyph turned(const Glyph& up, int lane);

// Paints the glyph's pixels at (x, y); letters outside the palette are an error.
void paintGlyph(Image& image, int x, int y, const Glyph& glyph, const std::map<char, uint32_t>& argb);

// The lane colours the game's palette shader paints with (red, green and blue channel), by lane.
struct LanePalette {
    uint32_t r, g, b;
};
extern const LanePalette kLanePalettes[4];

// A channel-coded picture as the palette shader draws it: red, green and blue weigh the
// three colours, each sum limited to full.
Image shaded(const Image& coded, const LanePalette& p);

// A skin sheet (68 x 85) by skin name: "funky", "normal" or "hardcore".
Image noteSkinSheet(const std::string& skin);

// A review picture of the play screen (1280 x 720) composed as the game places things:
// layers and singers through the game camera (its follow point and zoom, scroll factors),
// then the receptors and notes of the HUD.
class Scene {
public:
    struct Camera {
        double followX, followY, zoom;
    };
    explicit Scene(Camera camera);

    // A picture sized by the game's setGraphicSize and updateHitbox: its top-left at (x, y).
    void layer(const Image& image, double x, double y, double scale, double scroll, bool smooth);
    // A sprite frame drawn at (x, y) minus its draw offset, scaled about (originX, originY).
    void frame(const Image& image, double x, double y, double offX, double offY, double originX,
               double originY, double scale, bool smooth);
    // The receptors of both sides at the top, the player's `litLane` confirming, and notes.
    void strums(const std::string& skin, int litLane);

    Image image;

private:
    Camera camera_;
};

}  // namespace packgen::play
