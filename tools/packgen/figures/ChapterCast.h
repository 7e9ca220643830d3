#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/packgen/core/Contract.h"
#include "tools/packgen/figures/Blocky.h"
#include "tools/packgen/figures/Cast.h"

namespace packgen::figures {

// Where the game draws an atlas: its sprite's position, the factor it is sized by and the
// frame size every frame shares; and where in the stage the figure's feet should land.
struct Spot {
    int width, height;
    double scale, posX, posY;
    double footX, footY;  // in the stage's coordinates
    bool mirror = false;  // facing right
};

// The framing that puts the figure's feet at the spot (the game scales each frame about its
// centre; the takes' offsets are cancelled by the frames).
Framing framingAt(const Spot& s);

// An atlas of the chapter cast: the rig (owned), its framing and takes. One atlas may hold
// several figures: each part draws the animations it names, in the row's order.
struct ChapterAtlas {
    struct Part {
        std::shared_ptr<const Rig> rig;
        Framing framing;
        std::vector<Take> takes;
        std::optional<Look> look;  // the blocky figures' look, for the cutscenes' other moves
    };
    std::string path;
    std::vector<Part> parts;
    double gameScale = 2;

    // The frames in the row's order.
    std::vector<AtlasFrame> render(const Entry& row) const;
    // The part drawing a prefix, as a cast atlas for the review scenes.
    CastAtlas cast(const std::string& prefix) const;
};

// The partner in the bastion's red and gold (a sprite of that stage).
Look bastionPartnerLook();

// Every chapter atlas of characters and death figures.
const std::vector<ChapterAtlas>& chapterAtlases();
const ChapterAtlas& chapterAtlas(const std::string& path);

}  // namespace packgen::figures
