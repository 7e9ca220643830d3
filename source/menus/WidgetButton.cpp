/*
 * Builds the menus' skinned buttons and adjusts their labels. skinButton sets the picture;
 * skinnedButton and backArrowButton add scale and flags on top of it, and backArrowButton also
 * places the button and wires its press. The scale is set before updateHitbox, as later placement
 * reads the button's size.
 */
#include "source/menus/WidgetButton.h"

#include <utility>
#include <vector>

#include "source/shell/Paths.h"
#include "source/shell/ShadowText.h"
#include "vexel/VxG.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

void skinButton(WidgetButton& button, const platform::String& image, platform::Int w, platform::Int h) {
    // One slice over the whole frame, at the frame's own size: the frames are not stretched.
    button.loadGraphicSlice9(WidgetButton::Assets{vexel::VxGraphicAsset(image)}, w, h,
                             WidgetButton::SliceLists{WidgetButton::Slices{0, 0, w, h}}, 0, -1, false, w, h);
}

platform::Ref<WidgetButton> skinnedButton(const platform::String& image, platform::Int w, platform::Int h,
                                          platform::Float scale) {
    platform::Ref<WidgetButton> b = WidgetButton::create(0, 0);
    skinButton(*b, Paths::image(image), w, h);
    b->scale->set(scale, scale);
    b->updateHitbox();
    b->antialiasing = false;
    b->allowSwiping = false;
    return b;
}

void shareLabelOffset(WidgetButton& button, platform::Float y) {
    std::vector<platform::Ref<vexel::VxPoint>>& offsets = button.labelOffsets;
    if (offsets.size() < 3 || !offsets[0]) return;
    offsets[0]->set_y(y);
    for (size_t i = 1; i < 3; ++i) {
        // Entries that already are entry 0 are skipped, so a second call does not put() the point
        // that is still in use.
        if (offsets[i] && offsets[i] != offsets[0]) offsets[i]->put();
        offsets[i] = offsets[0];
    }
}

platform::Ref<WidgetButton> backArrowButton(const platform::String& font, platform::Float margin,
                                            std::function<void()> onPress) {
    platform::Ref<WidgetButton> button = WidgetButton::create(0, 0);
    skinButton(*button, Paths::image("qzButton/button_square"), 20, 20);
    button->scale->set(2.5, 2.5);
    button->updateHitbox();
    shareLabelOffset(*button, -5);
    auto arrow = platform::makeRef<vexel::VxText>(0, 0, 0, platform::String("<"), 25);
    shadowText(*arrow, font, 25, 2.5);
    arrow->antialiasing = false;
    button->set_label(arrow);
    button->antialiasing = false;
    button->autoCenterLabel();
    button->set_x(margin);
    // The height is read after the scaling above: with a height of 50 (20 x 2.5), a margin of 10
    // and a game 720 high, y is 720 - 60 = 660.
    button->set_y(vexel::VxG::height - (button->get_height() + margin));
    button->allowSwiping = false;
    button->onDown->callback = std::move(onPress);
    return button;
}

}  // namespace game
