#pragma once

#include <optional>

#include "source/notes/RGBShaderReference.h"
#include "vexel/VxSprite.h"
#include "vexel/util/VxClass.h"

namespace game {

using platform::Float;
using platform::Int;
using platform::Ref;
using platform::String;

// A receptor: the fixed arrow of one lane of a strum line that shows where notes are hit. It
// plays "static" at rest in its image's own colours, and "pressed" and "confirm" recoloured by
// the lane's palette. Its image is a grid of 4 columns and 5 rows named by `texture`.
class StrumNote : public vexel::VxSprite {
    VX_CLASS_NAME(StrumNote, "StrumNote");
    VX_PROPERTIES(StrumNote)
public:
    // The receptor's handle on its lane's shared palette; owned. Off until pressed.
    Ref<RGBShaderReference> rgbShader;
    // Seconds until the receptor goes back to "static" by itself; 0 or less: none pending.
    Float resetAnim = 0;
    Int noteData = 0;
    // Degrees; the direction the lane's notes travel in.
    Float direction = 90;
    bool downScroll = false;
    bool sustainReduce = true;
    // 0 the opponent's strum line, 1 the player's.
    Int player = 0;
    // When false, playAnim never switches the palette.
    bool useRGBShader = true;

    // Uncoloured and without an image at (x, y), fixed on the screen; assign texture next.
    StrumNote(Float x, Float y, Int lane, Int player);
    static Ref<StrumNote> vxCreate() { return platform::makeRef<StrumNote>(0, 0, 0, 0); }

    // The image key below "images/" (no extension).
    const std::optional<String>& get_texture() const { return _texture; }
    // A different name (two absent names are equal) is stored and the image reloaded.
    const std::optional<String>& set_texture(const std::optional<String>& value);

    // Loads the grid and builds the colour and lane animations, keeping the one playing.
    void reloadNote();
    // Places the receptor in its lane and side once it is in its strum group, at rest.
    void postAddedToGroup();
    void playAnim(const std::optional<String>& anim, bool force = false);
    // The palette's three colours (absent entries count as 0); does not switch it on or off.
    void updateRgb(const std::vector<VxColor>& colors);
    void update(Float elapsed) override;

private:
    std::optional<String> _texture;
    // The lane's own colours, when the lane has a row of them.
    void restoreLaneColors();
};

}  // namespace game
