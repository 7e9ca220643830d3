/*
 * Shows one shared tooltip box for whichever registered thing the pointer has rested on long
 * enough. Registration turns a thing into an entry with a button; the per-frame update aligns
 * overlay buttons with their objects, adds up hover time from the button states, and calls show or
 * hide. Showing completes the entry's style, puts the box into the owner, lays it out against the
 * button and flips the anchor if the box leaves the game area. All of this turns on _current, the
 * shown entry's index, which must be kept in step whenever the list changes.
 */
#include "vexel/addons/ui/VxUITooltipManager.h"

#include "vexel/VxG.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/VxUIButton.h"
#include "vexel/addons/ui/VxUIState.h"
#include "vexel/addons/ui/VxUISubState.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

VxUITooltipManager::VxUITooltipManager(VxUIState* state, VxUISubState* subState) {
    if (state)
        _state = state;
    else if (subState)
        _subState = subState;
    _tooltip = VxUITooltip::create(100, 50);
    _lastPosition = VxPoint::get(0, 0);
    // The box was made without a style or anchor, so it now holds the built-in ones. They are
    // copied so that later changes to the box's own objects do not reach the defaults.
    defaultAnchor = _tooltip->get_anchor()->clone();
    defaultStyle = VxUITooltip::cloneStyle(_tooltip->style);
}

// Null once destroy has run, or when the manager was made with neither owner, so callers check it.
VxState* VxUITooltipManager::owner() const {
    if (_state) return _state;
    return _subState;
}

void VxUITooltipManager::init() {
    VxUI* ui = _state ? _state->get_ui().get() : _subState ? _subState->get_ui().get() : nullptr;
    // Without that definition the built-in defaults from the constructor stay in force.
    if (!ui || !ui->getDefinition("default:tooltip", true)) return;
    Ref<TooltipData> data = ui->loadTooltipData(XmlNode());
    // Reaches only data not shown yet: show completes a record's style once and does not revisit
    // it.
    defaultStyle = VxUITooltip::cloneStyle(data->style);
    if (_tooltip) _tooltip->set_style(defaultStyle);
}

// [SECTION] Registry

void VxUITooltipManager::add(const Ref<VxObject>& thing, const Ref<TooltipData>& data) {
    if (!thing) return;
    // A button supplies its own hover, so its entry has no object. That null object is how the
    // rest of the code tells it from an overlay entry.
    if (dynamic_cast<IVxUIButton*>(thing.get())) {
        // Registering again swaps the data and restarts the hover wait, but keeps the enabled and
        // sticky flags.
        if (VxUITooltipEntry* e = entryAt(findBtn(thing.get()))) {
            e->data = data;
            e->count = 0;
            return;
        }
        _list.push_back(
            makeRef<VxUITooltipEntry>(Ref<VxSprite>(dynamic_cast<VxSprite*>(thing.get())), data, nullptr));
        return;
    }
    // A known object keeps its overlay, which is only moved and sized to match, so no second
    // button enters the owner.
    if (VxUITooltipEntry* e = entryAt(findObj(thing.get()))) {
        e->data = data;
        e->count = 0;
        VxSprite* b = e->get_btn();
        b->set_x(thing->x);
        b->set_y(thing->y);
        b->set_width(thing->get_width());
        b->set_height(thing->get_height());
        b->scrollFactor->set(thing->scrollFactor->x, thing->scrollFactor->y);
        return;
    }
    Ref<VxUIButton> overlay = VxUIButton::create(0, 0, String(), nullptr, false, true);
    overlay->resize(thing->get_width(), thing->get_height());
    overlay->set_x(thing->x);
    overlay->set_y(thing->y);
    overlay->set_width(thing->get_width());
    overlay->set_height(thing->get_height());
    // The scroll factor is copied here and not in update, so a later change on the object needs
    // another add to reach the overlay.
    overlay->scrollFactor->set(thing->scrollFactor->x, thing->scrollFactor->y);
    if (VxState* o = owner()) o->add(overlay);
    _list.push_back(makeRef<VxUITooltipEntry>(overlay, data, thing));
}

