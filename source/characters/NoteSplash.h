#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "vexel/VxSprite.h"

namespace game {

class Note;
class RGBShaderReference;

using platform::Float;
using platform::Int;
using platform::Ref;
using platform::String;

// The burst over a receptor on a "sick" hit: one of two animations played once, tinted with
// the note's lane colours through its own palette reference, then it kills itself and waits
// in its group to be recycled.
class NoteSplash : public vexel::VxSprite {
    VX_PROPERTIES(NoteSplash)
public:
    explicit NoteSplash(Float x = 0, Float y = 0, Int lane = 0);
    ~NoteSplash() override;

    std::optional<String> textureLoaded;
    Int fpsVal = 24;
    Int offsetX = 0;
    Int offsetY = 0;
    Ref<RGBShaderReference> rgbShader;

    void loadAnims(const String& texture);
    void setupNoteSplash(Float x, Float y, Int lane = 0, std::optional<String> texture = std::nullopt,
                         Note* note = nullptr);
    // Entries 0 to 2 as r, g and b (a missing one is 0); switches the palette on.
    void updateRgb(const std::vector<vexel::VxColor>& colors);
    void update(Float elapsed) override;

    // The player character's splash skin, when a play screen with a player exists.
    static std::optional<String> playerSplashSkin();
    // The atlas a splash skin loads, in the "shared" library.
    static String atlasOf(const String& texture);

    // What the play screen hands the splashes: the running player's splash skin and the
    // strum line's height, each none outside a play screen. The play screen fills them in.
    struct PlayHooks {
        std::function<std::optional<String>()> playerSkin;
        std::function<std::optional<Float>()> strumLineY;
    };
    static inline PlayHooks playHooks;

private:
    // updateRgb without a list, so a hit allocates nothing.
    void applyRgb(vexel::VxColor r, vexel::VxColor g, vexel::VxColor b);
};

}  // namespace game
