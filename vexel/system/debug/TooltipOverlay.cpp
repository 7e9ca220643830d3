/*
 * Shows a text box near the pointer while it is over the owner. The owner's events reach
 * handleMouseEvents, which places the box and calls setVisible; that raises the box above its
 * siblings and shifts it back onto the stage. The size comes from maxSize or the text, and is
 * applied by scaling tiny bitmaps. After destroy the parts are null, which updateSize and setText
 * check for.
 */
#include "vexel/system/debug/TooltipOverlay.h"

#include <cmath>

#include "platform/app/Application.h"
#include "platform/core/Num.h"
#include "platform/display/BitmapData.h"
#include "vexel/system/debug/DebuggerUtil.h"

namespace vexel {

TooltipOverlay::TooltipOverlay(platform::Sprite* owner_, const String& text, Float width, Float height)
    : owner(owner_) {
    maxSize = platform::Point(width, height);
    _shadow = makeRef<platform::Bitmap>(makeRef<platform::BitmapData>(1, 2, true, 0xFF000000u));
    _background = makeRef<platform::Bitmap>(makeRef<platform::BitmapData>(1, 1, true, BG_COLOR));
    textField = DebuggerUtil::createTextField(2, 1);
    textField->set_alpha(TEXT_ALPHA);
    textField->set_text(text);
    textField->set_wordWrap(true);
    addChild(_shadow);
    addChild(_background);
    addChild(textField);
    updateSize();
    setVisible(false);
    if (owner) {
        // The raw owner pointer cannot tell whether the sprite still exists, so listeners are
        // removed through this weak handle.
        _ownerHandle.reset(owner);
        owner->addEventListener(
            "mouseOver", [this](platform::Event& e) { handleMouseEvents(e); }, 0, this);
        owner->addEventListener(
            "mouseOut", [this](platform::Event& e) { handleMouseEvents(e); }, 0, this);
    }
}

TooltipOverlay::~TooltipOverlay() {
    if (platform::Sprite* o = _ownerHandle.get()) {
        o->removeEventListener("mouseOver", this);
        o->removeEventListener("mouseOut", this);
    }
}

void TooltipOverlay::destroy() {
    // Generic because the parts have different types; a part that has been moved to another parent
    // is released but not removed from there.
    auto drop = [this](auto& part) {
        if (part && part->get_parent() == this) removeChild(part);
        part = nullptr;
    };
    drop(_shadow);
    drop(_background);
    drop(textField);
    maxSize.reset();
    if (owner) {
        if (platform::Sprite* o = _ownerHandle.get()) {
            o->removeEventListener("mouseOver", this);
            o->removeEventListener("mouseOut", this);
        }
        _ownerHandle.reset();
        owner = nullptr;
    }
}

void TooltipOverlay::updateSize() {
    if (!textField || !maxSize) return;  // destroyed
    // A size of zero or less means fitting the text: text 50 wide gives a box of 58, while a set
    // width of 100 gives 108.
    const Float w = maxSize->x > 0 ? maxSize->x : textField->get_textWidth();
    const Float h = maxSize->y > 0 ? maxSize->y : textField->get_textHeight();
    _width = platform::num::toInt32(w) + 8;
    _height = platform::num::toInt32(h) + 8;
    _background->set_scaleX(_width);
    _background->set_scaleY(_height);
    _shadow->set_scaleX(_width);
    // The shadow is stretched sideways only, so its two-pixel-high bitmap becomes a strip just
    // below the background.
    _shadow->set_y(_height);
    textField->set_width(_width);
}

void TooltipOverlay::handleMouseEvents(platform::Event& event) {
    // A box that is already shown is not moved by another "mouseOver".
    if (event.type == "mouseOver" && !visible) {
        Float sx = 0, sy = 0;
        if (auto* m = dynamic_cast<platform::MouseEvent*>(&event)) {
            sx = m->stageX;
            sy = m->stageY;
        }
        set_x(sx + MARGIN_X);
        set_y(sy + MARGIN_Y);
        setVisible(true);
    } else if (event.type == "mouseOut") {
        setVisible(false);
    }
}

void TooltipOverlay::setVisible(Bool value) {
    visible = value;
    if (visible) {
        putOnTop();
        ensureOnScreen();
    }
}

void TooltipOverlay::setText(const String& text) {
    if (!textField) return;
    textField->set_text(text);
    updateSize();
    // Longer text can push the box past the edge of the stage.
    ensureOnScreen();
}

void TooltipOverlay::resize(Float width, Float height) {
    // The sign and the fraction are dropped, so -120.7 becomes 120; a zero makes that side fit the
    // text again.
    maxSize =
        platform::Point(platform::num::toInt32(std::fabs(width)), platform::num::toInt32(std::fabs(height)));
    updateSize();
}

void TooltipOverlay::reposition(Float x, Float y) {
    set_x(x);
    set_y(y);
    ensureOnScreen();
}

void TooltipOverlay::putOnTop() {
    // Adding the box to its own parent again moves it to the end of the children. Without a parent
    // nothing happens.
    if (platform::DisplayObjectContainer* parent = get_parent()) parent->addChild(this);
}

void TooltipOverlay::ensureOnScreen() {
    platform::Application* app = platform::Application::current();
    if (!app) return;
    const platform::Stage& stage = app->stage();
    if (get_x() < 0) set_x(0);
    if (get_y() < 0) set_y(0);
    const Float width = get_width(), height = get_height();
    Float dx = 0, dy = 0;
    // On a stage 800 wide, a box 100 wide at x 750 gets dx = 800 - 850 = -50 and ends at 700,
    // flush with the edge.
    if (get_x() + width >= stage.stageWidth) dx = stage.stageWidth - (width + get_x());
    if (get_y() + height >= stage.stageHeight) dy = stage.stageHeight - (height + get_y());
    set_x(get_x() + dx);
    set_y(get_y() + dy);
}

}  // namespace vexel