// Acts only on entries with an object; a button registered directly belongs to the caller and
// stays in the owner.
void VxUITooltipManager::dropOverlay(VxUITooltipEntry& entry) {
    // Left as an empty slot (not spliced), which the owner's next member takes: removing
    // during the owner's update then skips no member.
    if (entry.obj && entry.get_btn())
        if (VxState* o = owner()) o->remove(entry.get_btn(), false);
}

void VxUITooltipManager::remove(VxObject* thing) {
    if (!thing) return;
    const Int i = dynamic_cast<IVxUIButton*>(thing) ? findBtn(thing) : findObj(thing);
    if (i < 0) return;
    // Must come before the erase, because hide compares the index with _current.
    if (i == _current) hide(i);
    // This reference keeps the entry alive after the list lets go of it.
    Ref<VxUITooltipEntry> entry = _list[size_t(i)];
    // Later entries move down one place: with entry 3 shown, erasing entry 1 makes it entry 2.
    _list.erase(_list.begin() + i);
    // The shown entry keeps its index name when an earlier one goes.
    if (i < _current) --_current;
    // Needs the entry's button and object, so it runs before destroy clears them.
    dropOverlay(*entry);
    entry->destroy();
}

void VxUITooltipManager::clear() {
    while (!_list.empty()) {
        Ref<VxUITooltipEntry> entry = std::move(_list.back());
        _list.pop_back();
        dropOverlay(*entry);
        entry->destroy();
    }
}

// [SECTION] Per frame

void VxUITooltipManager::update(Float elapsed) {
    // The count is taken once, so entries added during the pass wait for the next frame; the
    // lookup below copes with a list that has shrunk.
    const size_t n = _list.size();
    for (size_t k = 0; k < n; ++k) {
        const Int i = static_cast<Int>(k);
        // Hides and shows below may change the list (through the owner's hooks).
        VxUITooltipEntry* e = entryAt(i);
        if (!e) break;
        // The entries and their widgets lie apart in memory: ask for those of the next ones
        // while this one is read.
        if (k + 4 < _list.size()) __builtin_prefetch(_list[k + 4].get());
        if (k + 2 < _list.size()) {
            const VxUITooltipEntry& next = *_list[k + 2];
            __builtin_prefetch(next.get_btn());
            __builtin_prefetch(next.button());
            __builtin_prefetch(next.obj.get());
        }
        VxSprite* b = e->get_btn();
        IVxUIButton* button = e->button();
        if (!b || !button) continue;
        // Clearing the count makes a re-enabled entry wait its full delay again.
        if (!e->enabled) {
            if (i == _current) hide(i);
            e->count = 0;
            continue;
        }
        if (VxObject* o = e->obj.get()) {
            // Only what changed goes through the setters (a button's position setters also
            // move its label).
            if (b->x != o->x) b->set_x(o->x);
            if (b->y != o->y) b->set_y(o->y);
            if (const Float w = o->get_width(); b->get_width() != w) b->set_width(w);
            if (const Float h = o->get_height(); b->get_height() != h) b->set_height(h);
            if (b->visible != o->visible) b->set_visible(o->visible);
        }
        bool left = false;
        // A sticky entry skips this test and keeps its count, so once due it stays due after the
        // pointer leaves.
        if (!e->sticky && (!b->visible || button->get_justMousedOut() || button->get_mouseIsOut())) {
            e->count = 0;
            // Has no effect unless this entry is the one shown, so it can run for every entry the
            // pointer is not on.
            hide(i);
            left = true;
        }
        if (!left && button->get_mouseIsOver()) e->count += elapsed;
        // The wait ends at whichever limit is passed first, the manager's or the data's own. With
        // a manager delay of 0.1 and a data delay of 0.05, a count of 0.06 is due. A negative data
        // delay is ignored.
        const TooltipData* d = e->data.get();
        // An entry without time under the mouse is never due: its data is not read.
        const bool due =
            e->count > delay || (e->count > 0 && d && d->delay && *d->delay >= 0 && e->count > *d->delay);
        if (!due) continue;
        // An entry already shown goes through show again only if its data is marked as moving;
        // that call just shifts the box.
        if (i != _current)
            show(i);
        else if (d && d->moving.value_or(false))
            show(i);
    }
}

// [SECTION] Showing and hiding

