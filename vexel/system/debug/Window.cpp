/*
 * Builds a debugger panel whose bar, body and shadow are stretched bitmaps, and drives it with
 * pointer events. A new window has no stage yet, so a frame listener calls init until there is
 * one, and init then swaps it for pointer listeners. Moves set _overHeader and _overHandle, a
 * press reads those flags to start a drag or a resize, and later moves carry it out until the
 * release. Sizes go through updateSize, which clamps them and lays out the parts; positions go
 * through bound, which needs the clamped size.
 */
#include "vexel/system/debug/Window.h"

#include <cmath>

#include "platform/core/Dynamic.h"
#include "platform/core/Num.h"
#include "vexel/VxG.h"
#include "vexel/math/VxMath.h"
#include "vexel/system/debug/DebuggerGraphics.h"
#include "vexel/system/debug/DebuggerUtil.h"
#include "vexel/util/VxSave.h"

namespace vexel {

namespace {

constexpr const char* kSettings = "windowSettings";

// The sign is dropped, so a width of -120 counts as 120.
Int truncAbs(Float v) { return platform::num::toInt32(std::fabs(v)); }

Ref<platform::Bitmap> solid(Int width, Int height, uint32_t color) {
    return makeRef<platform::Bitmap>(makeRef<platform::BitmapData>(width, height, true, color));
}

// The saved list when it is an array of Booleans; anything else is no list.
Dynamic* savedList() {
    if (!VxG::save || !VxG::save->data || !VxG::save->data->is_object()) return nullptr;
    auto it = VxG::save->data->find(kSettings);
    if (it == VxG::save->data->end() || !it->is_array()) return nullptr;
    // One entry of another type rejects the whole list, so callers can read an entry as a Boolean
    // without checking it.
    for (const Dynamic& entry : *it)
        if (!entry.is_boolean()) return nullptr;
    return &*it;
}

// Stores the default list (replacing a damaged one) and flushes; null while unbound.
Dynamic* storeDefaultList() {
    if (!VxG::save || !VxG::save->data) return nullptr;
    // Data that is not an object cannot hold the key, so it is replaced by an empty object and its
    // former content is lost.
    if (!VxG::save->data->is_object()) *VxG::save->data = Dynamic::object();
    Dynamic list = Dynamic::array();
    for (Int i = 0; i < Window::DEFAULT_SAVED_WINDOWS; ++i) list.push_back(true);
    (*VxG::save->data)[kSettings] = std::move(list);
    VxG::save->flush();
    // Points into the save data itself, so what setVisible writes through it is part of the record
    // it flushes.
    return &(*VxG::save->data)[kSettings];
}

}  // namespace

Window::Window(const String& title, const Ref<platform::BitmapData>& icon, Float width, Float height,
               Bool resizable, const platform::Rectangle* bounds, Bool closable, Bool alwaysOnTop) {
    // Has to be set before updateSize below, which raises smaller sizes: with no bounds, 20 by 10
    // becomes 50 by 30.
    minSize = platform::Point(50, 30);
    _width = truncAbs(width);
    _height = truncAbs(height);
    updateBounds(bounds);
    _drag = platform::Point(0, 0);
    _resizable = resizable;
    _closable = closable;
    _alwaysOnTop = alwaysOnTop;

    // One pixel wide, so that in updateSize the horizontal scale is the same number as the width
    // in pixels.
    _shadow = solid(1, 2, 0xFF000000u);
    _background = solid(1, 1, BG_COLOR);
    _header = solid(1, HEADER_HEIGHT, HEADER_COLOR);
    _background->set_y(_header->get_height());

    _title = DebuggerUtil::createTextField(2, -1);
    _title->set_alpha(HEADER_ALPHA);
    _title->set_text(title);

    // Children are drawn in the order they are added, so the title lies over the bar.
    addChild(_shadow);
    addChild(_background);
    addChild(_header);
    addChild(_title);

    if (icon) {
        _icon = makeRef<platform::Bitmap>(icon);
        _icon->set_x(5);
        _icon->set_y(2);
        _icon->set_alpha(HEADER_ALPHA);
        _title->set_x(_icon->get_x() + _icon->get_width() + 2);
        addChild(_icon);
    }
    if (_resizable) {
        _handle = makeRef<platform::Bitmap>(DebuggerGraphics::create(DebuggerGraphics::windowHandle));
        addChild(_handle);
    }
    if (_closable) {
        _closeButton = makeRef<VxSystemButton>(DebuggerGraphics::create(DebuggerGraphics::closeButton),
                                               [this] { close(); });
        _closeButton->set_alpha(HEADER_ALPHA);
        addChild(_closeButton);
    } else {
        // _id is set before loadSaveData, which uses it as the index into the saved list. A
        // closable window has no entry there and leaves the counter alone.
        _id = windowAmount;
        loadSaveData();
        ++windowAmount;
    }
    // With both sizes 0 no layout is done here. One size above 0 is enough: 200 by 0 becomes 200
    // by 30.
    if (_width != 0 || _height != 0) updateSize();
    // Comes after the clamping, because it subtracts the final size from the bounds.
    bound();

    addEventListener(
        platform::Event::ENTER_FRAME, [this](platform::Event& e) { init(&e); }, 0, this);
    _listeningForFrames = true;
}

Window::~Window() {
    if (_listeningForFrames) removeEventListener(platform::Event::ENTER_FRAME, this);
    // The handle is null once destroy has reset it or the stage is gone, so nothing is removed
    // twice or from a dead stage.
    if (platform::Stage* stage = _listeningStage.get()) {
        stage->removeEventListener(platform::MouseEvent::MOUSE_MOVE, this);
        stage->removeEventListener(platform::MouseEvent::MOUSE_UP, this);
    }
}

// [SECTION] Listeners

void Window::init(platform::Event*) {
    platform::Stage* stage = get_stage();
    // Without a stage the frame listener stays and the next frame tries again.
    if (!stage) return;
    removeEventListener(platform::Event::ENTER_FRAME, this);
    _listeningForFrames = false;
    _router = DebuggerPointerRouter::on(*stage);
    // Moves and releases are heard on the stage, since a fast drag can take the pointer off the
    // window; the press is heard on the window itself.
    stage->addEventListener(
        platform::MouseEvent::MOUSE_MOVE, [this](platform::Event& e) { onMouseMove(&e); }, 0, this);
    stage->addEventListener(
        platform::MouseEvent::MOUSE_UP, [this](platform::Event& e) { onMouseUp(&e); }, 0, this);
    _listeningStage.reset(stage);
    addEventListener(
        platform::MouseEvent::MOUSE_DOWN, [this](platform::Event& e) { onMouseDown(&e); }, 0, this);
    _listeningForPresses = true;
}

void Window::onMouseDown(platform::Event*) {
    // The header is tested first, so it wins where the two areas overlap.
    if (_overHeader) {
        if (_alwaysOnTop) putOnTop();
        _dragging = true;
        // The grip point in the window's own coordinates. Pressed at (20, 5), with the pointer
        // later at (120, 85) in the parent, the window goes to (100, 80).
        _drag = platform::Point(get_mouseX(), get_mouseY());
    } else if (_overHandle) {
        if (_alwaysOnTop) putOnTop();
        _resizing = true;
        // The distance from the pointer to the bottom-right corner, which keeps that corner from
        // jumping: at width 200, a press at 195 gives 5, and moving to 245 makes the width 250.
        _drag = platform::Point(_width - get_mouseX(), _height - get_mouseY());
    }
}

void Window::onMouseUp(platform::Event*) {
    _dragging = false;
    _resizing = false;
}

void Window::onMouseMove(platform::Event*) {
    Float mx = get_mouseX();
    Float my = get_mouseY();
    // resize takes absolute values, so a pointer far left of the window would make it grow again:
    // -140 with a grip of 5 would give 135. Held at 0 it gives 5, which updateSize raises to the
    // minimum.
    if (mx < 0) mx = 0;
    if (my < 0) my = 0;
    platform::DisplayObjectContainer* parent = get_parent();
    // Under a hidden parent the flags are cleared, so a press finds nothing to grab.
    if (parent && !parent->visible) {
        _overHeader = _overHandle = false;
        return;
    }
    const platform::Point drag = _drag.value_or(platform::Point());
    if (_dragging) {
        _overHeader = true;
        // Read from the parent, because the window's own mouse coordinates shift as it moves.
        const Float px = parent ? parent->get_mouseX() : mx;
        const Float py = parent ? parent->get_mouseY() : my;
        set_x(px - drag.x);
        set_y(py - drag.y);
        bound();
        return;
    }
    if (_resizing) {
        _overHandle = true;
        resize(mx + drag.x, my + drag.y);
        return;
    }
    if (mx >= 0 && mx <= _width && my >= 0 && my <= _height) {
        _overHeader = mx <= _header->get_width() && my <= _header->get_height();
        if (_resizable)
            _overHandle = mx >= _width - _handle->get_width() && my >= _height - _handle->get_height();
    } else {
        _overHeader = _overHandle = false;
    }
}

// [SECTION] Geometry

void Window::resize(Float width, Float height) {
    _width = truncAbs(width);
    _height = truncAbs(height);
    updateSize();
}

void Window::reposition(Float x, Float y) {
    set_x(x);
    set_y(y);
    bound();
}

void Window::updateBounds(const platform::Rectangle* bounds) {
    if (bounds) {
        _bounds = *bounds;
        // The size of the area also becomes the largest size, which the next updateSize applies.
        maxSize = platform::Point(bounds->width, bounds->height);
    } else {
        _bounds.reset();
        maxSize = platform::Point(VxMath::MAX_VALUE_FLOAT, VxMath::MAX_VALUE_FLOAT);
    }
}

void Window::bound() {
    if (!_bounds) return;
    // The far limit leaves room for the window: with bounds from 0 to 800 and a width of 200, x
    // stays within 0 to 600.
    set_x(VxMath::bound(get_x(), _bounds->get_left(), _bounds->get_right() - _width));
    set_y(VxMath::bound(get_y(), _bounds->get_top(), _bounds->get_bottom() - _height));
}

void Window::updateSize() {
    const Float minX = minSize ? minSize->x : 0, minY = minSize ? minSize->y : 0;
    const Float maxX = maxSize ? maxSize->x : VxMath::MAX_VALUE_FLOAT;
    const Float maxY = maxSize ? maxSize->y : VxMath::MAX_VALUE_FLOAT;
    _width = platform::num::toInt32(VxMath::bound(_width, minX, maxX));
    _height = platform::num::toInt32(VxMath::bound(_height, minY, maxY));
    if (!_header) return;  // destroyed
    _header->set_scaleX(_width);
    _background->set_scaleX(_width);
    // The body fills what the header leaves: at height 100 it is 85 tall.
    _background->set_scaleY(_height - _header->get_height());
    _shadow->set_scaleX(_width);
    _shadow->set_y(_height);
    _title->set_width(_width - 4);
    if (_resizable && _handle) {
        _handle->set_x(_width - _handle->get_width());
        _handle->set_y(_height - _handle->get_height());
    }
    if (_closeButton) {
        _closeButton->set_x(_width - _closeButton->get_width() - 3);
        _closeButton->set_y(3);
    }
}

// [SECTION] Visibility

void Window::setVisible(Bool value) {
    visible = value;
    if (!_closeButton && VxG::save && VxG::save->data) {
        Dynamic* list = savedList();
        if (!list) list = storeDefaultList();
        // Missing entries are filled with false first: with 10 entries and an _id of 12, entries
        // 10 and 11 are stored as hidden, which is also how loadSaveData reads entries past the
        // end.
        if (list) {
            while (list->size() <= size_t(_id)) list->push_back(false);
            (*list)[size_t(_id)] = visible;
            VxG::save->flush();
        }
    }
    if (toggleButton) toggleButton->set_toggled(!visible);
    if (visible && _alwaysOnTop) putOnTop();
}

void Window::toggleVisible() { setVisible(!visible); }

void Window::putOnTop() {
    // Relies on addChild moving a child that is already there to the top.
    if (platform::DisplayObjectContainer* parent = get_parent()) parent->addChild(this);
}

void Window::loadSaveData() {
    Dynamic* list = savedList();
    if (!list) list = storeDefaultList();
    if (list) {
        visible = size_t(_id) < list->size() && (*list)[size_t(_id)].get<bool>();
    } else {
        // No bound save: the entry of the default list.
        visible = _id < DEFAULT_SAVED_WINDOWS;
    }
}

// [SECTION] Release

void Window::destroy() {
    minSize.reset();
    maxSize.reset();
    _bounds.reset();
    // Takes a part out only while it is still this window's child, then lets go of it. The null
    // _header this leaves makes updateSize stop before it touches a part.
    auto drop = [this](auto& part) {
        if (part && part->get_parent() == this) removeChild(part);
        part = nullptr;
    };
    drop(_shadow);
    drop(_background);
    drop(_header);
    drop(_title);
    drop(_handle);
    _drag.reset();
    if (_closeButton) {
        _closeButton->destroy();
        _closeButton = nullptr;
    }
    if (platform::Stage* stage = _listeningStage.get()) {
        stage->removeEventListener(platform::MouseEvent::MOUSE_MOVE, this);
        stage->removeEventListener(platform::MouseEvent::MOUSE_UP, this);
    }
    _listeningStage.reset();
    if (_listeningForPresses) removeEventListener(platform::MouseEvent::MOUSE_DOWN, this);
    _listeningForPresses = false;
    _router = nullptr;
}

}  // namespace vexel
