#pragma once

#include <optional>
#include <vector>

#include "platform/core/DynamicFwd.h"
#include "source/menus/WidgetButton.h"

namespace game {

using platform::Bool;
using platform::Float;
using platform::Int;
using platform::Ref;
using platform::String;

// The game's themed push button: a pixel-art strip from "qzButton" shown 2.5 times its
// size without smoothing, a white label with a dark grey shadow in the current UI font,
// a callback fired as soon as the button goes down, and the pointer cursor while the
// mouse is over it. The label's font is the one of the language at construction.
class TerravoxButton : public WidgetButton {
    VX_CLASS_NAME(TerravoxButton, "TerravoxButton");
    VX_PROPERTIES(TerravoxButton)
public:
    // The rows of the size table: [image name, source width]; every frame is 20 high.
    static constexpr Int SOURCE_HEIGHT = 20;
    static constexpr Float SCALE = 2.5;

    // A size outside 0..3 is traced and clamped into it. No label text gives an empty
    // label; no callback a button that only changes its look.
    static Ref<TerravoxButton> create(Float x, Float y, Int size, std::optional<String> label = std::nullopt,
                                      Callback callback = nullptr);
    ~TerravoxButton() override;

    // One [image name, source width] row per size.
    std::vector<platform::Dynamic> buttonSizes;
    // At the last draw, the mouse lay within the button's span on that axis (edges
    // included).
    Bool isXOver = false;
    Bool isYOver = false;

    void draw() override;
    void destroy() override;

protected:
    TerravoxButton(Float x, Float y);
    void build(Int size, const std::optional<String>& label, Callback callback);

private:
    // The mouse position of the last draw; pooled, owned.
    Ref<vexel::VxPoint> _mouse;
};

}  // namespace game