void VxUITooltipManager::placeFixed() {
    // Replaces the position that the box's own show gave it, so it has to run after each such
    // call.
    if (_fixedPosition && _fixedPosition->anchor && _fixedPosition->object)
        _fixedPosition->anchor->anchorThing(*_tooltip, *_fixedPosition->object);
}

// Showing a new index does the full layout, while repeating the current one only moves the box. A
// hidden button or object leaves everything as it was.
void VxUITooltipManager::show(Int index) {
    VxUITooltipEntry* e = entryAt(index);
    if (!e || !_tooltip) return;
    VxSprite* b = e->get_btn();
    if (!b || !b->visible) return;
    if (e->obj && !e->obj->visible) return;
    if (index == _current) {
        // The box moves by the button's change since the last call: a button going from x 100 to
        // 104 carries it 4 to the right, keeping any flipped or fixed placement.
        const Float dx = b->x - _lastPosition->x, dy = b->y - _lastPosition->y;
        _lastPosition->set(b->x, b->y);
        _tooltip->set_x(_tooltip->x + dx);
        _tooltip->set_y(_tooltip->y + dy);
        return;
    }
    _current = index;
    // The data may be absent for code that registers a thing without one.
    if (!e->data) e->data = makeRef<TooltipData>();
    TooltipData& d = *e->data;
    // The init flag makes the completion happen once per data record, not on each show.
    if (!d.init.value_or(false)) {
        d.style = VxUITooltip::styleFix(d.style, defaultStyle);
        d.init = true;
    }
    Bool vertical = true, horizontal = true;
    if (d.style) {
        _tooltip->style = d.style;
        vertical = d.style->autoSizeVertical.value_or(false);
        horizontal = d.style->autoSizeHorizontal.value_or(false);
    }
    if (d.anchor)
        _tooltip->set_anchor(d.anchor);
    else if (defaultAnchor)
        _tooltip->set_anchor(defaultAnchor);
    if (VxState* o = owner()) o->add(_tooltip);
    // The layout comes before the flip check, which reads the box's final position and size.
    _tooltip->show(b, d.title, d.body, vertical, horizontal);
    if (_fixedPosition) placeFixed();
    if (autoFlipAnchor && checkAutoFlip(*_tooltip, _fixedPosition ? _fixedPosition->anchor : nullptr)) {
        if (_fixedPosition)
            placeFixed();
        else
            _tooltip->show(b, d.title, d.body, vertical, horizontal, _showTooltipArrow);
    }
    // Start point for the shifts of later calls with the same index.
    _lastPosition->set(b->x, b->y);
}

// Tests each axis by itself. In a game 640 wide, a box at x 600 with width 100 ends at 700 and is
// flipped horizontally. True only says the anchor changed: the caller must place the box again,
// and the new place is not tested.
Bool VxUITooltipManager::checkAutoFlip(VxUITooltip& box, Ref<Anchor> anchor) {
    const bool flipX = box.x < 0 || box.x + box.get_width() > VxG::width;
    const bool flipY = box.y < 0 || box.y + box.get_height() > VxG::height;
    if (!flipX && !flipY) return false;
    if (!anchor) anchor = box.get_anchor();
    if (!anchor) return false;
    anchor->getFlipped(flipX, flipY, anchor);
    return true;
}

void VxUITooltipManager::hide(Int index) {
    // An index that is not the shown one is ignored, so a late hide cannot take down another
    // entry's box.
    if (index != _current || index < 0) return;
    if (_tooltip) {
        _tooltip->hide();
        // Unlike an overlay, the box is spliced out and leaves no empty slot.
        if (_state) _state->remove(_tooltip, true);
        if (_subState) _subState->remove(_tooltip, true);
    }
    _current = -1;
}

void VxUITooltipManager::hideCurrent() {
    if (_current >= 0) hide(_current);
}

// [SECTION] Lookups

Int VxUITooltipManager::findBtn(const VxObject* button) const {
    if (!button) return -1;
    for (size_t i = 0; i < _list.size(); ++i)
        if (_list[i]->get_btn() == button) return static_cast<Int>(i);
    return -1;
}

