/*
 * Builds a themed button in two steps and tests the mouse against it on each draw. The constructor
 * only fills the size table; create then runs init and build, which reads one table row, skins and
 * scales the button and attaches the label, so a usable button comes from create. The pooled point
 * that draw writes into is taken in build and handed back in destroy.
 */
#include "source/menus/TerravoxButton.h"

#include <algorithm>

#include "platform/app/Mouse.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Trace.h"
#include "source/data/Language.h"
#include "source/shell/Paths.h"
#include "source/shell/ShadowText.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/text/VxTextBorderStyle.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

TerravoxButton::TerravoxButton(Float x_, Float y_) : WidgetButton(x_, y_, nullptr) {
    buttonSizes = {
        platform::Dynamic::array({"qzButton/button_small", 98}),
        platform::Dynamic::array({"qzButton/button_medium", 150}),
        platform::Dynamic::array({"qzButton/button_medium_locked", 150}),
        platform::Dynamic::array({"qzButton/button_large", 200}),
    };
}

TerravoxButton::~TerravoxButton() = default;

Ref<TerravoxButton> TerravoxButton::create(Float x, Float y, Int size, std::optional<String> label,
                                           Callback callback) {
    // Plain new, because the constructor is protected and out of reach for makeRef.
    Ref<TerravoxButton> b(new TerravoxButton(x, y));
    b->init();
    b->build(size, label, std::move(callback));
    return b;
}

void TerravoxButton::build(Int size, const std::optional<String>& labelText, Callback callback) {
    const Int last = Int(buttonSizes.size()) - 1;
    if (size < 0 || size > last) {
        VX_TRACE("TerravoxButton", "new",
                 "size " + std::to_string(size) + " is not a button size (0 to 3); using " +
                     std::to_string(std::clamp(size, 0, last)));
        // The table has four rows, so a size of 7 becomes 3 and a size of -1 becomes 0; the row
        // lookup below relies on it.
        size = std::clamp(size, 0, last);
    }
    const platform::Dynamic& row = buttonSizes[size_t(size)];
    const String image = row[0].get<String>();
    const Int w = row[1].get<Int>();
    skinButton(*this, Paths::getPath("images/" + image + ".png", "IMAGE", std::nullopt), w, SOURCE_HEIGHT);
    scale->set(SCALE, SCALE);
    // Updated after the scaling, so that label centring and the hover test in draw use the size on
    // screen: the smallest button, 98 by 20, becomes 245 by 50.
    updateHitbox();

    shareLabelOffset(*this, -5);

    auto text = platform::makeRef<vexel::VxText>(0, 0, 0, labelText.value_or(String()), 25, true);
    set_label(text);
    shadowText(*text, 25, 2.5);
    text->antialiasing = false;
    antialiasing = false;
    autoCenterLabel();
    allowSwiping = false;
    if (callback) onDown->callback = std::move(callback);
    _mouse = vexel::VxPoint::get();
}

void TerravoxButton::draw() {
    // There is no point to write into before build has run. The position is asked for with the
    // button's own camera.
    if (vexel::VxG::mouse && _mouse) {
        Ref<vexel::VxCamera> cam = get_camera();
        vexel::VxG::mouse->getScreenPosition(cam.get(), _mouse);
        // Both flags are set even for a hidden or inactive button; only the cursor change asks for
        // visible and active.
        isXOver = _mouse->x >= x && _mouse->x <= x + get_width();
        isYOver = _mouse->y >= y && _mouse->y <= y + get_height();
        if (isXOver && isYOver && visible && active)
            platform::Mouse::setCursor(platform::MouseCursor::POINTER);
    }
    WidgetButton::draw();
}

void TerravoxButton::destroy() {
    _mouse = vexel::VxDestroyUtil::put(std::move(_mouse));
    WidgetButton::destroy();
}

const vexel::VxPropertyRegistry& TerravoxButton::staticProperties() {
    static const vexel::VxPropertyRegistry r = [] {
        using C = TerravoxButton;
        vexel::VxPropertyRegistry reg(vxClassName, &WidgetButton::staticProperties(),
                                      &vexel::vxToParent<C, WidgetButton>);
        vexel::VxPropertyRegistry::Builder<C>(reg)
            .list("buttonSizes", &C::buttonSizes)
            .field("isXOver", &C::isXOver)
            .field("isYOver", &C::isYOver)
            .method("draw", &C::draw)
            .staticMethod("create", [](Float x, Float y, Int size, std::optional<String> label) {
                return create(x, y, size, std::move(label));
            });
        return reg;
    }();
    return r;
}

}  // namespace game