Int VxUITooltipManager::findObj(const VxObject* object) const {
    if (!object) return -1;
    for (size_t i = 0; i < _list.size(); ++i)
        if (_list[i]->obj.get() == object) return static_cast<Int>(i);
    return -1;
}

Int VxUITooltipManager::findThing(const VxObject* thing) const {
    if (!thing) return -1;
    // Only a thing that is a button is compared with the entries' buttons; any other can match by
    // object alone.
    const bool isButton = dynamic_cast<const IVxUIButton*>(thing) != nullptr;
    for (size_t i = 0; i < _list.size(); ++i) {
        const VxUITooltipEntry& e = *_list[i];
        if (e.obj.get() == thing || (isButton && e.get_btn() == thing)) return static_cast<Int>(i);
    }
    return -1;
}

// Returns false for an unregistered thing. A tooltip that is up goes away at the next update, not
// here.
Bool VxUITooltipManager::enableTooltipFor(const VxObject* thing, Bool enabled) {
    VxUITooltipEntry* e = entryAt(findThing(thing));
    if (!e) return false;
    e->enabled = enabled;
    return true;
}

void VxUITooltipManager::stickyTooltipFor(const VxObject* thing, Bool sticky) {
    if (VxUITooltipEntry* e = entryAt(findThing(thing))) e->sticky = sticky;
}

void VxUITooltipManager::showTooltipFor(const VxObject* thing, Bool show_) {
    const Int i = findThing(thing);
    if (i < 0) return;
    if (show_) {
        // Forgetting the current index forces a full layout, since show would otherwise only shift
        // the box. Unless the entry is sticky, the next update hides it again if the pointer is
        // out.
        _current = -1;
        show(i);
    } else {
        hide(i);
    }
}

// The range check on _current matters here because clear can leave an index that names no entry.
Bool VxUITooltipManager::doesCurrentTooltipBelongTo(VxSprite* thing, Bool children) const {
    if (!thing) return false;
    if (auto* group = dynamic_cast<VxUIGroup*>(thing)) {
        const Int i = findObj(thing);
        // A group with an entry of its own is decided by that entry; its members are searched only
        // when it has none.
        if (i >= 0) return validCurrent() && i == _current;
        if (!children) return false;
        const std::vector<Ref<VxSprite>> members = group->get_members();
        for (const Ref<VxSprite>& m : members)
            if (m && doesCurrentTooltipBelongTo(m.get(), true)) return true;
        return false;
    }
    if (dynamic_cast<VxUIButton*>(thing)) {
        const Int i = findBtn(thing);
        return i >= 0 && validCurrent() && i == _current;
    }
    const Int i = findObj(thing);
    return i >= 0 && validCurrent() && i == _current;
}

// [SECTION] Setters

const std::optional<TooltipFixedPosition>& VxUITooltipManager::set_fixedPosition(
    std::optional<TooltipFixedPosition> value) {
    _fixedPosition = std::move(value);
    if (_tooltip && _tooltip->visible) show(_current);
    return _fixedPosition;
}

Bool VxUITooltipManager::set_showTooltipArrow(Bool value) {
    _showTooltipArrow = value;
    if (_tooltip && _tooltip->visible) {
        // Applied to the visible box directly, so no new layout is needed.
        if (_tooltip->arrowBkg()) _tooltip->arrowBkg()->set_visible(value);
        if (_tooltip->arrowSprite()) _tooltip->arrowSprite()->set_visible(value);
    }
    return value;
}

const Ref<VxCameraList>& VxUITooltipManager::set_cameras(const Ref<VxCameraList>& value) {
    if (_tooltip) _tooltip->set_cameras(value);
    return _cameras = value;
}

void VxUITooltipManager::destroy() {
    // The overlays are not taken out of the owner here, as remove and clear do.
    for (const Ref<VxUITooltipEntry>& e : _list)
        if (e) e->destroy();
    _list.clear();
    _tooltip = nullptr;
    // The point goes back to the pool, and the null that follows keeps a second destroy from
    // returning it twice.
    if (_lastPosition) _lastPosition->put();
    _lastPosition = nullptr;
    _state = nullptr;
    _subState = nullptr;
    defaultAnchor = nullptr;
    defaultStyle = nullptr;
}

}  // namespace vexel
