/*
 * Moves a selection marker over UI widgets by keyboard, gamepad or mouse, and turns its click keys
 * into mouse events on the stage and event codes for a callback. Widgets live in arrays held by
 * _lists: listIndex picks the list, location the entry, and _widgets is the array in effect, which
 * _updateCursor looks up again before placing the cursor. Code that changes listIndex or location
 * must therefore call _updateCursor afterwards. In a frame, update first follows a moved mouse,
 * then _checkKeys reads the inputs and calls doInput for moves and doPress, _doMouseMove and
 * doRelease for clicks. With dispatchEvents on, a held click key keeps the shared mouse at the
 * widget's centre until doRelease hands it back to the real pointer.
 */
#include "vexel/addons/ui/VxUICursor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/core/Event.h"
#include "platform/core/Num.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Stage.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/addons/ui/VxMultiGamepad.h"
#include "vexel/addons/ui/VxMultiGamepadAnalogStick.h"
#include "vexel/addons/ui/VxMultiKey.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/VxUIAssets.h"
#include "vexel/addons/ui/VxUIByName.h"
#include "vexel/addons/ui/VxUICheckBox.h"
#include "vexel/addons/ui/VxUIGroup.h"
#include "vexel/addons/ui/VxUIMouse.h"
#include "vexel/addons/ui/interfaces/ICursorPointable.h"
#include "vexel/addons/ui/interfaces/IVxUIWidget.h"
#include "vexel/input/gamepad/VxGamepad.h"
#include "vexel/input/gamepad/VxGamepadInputID.h"
#include "vexel/input/gamepad/VxGamepadManager.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/input/keyboard/VxKeyList.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/math/VxPoint.h"
#include "vexel/system/scaleModes/BaseScaleMode.h"
#include "vexel/util/VxDestroyUtil.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

namespace {

// Codes handed to the callback by report: doInput sends the jump, doPress the down and doRelease
// the click.
const String EVENT_JUMP = "cursor_jump";
const String EVENT_DOWN = "cursor_down";
const String EVENT_CLICK = "cursor_click";

using ID = VxGamepadInputID;

// The scale mode's scale on each axis (1 without a scale mode).
Float scaleX() { return VxG::scaleMode && VxG::scaleMode->scale ? VxG::scaleMode->scale->x : 1.0; }
Float scaleY() { return VxG::scaleMode && VxG::scaleMode->scale ? VxG::scaleMode->scale->y : 1.0; }

Int sign(int64_t v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

// Saturates instead of wrapping around, so a 64-bit sum of a location and a huge step ends at the
// Int limits.
Int clampInt(int64_t v) {
    return static_cast<Int>(
        std::clamp<int64_t>(v, std::numeric_limits<Int>::min(), std::numeric_limits<Int>::max()));
}

// Positions of the items a vertical search runs over, as integers (fractions dropped).
struct Items {
    // When widgets is set it wins and lists is not looked at; with both null the size is 0. The
    // pointers are borrowed and must outlive the search.
    const WidgetArray* widgets;
    const std::vector<Ref<WidgetList>>* lists;
    Int size() const {
        if (widgets) return static_cast<Int>(widgets->items.size());
        return lists ? static_cast<Int>(lists->size()) : 0;
    }
    // False for a missing entry.
    bool at(Int i, int64_t& x, int64_t& y) const {
        // There is no range check on i here; searchY tests current against size() and loops within
        // it.
        if (widgets) {
            const VxSprite* w = widgets->items[static_cast<size_t>(i)].get();
            if (!w) return false;
            x = platform::num::toInt(w->x);
            y = platform::num::toInt(w->y);
            return true;
        }
        const WidgetList* l = (*lists)[static_cast<size_t>(i)].get();
        if (!l) return false;
        x = l->x;
        y = l->y;
        return true;
    }
};

// The candidate of `items` on the side `side` (-1 above, 1 below) of the item at
// `current`: the nearest one (nearest=true) or the farthest, ties going to the smaller
// horizontal distance and then to the earlier item. -1 when there is none.
Int searchY(const Items& items, Int side, Int current, bool nearest) {
    // Example: the current item has y 100 and the others 60, 90 and 140. With side -1,
    // nearest=true gives the item at 90 and nearest=false the one at 60; with side 1 both give
    // 140.
    const Int n = items.size();
    int64_t rx = 0, ry = 0;
    // A location of -1 (nothing selected) or a null entry gives no origin to measure from, so the
    // search ends with no result.
    if (current < 0 || current >= n || !items.at(current, rx, ry)) return -1;
    Int best = -1;
    int64_t bestDy = 0, bestDx = 0;
    for (Int i = 0; i < n; ++i) {
        int64_t ix = 0, iy = 0;
        if (i == current || !items.at(i, ix, iy)) continue;
        const int64_t dy = iy - ry;
        // Items in the same row are no candidates for a vertical move, whatever their horizontal
        // distance.
        if (dy == 0 || sign(dy) != side) continue;
        // The difference is taken in 64 bits, so coordinates at opposite ends of the Int range do
        // not overflow.
        const int64_t ady = std::llabs(dy), adx = std::llabs(rx - ix);
        const bool better =
            best == -1 || (nearest ? ady < bestDy : ady > bestDy) || (ady == bestDy && adx < bestDx);
        if (better) {
            // The strict comparisons above let an equal candidate lose, which keeps the earlier
            // item on a full tie.
            best = i;
            bestDy = ady;
            bestDx = adx;
        }
    }
    return best;
}

// A null entry counts as hidden, so the comparators sort it behind visible widgets and searches
// for a visible one pass over it.
Bool visibleOf(const VxSprite* w) { return w && w->visible; }

template <class T>
Int compare(T a, T b) {
    return a < b ? -1 : b < a ? 1 : 0;
}

}  // namespace

// [SECTION] Construction

VxUICursor::VxUICursor(Callback callback_, Int inputMethod_, Int defaultKeys, const VxGraphicAsset& graphic)
    : VxUISprite(0, 0,
                 graphic.isNull() ? VxGraphicAsset(String(VxG::height >= 400 ? VxUIAssets::IMG_FINGER_BIG
                                                                             : VxUIAssets::IMG_FINGER_SMALL))
                                  : graphic) {
    inputMethod = inputMethod_;
    // One empty list exists from the start, so addWidget has an array to fill before any list is
    // added. addWidgetList recognises this empty list and fills it instead of adding a second one.
    auto first = makeRef<WidgetList>();
    _widgets = first->widgets;
    _lists.push_back(std::move(first));
    anchor = makeRef<Anchor>(-2, 0, String(Anchor::LEFT), String(Anchor::CENTER), String(Anchor::RIGHT),
                             String(Anchor::CENTER));
    // Runs after the lists and the anchor are set up and also looks for a gamepad, since the
    // gamepad inputs are bound to a pad when they are made.
    setDefaultKeys(defaultKeys);
    callback = std::move(callback_);
    // A zero scroll factor fixes the cursor to the screen until _updateCursor copies the factor of
    // the selected widget.
    if (scrollFactor) scrollFactor->set(0, 0);
    // The global mouse is replaced once by a VxUIMouse that takes over from the current one. If it
    // is one already, for instance through an earlier cursor, this cursor shares it rather than
    // wrapping it again.
    Ref<VxMouse> current = VxG::mouse;
    if (current && !dynamic_cast<VxUIMouse*>(current.get())) {
        auto mouse = makeRef<VxUIMouse>(current->cursorContainer);
        mouse->takeOver(*current);
        _newMouse = mouse;
        VxG::set_mouse(mouse);
    } else {
        _newMouse = Ref<VxUIMouse>(dynamic_cast<VxUIMouse*>(current.get()));
    }
}

VxUICursor::~VxUICursor() = default;

// [SECTION] Widget lists

VxSprite* VxUICursor::widgetAt(Int index) const {
    // Out-of-range indices, -1 included, and a missing array all give null, so callers can pass
    // location without testing it first.
    if (!_widgets || index < 0 || index >= widgetCount()) return nullptr;
    return _widgets->items[static_cast<size_t>(index)].get();
}

// Flattens a widget into the array. Being pointable is tested first, so a group that is itself
// pointable goes in as one entry and its members are not visited. Other groups are walked
// recursively, and whatever is neither is dropped.
void VxUICursor::collect(VxSprite* widget, WidgetArray& into) {
    if (!widget) return;
    if (dynamic_cast<ICursorPointable*>(widget)) {
        into.items.emplace_back(widget);
    } else if (auto* group = dynamic_cast<VxUIGroup*>(widget)) {
        if (!group->get_sprites()) return;
        // The member list is fetched afresh in each round, and null members or members that are no
        // widgets are skipped.
        for (size_t i = 0; i < group->get_sprites()->size(); ++i) {
            VxSprite* member = (*group->get_sprites())[i].get();
            if (member && asWidget(member)) collect(member, into);
        }
    }
}

// Both sorts are stable, so widgets that compare equal keep the order in which they were added.
void VxUICursor::sortArray(WidgetArray& array, SortMethod method) const {
    auto& items = array.items;
    if (method == SortMethod::ID)
        std::stable_sort(items.begin(), items.end(), [](const Ref<VxSprite>& a, const Ref<VxSprite>& b) {
            return _sortIDVisible(a.get(), b.get()) < 0;
        });
    else
        std::stable_sort(items.begin(), items.end(), [](const Ref<VxSprite>& a, const Ref<VxSprite>& b) {
            return _sortXYVisible(a.get(), b.get()) < 0;
        });
}

// Orders the lists from top to bottom, then left to right. This moves entries within _lists
// without touching listIndex.
void VxUICursor::sortLists() {
    std::stable_sort(_lists.begin(), _lists.end(), [](const Ref<WidgetList>& a, const Ref<WidgetList>& b) {
        return _sortXYWidgetList(a.get(), b.get()) < 0;
    });
}

// Adds to the array in effect and sorts it again, so entries may shift while location keeps its
// number.
void VxUICursor::addWidget(VxSprite* widget) {
    if (!_widgets) return;
    collect(widget, *_widgets);
    sortArray(*_widgets, SortMethod::XY);
}

// Stores the widgets as one list with the bounds of the sprites passed in. Sprites at (10,20) and
// (50,20), both 30 wide and 10 high, give x 10, y 20, width 80 - 10 = 70 and height 10. doInput
// uses x and y to find the list above or below.
void VxUICursor::addWidgetList(const std::vector<Ref<VxSprite>>& list) {
    // Starting from opposite infinities makes the first sprite set all four edges, wherever it
    // lies.
    Float left = std::numeric_limits<Float>::infinity(), top = left;
    Float right = -left, bottom = -left;
    for (const Ref<VxSprite>& w : list) {
        if (!w) continue;
        left = std::min(left, w->x);
        top = std::min(top, w->y);
        right = std::max(right, w->x + w->get_width());
        bottom = std::max(bottom, w->y + w->get_height());
    }
    Ref<WidgetList> entry;
    // A single list that is still empty is reused, so the placeholder from the constructor does
    // not remain as an empty stop in navigation.
    if (_lists.size() == 1 && _lists[0] && _lists[0]->widgets->items.empty()) {
        entry = _lists[0];
        // The entry gets a new array, while _widgets still refers to the old one until it is
        // looked up again by _updateCursor or set by addWidgetsFromUI.
        entry->widgets = makeRef<WidgetArray>();
    } else {
        entry = makeRef<WidgetList>();
        _lists.push_back(entry);
    }
    // Bounds of an empty or unpositioned list stay infinite; they convert to 0.
    entry->x = platform::num::toInt(left);
    entry->y = platform::num::toInt(top);
    entry->width = platform::num::toInt(right - left);
    entry->height = platform::num::toInt(bottom - top);
    // Sorting once after collecting gives what sorting after every addition gives: a stable
    // sort keeps equal widgets in the order they came.
    for (const Ref<VxSprite>& w : list) collect(w.get(), *entry->widgets);
    sortLists();
    for (const Ref<WidgetList>& l : _lists) sortArray(*l->widgets, SortMethod::XY);
}

// A UI with cursorLists yields one list per entry and the cursor starts at the first list. Without
// them, the UI's top-level pointable members and groups are merged into the array in effect, and
// location is left alone.
void VxUICursor::addWidgetsFromUI(VxUI& ui) {
    if (ui.cursorLists) {
        for (const std::vector<Ref<VxSprite>>& list : *ui.cursorLists) addWidgetList(list);
        if (_lists.empty()) return;
        // Adding lists may have replaced or reordered the arrays, so the array in effect is taken
        // from _lists again before its widgets are counted.
        _widgets = _lists[0]->widgets;
        location = widgetCount() > 0 ? 0 : -1;
        _updateCursor();
        listIndex = 0;
        location = widgetCount() > 0 ? 0 : -1;
        _updateCursor();
        _updateCursor();
        return;
    }
    if (!_widgets || !ui.get_sprites()) return;
    for (size_t i = 0; i < ui.get_sprites()->size(); ++i) {
        VxSprite* member = (*ui.get_sprites())[i].get();
        if (dynamic_cast<ICursorPointable*>(member) || dynamic_cast<VxUIGroup*>(member))
            collect(member, *_widgets);
    }
    sortArray(*_widgets, SortMethod::XY);
}

// Without a list, the array in effect is searched. Only the first matching entry goes, location
// keeps its number, and false means the widget was null or not found.
Bool VxUICursor::removeWidget(VxSprite* widget, WidgetArray* list) {
    WidgetArray* array = list ? list : _widgets.get();
    if (!array || !widget) return false;
    auto it = std::find_if(array->items.begin(), array->items.end(),
                           [widget](const Ref<VxSprite>& w) { return w.get() == widget; });
    if (it == array->items.end()) return false;
    array->items.erase(it);
    sortArray(*array, SortMethod::XY);
    return true;
}

// Empties the array in effect; the other lists, listIndex and location stay as they are.
void VxUICursor::clearWidgets() {
    if (!_widgets) return;
    while (!_widgets->items.empty()) _widgets->items.pop_back();
}

void VxUICursor::sortWidgets(SortMethod method, WidgetArray* list) {
    WidgetArray* array = list ? list : _widgets.get();
    if (array) sortArray(*array, method);
}

// [SECTION] Comparators

Int VxUICursor::_sortXYVisible(VxSprite* a, VxSprite* b) {
    // Visible widgets come first whatever their position: a visible one at y 50 precedes a hidden
    // one at y 10. Among widgets of equal visibility y decides, then x, which gives the reading
    // order that left and right steps follow.
    const Bool va = visibleOf(a), vb = visibleOf(b);
    if (va != vb) return va ? -1 : 1;
    if (!a || !b) return 0;
    if (Int c = compare(a->y, b->y)) return c;
    return compare(a->x, b->x);
}

// Same rule as _sortXYVisible with the sprites' ID in place of the position, so hidden widgets
// still end up last.
Int VxUICursor::_sortIDVisible(VxSprite* a, VxSprite* b) {
    const Bool va = visibleOf(a), vb = visibleOf(b);
    if (va != vb) return va ? -1 : 1;
    if (!a || !b) return 0;
    return compare(a->ID, b->ID);
}

Int VxUICursor::_sortXYWidgetList(const WidgetList* a, const WidgetList* b) {
    if (!a || !b) return 0;
    if (Int c = compare(a->y, b->y)) return c;
    return compare(a->x, b->x);
}

// [SECTION] Selection

VxSprite* VxUICursor::getCurrentSprite() const { return widgetAt(location); }

IVxUIWidget* VxUICursor::getCurrentWidget() const { return asWidget(getCurrentSprite()); }

// Values past the end are cut to the last widget, and an empty array gives -1. Negative values
// pass through and make _updateCursor hide the cursor. The limit is the count of the array in
// effect, so change listIndex before location when both change.
Int VxUICursor::set_location(Int value) {
    const Int n = widgetCount();
    location = value >= n ? n - 1 : value;
    _updateCursor();
    return location;
}

Int VxUICursor::set_listIndex(Int value) {
    const Int last = static_cast<Int>(_lists.size()) - 1;
    // The empty case is handled apart because std::clamp requires its lower bound not to exceed
    // the upper one.
    listIndex = last < 0 ? 0 : std::clamp(value, 0, last);
    // The array in effect before the change decides, as it always has.
    location = widgetCount() > 0 ? 0 : -1;
    _updateCursor();
    _updateCursor();
    return listIndex;
}

// Looks through the lists in order and selects the first match, hidden or not. When the widget is
// not found, the selection stays as it was.
Bool VxUICursor::jumpTo(VxSprite* widget) {
    if (!widget) return false;
    for (size_t i = 0; i < _lists.size(); ++i) {
        const auto& items = _lists[i]->widgets->items;
        auto it = std::find_if(items.begin(), items.end(),
                               [widget](const Ref<VxSprite>& w) { return w.get() == widget; });
        if (it == items.end()) continue;
        const Int j = static_cast<Int>(it - items.begin());
        // Switching the list resets location, so the index found must be applied after this call.
        // _widgets then is the new list's array, and the count below belongs to it.
        set_listIndex(static_cast<Int>(i));
        location = std::min(j, widgetCount() - 1);
        _updateCursor();
        return true;
    }
    return false;
}

// Selects the visible widget whose box holds the point, edges included; if several do, the one
// with the nearest centre. For boxes 100 wide at x 0 and x 80 in the same row, a point at x 85 is
// 35 from the first centre and 45 from the second, so the first wins. Returns false and keeps the
// selection when nothing is hit.
Bool VxUICursor::jumpToXY(Float px, Float py) {
    Int bestList = -1, bestIndex = -1;
    Float bestDistance = 0;
    for (size_t i = 0; i < _lists.size(); ++i) {
        const auto& items = _lists[i]->widgets->items;
        for (size_t j = 0; j < items.size(); ++j) {
            VxSprite* w = items[j].get();
            if (!w || !w->visible || std::isnan(w->x) || std::isnan(w->y)) continue;
            const Float width = w->get_width(), height = w->get_height();
            if (px < w->x || px > w->x + width || py < w->y || py > w->y + height) continue;
            const Float dx = w->x + width * 0.5 - px, dy = w->y + height * 0.5 - py;
            // The squared distance is enough for comparing and saves a square root.
            const Float distance = dx * dx + dy * dy;
            if (bestList == -1 || distance < bestDistance) {
                bestList = static_cast<Int>(i);
                bestIndex = static_cast<Int>(j);
                bestDistance = distance;
            }
        }
    }
    if (bestList == -1) return false;
    // The list goes first: set_location limits its value by the array that this call brings into
    // effect.
    set_listIndex(bestList);
    set_location(bestIndex);
    return true;
}

// Starts at index itself and steps to the first visible widget, passing the end at most once. With
// four widgets of which only number 1 is visible, a forward search from 2 tries 2, 3, 0 and 1. If
// none is visible, location ends at -1 and the cursor is hidden.
void VxUICursor::findVisibleLocation(Int index, Bool forward, Bool wrap_) {
    location = std::min(index, widgetCount() - 1);
    _updateCursor();
    // Below 0 is no widget; a backward search from there would never end.
    if (location < 0) return;
    Bool wrapped = false;
    while (true) {
        // The count is read in each round because _updateCursor below may have put another array
        // into effect.
        const Int n = widgetCount();
        if (location >= 0 && location < n && visibleOf(widgetAt(location))) return;
        if (forward) {
            if (location < n - 1) {
                ++location;
            } else if (wrap_ && !wrapped && n > 0) {
                // Wrapping once is what ends the search when every widget is hidden: the second
                // time the end is reached, the branch below gives up.
                wrapped = true;
                location = 0;
            } else {
                location = -1;
                _updateCursor();
                return;
            }
        } else {
            if (location > 0) {
                location = std::min(location - 1, n - 1);
            } else if (wrap_ && !wrapped && n > 0) {
                wrapped = true;
                location = n - 1;
            } else {
                location = -1;
                _updateCursor();
                return;
            }
        }
        _updateCursor();
    }
}

// [SECTION] Placement

void VxUICursor::_updateCursor() {
    // The array in effect is derived from listIndex on each call, so a replaced or reordered list
    // is picked up here. An index outside _lists leaves _widgets null.
    const bool listOk = listIndex >= 0 && static_cast<size_t>(listIndex) < _lists.size() && _lists[listIndex];
    _widgets = listOk ? _lists[static_cast<size_t>(listIndex)]->widgets : nullptr;
    // Nothing to point at hides the cursor but does not set it inactive here, so later key presses
    // can still move it and bring it back.
    if (location < 0 || _lists.empty() || !_widgets) {
        set_visible(false);
        return;
    }
    set_active(true);
    set_visible(true);
    VxSprite* widget = widgetAt(location);
    // A location past the end or a null entry leaves the cursor shown at its former place.
    if (!widget) return;
    // Taking over the scroll factor keeps the cursor beside its widget when the camera scrolls.
    // update also reads it to choose between screen and world coordinates for the mouse.
    if (widget->scrollFactor && scrollFactor)
        scrollFactor->set(widget->scrollFactor->x, widget->scrollFactor->y);
    VxSprite* target = widget;
    // For a check box the cursor lines up with the box part rather than with the whole widget.
    if (auto* box = dynamic_cast<VxUICheckBox*>(widget); box && box->box) target = box->box.get();
    if (!anchor) return;
    anchor->anchorThing(*this, *target);
    Bool mirrorX = false, mirrorY = false;
    // When the anchored position lies outside the game area, the opposite anchor is tried. The far
    // limits include the cursor's own size: with a cursor 20 wide and a game 640 wide, the flip
    // starts beyond x 660.
    if (x < 0) {
        _flipAnchor(Anchor::LEFT, *target);
        mirrorX = true;
    } else if (x > get_width() + VxG::width) {
        _flipAnchor(Anchor::RIGHT, *target);
        mirrorX = true;
    }
    if (y < 0) {
        _flipAnchor(Anchor::TOP, *target);
        mirrorY = true;
    } else if (y > get_height() + VxG::height) {
        _flipAnchor(Anchor::BOTTOM, *target);
        mirrorY = true;
    }
    // Both flips are written on each placement, so a mirror left from the previous widget is
    // undone.
    set_flipX(mirrorX);
    set_flipY(mirrorY);
}

void VxUICursor::_flipAnchor(const String& side, VxObject& target) {
    // Acts only when the anchor's own side on that axis is the side given; otherwise the cursor
    // stays where the normal anchor put it. Each side has its own slot for its flipped anchor,
    // which is handed back to getFlipped the next time.
    if (!anchor || !anchor->x || !anchor->y) return;
    const std::optional<String>& xSide = anchor->x->side;
    const std::optional<String>& ySide = anchor->y->side;
    Ref<Anchor>* slot = nullptr;
    Bool fx = false, fy = false;
    if (side == Anchor::LEFT && xSide == Anchor::LEFT) {
        slot = &_leftAnchor;
        fx = true;
    } else if (side == Anchor::RIGHT && xSide == Anchor::RIGHT) {
        slot = &_rightAnchor;
        fx = true;
    } else if (side == Anchor::TOP && ySide == Anchor::TOP) {
        slot = &_topAnchor;
        fy = true;
    } else if (side == Anchor::BOTTOM && ySide == Anchor::BOTTOM) {
        slot = &_bottomAnchor;
        fy = true;
    }
    if (!slot) return;
    *slot = anchor->getFlipped(fx, fy, *slot);
    (*slot)->anchorThing(*this, target);
}

// [SECTION] Navigation

void VxUICursor::_checkKeys() {
    // Remembered so that the first direction key on a hidden cursor merely reveals it: with
    // location 3, a right press moves to 4 and shows the cursor, and the code after the loop puts
    // it back to 3. With -1 nothing was selected, so the move stands.
    const Int noted = location;
    const Bool wasVisible = visible;
    struct Move {
        Inputs VxUICursor::*list;
        Int dx, dy;
    };
    static constexpr Move moves[] = {{&VxUICursor::keysUp, 0, -1},
                                     {&VxUICursor::keysDown, 0, 1},
                                     {&VxUICursor::keysLeft, -1, 0},
                                     {&VxUICursor::keysRight, 1, 0}};
    // Directions are handled one after the other, so up and right pressed in the same frame cause
    // two moves.
    for (const Move& m : moves) {
        // By index: a callback may rebuild the lists.
        for (size_t i = 0; i < (this->*m.list).size(); ++i) {
            VxBaseMultiInput* input = (this->*m.list)[i].get();
            if (input && input->justPressed()) {
                doInput(m.dx, m.dy);
                // One step per direction and frame, even if several inputs bound to it were
                // pressed together.
                break;
            }
        }
    }
    if (!wasVisible && visible && noted != -1) {
        location = std::min(noted, widgetCount() - 1);
        _updateCursor();
    }
    for (size_t i = 0; i < keysClick.size(); ++i) {
        VxBaseMultiInput* input = keysClick[i].get();
        if (!input || !input->justPressed()) continue;
        // The pending ignore is used up by this press: doPress is skipped and _clickTime is not
        // restarted.
        if (ignoreNextInput) {
            ignoreNextInput = false;
        } else {
            _clickPressed = true;
            _clickTime = 0;
            doPress();
        }
        break;
    }
    // While a click key is down, the mouse is sent to the widget again in each update, so it
    // follows a widget that moves.
    if (_clickKeysPressed()) {
        _clickPressed = true;
        _doMouseMove();
    } else if (_clickTime > 0 && _clickPressed) {
        // A release needs _clickTime above 0, and update adds the elapsed time after this method,
        // so it comes at the earliest one update after the press. doRelease must run before the
        // flag is cleared, because it sends the click event only while _clickPressed is set.
        doRelease();
        _clickPressed = false;
    }
}

void VxUICursor::doInput(Int dx, Int dy, Int recursion) {
    // Swallows one move completely: neither location nor the callback is touched.
    if (ignoreNextInput) {
        ignoreNextInput = false;
        return;
    }
    const Int lists = static_cast<Int>(_lists.size());
    VxSprite* current = nullptr;
    if (dy == 0) {
        // Horizontal steps follow the array order, which after an XY sort runs row by row; a right
        // step from the end of a row goes to the start of the next one.
        const Int n = widgetCount();
        // Wide arithmetic: any location or step given by a caller stays defined.
        const int64_t target = int64_t(location) + dx;
        if (target >= 0 && target < n) {
            location = static_cast<Int>(target);
            _updateCursor();
        } else if (!wrap) {
        } else if (lists == 1) {
            // Folds the step round the ends: with five widgets, -1 becomes 4 and 5 becomes 0.
            set_location(clampInt(target < 0 ? target + n : target - n));
        } else if (lists > 1) {
            // With several lists, stepping off either end goes on to the neighbouring list, and
            // past the last or first list round to the other end.
            const int64_t next = int64_t(listIndex) + dx;
            if (next < 0) {
                set_listIndex(clampInt(next + lists));
            } else if (next < lists) {
                listIndex = static_cast<Int>(next);
                location = n > 0 ? 0 : -1;
                _updateCursor();
                _updateCursor();
            } else {
                set_listIndex(clampInt(next - lists));
            }
            // Going backwards enters a list at its last widget, so that repeated left steps
            // retrace the right steps. The count is read after the switch and belongs to the new
            // list.
            if (dx == -1) {
                location = widgetCount() - 1;
                _updateCursor();
            }
        }
        current = widgetAt(location);
    } else {
        // Vertical steps go by position, not by array order: the nearest row in that direction,
        // then the smallest horizontal distance.
        const Int next = findNextY(dy, location, _widgets.get(), nullptr);
        if (next != -1) {
            location = std::min(next, widgetCount() - 1);
            _updateCursor();
            current = widgetAt(location);
        } else if (!wrap) {
            current = nullptr;
        } else if (lists == 1) {
            // With rows at y 10, 50 and 90, going down from 90 finds nothing below, so wrapY picks
            // the farthest row above, 10.
            set_location(wrapY(dy, location, _widgets.get(), nullptr));
            current = widgetAt(location);
        } else if (lists > 1) {
            // Leaving a list vertically compares the stored x and y of the lists, first for a
            // neighbour in that direction, then for the farthest on the other side.
            Int list = findNextY(dy, listIndex, nullptr, &_lists);
            if (list == -1) list = wrapY(dy, listIndex, nullptr, &_lists);
            set_listIndex(list);
            if (dy == -1) {
                location = widgetCount() - 1;
                _updateCursor();
            }
            current = widgetAt(location);
        }
    }
    // A hidden widget is stepped over by repeating the move from it: with the middle one of three
    // hidden, a right step from 0 goes through 1 to 2. The recursion count limits the repeats when
    // all of them are hidden.
    if (current && _widgets && !current->visible && recursion < widgetCount()) {
        doInput(dx, dy, recursion + 1);
        return;
    }
    // The repeated calls return before this point, so a move is reported once, for the widget
    // where it ended. The widget is null if a vertical step found no target and wrap is off.
    report(EVENT_JUMP, current);
}

Int VxUICursor::findNextY(Int direction, Int current, const WidgetArray* widgets,
                          const std::vector<Ref<WidgetList>>* lists) const {
    // Returns an index into whichever collection is given, or -1. Only the sign of direction
    // counts, so a step of 3 searches like a step of 1.
    return searchY(Items{widgets, widgets ? nullptr : lists}, sign(direction), current, true);
}

Int VxUICursor::wrapY(Int direction, Int current, const WidgetArray* widgets,
                      const std::vector<Ref<WidgetList>>* lists) const {
    // Wrapping is a search for the farthest item on the opposite side. If there is none, current
    // is returned, so a caller can use the result as an index without a further test.
    const Int found = searchY(Items{lists ? nullptr : widgets, lists}, -sign(direction), current, false);
    return found == -1 ? current : found;
}

Int VxUICursor::_wrapX(Int dx, Int current, Int size) {
    const int64_t target = int64_t(current) + dx;
    if (target < 0) return clampInt(target + size);
    if (target >= size) return clampInt(target - size);
    return current;
}

// [SECTION] Key sets and gamepad

void VxUICursor::_addToKeys(Inputs& list, const Ref<VxBaseMultiInput>& input) {
    // An input equal to a listed one is dropped. Several key sets add Enter as a click key, for
    // instance, and it is to be listed once. The input must not be null.
    for (const Ref<VxBaseMultiInput>& listed : list)
        if (input->equals(listed.get())) return;
    list.push_back(input);
}

void VxUICursor::_newKeys() {
    keysUp = {};
    keysDown = {};
    keysLeft = {};
    keysRight = {};
    keysClick = {};
}

void VxUICursor::_clearKeys() {
    for (Inputs* list : {&keysUp, &keysDown, &keysLeft, &keysRight, &keysClick}) {
        while (!list->empty()) {
            // The input leaves the list before it is destroyed, so the list does not hold a
            // destroyed input at any point.
            Ref<VxBaseMultiInput> input = std::move(list->back());
            list->pop_back();
            if (input) input->destroy();
        }
    }
}

void VxUICursor::setDefaultKeys(Int code) {
    // The bit mask is kept because set_gamepad builds the same bindings again for another pad. All
    // five lists are rebuilt, so inputs added to them by other means are lost.
    _defaultCode = code;
    _clearKeys();
    _newKeys();
    using K = VxKey;
    auto key = [](Int k, VxBaseMultiInput::Codes combos = std::nullopt,
                  VxBaseMultiInput::Codes forbiddens = std::nullopt) -> Ref<VxBaseMultiInput> {
        return makeRef<VxMultiKey>(k, std::move(combos), std::move(forbiddens));
    };
    if (code & KEYS_TAB) {
        // Shift is forbidden here because Shift+Tab is the binding for left; without it, that
        // combination would move both ways.
        _addToKeys(keysRight, key(K::TAB, std::nullopt, std::vector<Int>{K::SHIFT}));
        _addToKeys(keysLeft, key(K::TAB, std::vector<Int>{K::SHIFT}));
        _addToKeys(keysClick, key(K::ENTER));
    }
    struct Set {
        Int bit, right, left, down, up;
    };
    for (const Set& s :
         {Set{KEYS_ARROWS, K::RIGHT, K::LEFT, K::DOWN, K::UP}, Set{KEYS_WASD, K::D, K::A, K::S, K::W},
          Set{KEYS_NUMPAD, K::NUMPADSIX, K::NUMPADFOUR, K::NUMPADTWO, K::NUMPADEIGHT}}) {
        if (!(code & s.bit)) continue;
        _addToKeys(keysRight, key(s.right));
        _addToKeys(keysLeft, key(s.left));
        _addToKeys(keysDown, key(s.down));
        _addToKeys(keysUp, key(s.up));
        _addToKeys(keysClick, key(K::ENTER));
    }
    // A pad already in use is kept; otherwise the first one found will do. The lambdas below bind
    // their inputs to _gamepad, so it must be settled before they are called.
    if (!_gamepad) _gamepad = Ref<VxGamepad>(getGamepad(true));
    auto button = [this](Int id) -> Ref<VxBaseMultiInput> { return makeRef<VxMultiGamepad>(_gamepad, id); };
    auto stick = [this](Int id, XY axis, Bool positive) -> Ref<VxBaseMultiInput> {
        return makeRef<VxMultiGamepadAnalogStick>(_gamepad, makeRef<StickInput>(id, axis, positive));
    };
    if (code & GAMEPAD_DPAD) {
        _addToKeys(keysLeft, button(ID::DPAD_LEFT));
        _addToKeys(keysRight, button(ID::DPAD_RIGHT));
        _addToKeys(keysDown, button(ID::DPAD_DOWN));
        _addToKeys(keysUp, button(ID::DPAD_UP));
        _addToKeys(keysClick, button(ID::A));
    }
    if (code & GAMEPAD_SHOULDER_BUTTONS) {
        _addToKeys(keysLeft, button(ID::LEFT_SHOULDER));
        _addToKeys(keysRight, button(ID::RIGHT_SHOULDER));
        _addToKeys(keysClick, button(ID::A));
    }
    for (auto [bit, id] : {std::pair{GAMEPAD_LEFT_STICK, ID::LEFT_ANALOG_STICK},
                           std::pair{GAMEPAD_RIGHT_STICK, ID::RIGHT_ANALOG_STICK}}) {
        if (!(code & bit)) continue;
        // On the sticks, the negative direction of an axis means left or up and the positive one
        // right or down, matching the screen's downward y axis.
        _addToKeys(keysLeft, stick(id, XY::X, false));
        _addToKeys(keysRight, stick(id, XY::X, true));
        _addToKeys(keysUp, stick(id, XY::Y, false));
        _addToKeys(keysDown, stick(id, XY::Y, true));
        _addToKeys(keysClick, button(ID::A));
    }
}

// Applies the preference first. With exhaustive, a failed preference, Never included, falls back
// to the first pad found by ID; without it the result may be null even though pads are present,
// which is how update asks.
VxGamepad* VxUICursor::getGamepad(Bool exhaustive) const {
    VxGamepadManager* pads = VxG::gamepads.get();
    if (!pads) return nullptr;
    VxGamepad* pad = nullptr;
    switch (gamepadAutoConnect.kind) {
        case GamepadAutoConnectPreference::Kind::Never: break;
        case GamepadAutoConnectPreference::Kind::FirstActive: pad = pads->getFirstActiveGamepad(); break;
        case GamepadAutoConnectPreference::Kind::LastActive: pad = pads->lastActive.get(); break;
        case GamepadAutoConnectPreference::Kind::GamepadID: pad = pads->getByID(gamepadAutoConnect.id); break;
    }
    if (!pad && exhaustive) {
        const Int n = pads->get_numActiveGamepads();
        for (Int i = 0; i < n && !pad; ++i) pad = pads->getByID(i);
    }
    return pad;
}

VxGamepad* VxUICursor::set_gamepad(VxGamepad* gamepad) {
    // Must be set before setDefaultKeys, which binds to _gamepad and searches for a pad only when
    // there is none. Passing null therefore starts that search, and the pad returned may be
    // another one.
    _gamepad = Ref<VxGamepad>(gamepad);
    setDefaultKeys(_defaultCode);
    for (Inputs* list : {&keysUp, &keysDown, &keysLeft, &keysRight, &keysClick})
        for (const Ref<VxBaseMultiInput>& input : *list)
            if (auto* pad = dynamic_cast<VxMultiGamepad*>(input.get())) pad->gamepad = _gamepad;
    return _gamepad.get();
}

// [SECTION] Clicks

Bool VxUICursor::_clickKeysPressed() {
    for (size_t i = 0; i < keysClick.size(); ++i)
        if (keysClick[i] && keysClick[i]->pressed()) return true;
    return false;
}

Bool VxUICursor::_clickKeysJustPressed() {
    for (size_t i = 0; i < keysClick.size(); ++i)
        if (keysClick[i] && keysClick[i]->justPressed()) return true;
    return false;
}

Ref<VxPoint> VxUICursor::_getWidgetPoint(VxCamera* camera) const {
    // Gives the centre of the selected widget in stage coordinates, or null when nothing is
    // selected. The callers hand the point back with put() when done.
    VxSprite* widget = getCurrentSprite();
    if (!widget) return nullptr;
    Ref<VxCamera> fallback;
    if (!camera) {
        fallback = VxG::get_camera();
        camera = fallback.get();
    }
    Ref<VxPoint> p = widget->getScreenPosition(nullptr, camera);
    const Float cx = p->x + widget->get_width() * 0.5, cy = p->y + widget->get_height() * 0.5;
    if (!camera) {
        p->set(cx * scaleX(), cy * scaleY());
        return p;
    }
    // The stage point where the pointer's world position through the camera is the widget's
    // centre: the inverse of the pointer's own mapping, zoom about the camera's centre included.
    const VxCamera& c = *camera;
    // Example with scale mode 1, camera x 0, width 640, zoom 2, initial zoom 1 and total scale 2:
    // the shift is 1 * 640 * 0.5 = 320, so a widget centred at 320 gives -320 + 640 = 320. The
    // middle of the view stays in the middle.
    const Float zoomShift = c.zoom - c.initialZoom;
    p->set((c.x - zoomShift * c.width * 0.5) * scaleX() + cx * c.totalScaleX,
           (c.y - zoomShift * c.height * 0.5) * scaleY() + cy * c.totalScaleY);
    return p;
}

void VxUICursor::dispatchMouse(const char* type, Float px, Float py) {
    platform::Stage* stage = VxG::get_stage();
    if (!stage) return;
    platform::MouseEvent event(type);
    // The stage itself is the target, so local and stage coordinates are the same.
    event.localX = event.stageX = px;
    event.localY = event.stageY = py;
    // Modifier keys held at this moment are copied into the event, so listeners see a Shift or
    // Control click as they would with a real mouse.
    if (VxG::keys && VxG::keys->pressed) {
        const VxKeyList& held = *VxG::keys->pressed;
        event.ctrlKey = held.check(VxKey::CONTROL);
        event.altKey = held.check(VxKey::ALT);
        event.shiftKey = held.check(VxKey::SHIFT);
    }
    // Holds the stage for the length of the dispatch, since listeners run arbitrary code.
    Ref<platform::Stage> keep(stage);
    stage->dispatchEvent(event);
}

void VxUICursor::report(const String& code, VxSprite* widget) {
    if (callback) callback(code, asWidget(widget));
}

void VxUICursor::_doMouseMove(VxPoint* point) {
    // A point made here is put back at the end, while one passed in stays with the caller.
    Ref<VxPoint> made;
    if (!point) {
        made = _getWidgetPoint();
        if (!made) return;
        point = made.get();
    }
    if (dispatchEvents) {
        if (VxMouse* mouse = VxG::mouse.get()) {
            // The mouse object is moved before the event goes out, so listeners that read the
            // mouse see the new position. It counts in unscaled game pixels, hence the division:
            // with a scale of 2, a stage x of 200 becomes 100.
            mouse->setGlobalScreenPosition(platform::num::toInt(point->x / scaleX()),
                                           platform::num::toInt(point->y / scaleY()));
            mouse->updatePositions();
        }
        // Holds off the update from the real pointer while the cursor drives the mouse; doRelease
        // switches it on again.
        if (_newMouse) _newMouse->updateGlobalScreenPosition = false;
        dispatchMouse(platform::MouseEvent::MOUSE_MOVE, point->x, point->y);
    }
    if (made) made->put();
}

void VxUICursor::doPress(VxPoint* point) {
    // The reference keeps the widget alive through the dispatch, whose listeners may remove it; it
    // is still needed for the report.
    Ref<VxSprite> widget(getCurrentSprite());
    if (!widget) return;
    Ref<VxPoint> made;
    if (!point) {
        made = _getWidgetPoint();
        if (!made) return;
        point = made.get();
    }
    if (dispatchEvents) {
        const Ref<VxCamera> camera = VxG::get_camera();
        const Float zoom = camera ? camera->zoom : 1.0;
        dispatchMouse(platform::MouseEvent::MOUSE_DOWN, point->x * zoom, point->y * zoom);
    }
    // Sent even with dispatchEvents off, so the callback alone can drive a UI without mouse
    // events.
    report(EVENT_DOWN, widget.get());
    if (made) made->put();
}

void VxUICursor::doRelease(VxPoint* point) {
    // Ends a click with the up event followed by the click event, then the report to the callback.
    // Without a selected widget those steps are skipped, but the mouse is still handed back below.
    Ref<VxSprite> widget(getCurrentSprite());
    if (widget) {
        Ref<VxPoint> made;
        if (!point) made = _getWidgetPoint();
        VxPoint* p = point ? point : made.get();
        if (p) {
            const Ref<VxCamera> camera = VxG::get_camera();
            const Float zoom = camera ? camera->zoom : 1.0;
            const Float px = p->x * zoom, py = p->y * zoom;
            if (dispatchEvents) {
                dispatchMouse(platform::MouseEvent::MOUSE_UP, px, py);
                // The click event needs a press noted by _checkKeys; a direct call without one
                // sends just the up event.
                if (_clickPressed) dispatchMouse(platform::MouseEvent::CLICK, px, py);
            }
            report(EVENT_CLICK, widget.get());
        }
        if (made) made->put();
    }
    // However the click ended, the mouse goes back to the real pointer.
    if (_newMouse) {
        _newMouse->updateGlobalScreenPosition = true;
        // The real pointer's position comes from the game and is divided by the scale, giving the
        // same unit that _doMouseMove uses.
        const Float gx = VxG::game ? platform::num::toInt(VxG::game->get_mouseX()) : 0;
        const Float gy = VxG::game ? platform::num::toInt(VxG::game->get_mouseY()) : 0;
        _newMouse->setGlobalScreenPosition(platform::num::toInt(gx / scaleX()),
                                           platform::num::toInt(gy / scaleY()));
        _newMouse->updatePositions();
    }
}

// [SECTION] Sprite

void VxUICursor::update(Float elapsed) {
    // Callbacks and listeners reached from here may drop the last other reference to the cursor,
    // so it holds itself until the method returns.
    Ref<VxUICursor> self(this);
    // A pad connected later is picked up here, going by the preference alone. Once one is found,
    // this lookup stops.
    if (!_gamepad) {
        if (VxGamepad* pad = getGamepad(false)) set_gamepad(pad);
    }
    if (VxMouse* mouse = VxG::mouse.get()) {
        // The mouse takes over the selection only in frames in which it moved; a resting pointer
        // does not undo a selection made by keys.
        if (lastMouseX != mouse->x || lastMouseY != mouse->y) {
            // jumpToXY shows the cursor as a side effect, so its visibility is put back. A hidden
            // cursor thus follows the mouse unseen, and the next direction key reveals it at the
            // widget last pointed at.
            const Bool wasVisible = visible;
            // A cursor with scroll factor 0 stands beside widgets fixed to the screen, so screen
            // coordinates are compared with theirs; otherwise world coordinates are used.
            if (scrollFactor && scrollFactor->x == 0 && scrollFactor->y == 0)
                jumpToXY(mouse->screenX, mouse->screenY);
            else
                jumpToXY(mouse->x, mouse->y);
            set_visible(wasVisible);
            lastMouseX = mouse->x;
            lastMouseY = mouse->y;
        }
    }
    _checkKeys();
    // Must follow _checkKeys: a press there sets the time to 0, and only this addition lets the
    // next update see a release.
    _clickTime += elapsed;
    VxUISprite::update(elapsed);
}

void VxUICursor::destroy() {
    VxUISprite::destroy();
    // Only the reference is dropped; the mouse stays installed as the global one and goes on
    // working for others.
    if (_newMouse && VxG::mouse.get() == _newMouse.get()) _newMouse = nullptr;
    for (Inputs* list : {&keysUp, &keysDown, &keysLeft, &keysRight, &keysClick})
        VxDestroyUtil::destroyArray(*list);
    if (anchor) anchor->destroy();
    anchor = nullptr;
    for (const Ref<WidgetList>& list : _lists)
        if (list && list->widgets) list->widgets->items.clear();
    _lists.clear();
    _widgets = nullptr;
}

Bool VxUICursor::set_visible(Bool value) { return VxUISprite::set_visible(value); }

// [SECTION] Members by name

const VxPropertyRegistry& WidgetList::staticProperties() {
    // Built on the first call and shared by later ones; the initialisation of a static local is
    // thread-safe in C++11 and later.
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg("vexel.addons.ui.WidgetList");
        VxPropertyRegistry::Builder<WidgetList>(reg)
            .field("x", &WidgetList::x)
            .field("y", &WidgetList::y)
            .field("width", &WidgetList::width)
            .field("height", &WidgetList::height)
            .readOnlyList("widgets", [](WidgetList& l) -> const std::vector<Ref<VxSprite>>& {
                return l.widgets->items;
            });
        return reg;
    }();
    return r;
}

const VxPropertyRegistry& VxUICursor::staticProperties() {
    static const VxPropertyRegistry r = [] {
        // The parent's registry and the conversion to the parent type make members of VxUISprite
        // reachable by name as well.
        VxPropertyRegistry reg(vxClassName, &VxUISprite::staticProperties(),
                               &vxToParent<VxUICursor, VxUISprite>);
        using C = VxUICursor;
        // Turns a member pointer into an accessor, so the five key lists can share one definition.
        auto inputs = [](Inputs C::*member) { return [member](C& c) -> const Inputs& { return c.*member; }; };
        // Some entries differ from the C++ methods: sortWidgets takes 1 for ID and treats other
        // numbers as XY, and getCurrentWidget returns the sprite rather than its widget interface.
        VxPropertyRegistry::Builder<C>(reg)
            .field("wrap", &C::wrap)
            .prop("location", &C::get_location, &C::set_location)
            .prop("listIndex", &C::get_listIndex, &C::set_listIndex)
            .field("ignoreNextInput", &C::ignoreNextInput)
            .object<VxGamepad>(
                "gamepad", [](C& c) { return c.get_gamepad(); },
                [](C& c, VxGamepad* pad) { c.set_gamepad(pad); })
            .readOnlyList("keysUp", inputs(&C::keysUp))
            .readOnlyList("keysDown", inputs(&C::keysDown))
            .readOnlyList("keysLeft", inputs(&C::keysLeft))
            .readOnlyList("keysRight", inputs(&C::keysRight))
            .readOnlyList("keysClick", inputs(&C::keysClick))
            .object<Anchor>(
                "anchor", [](C& c) { return c.anchor.get(); },
                [](C& c, Anchor* a) { c.anchor = Ref<Anchor>(a); })
            .field("dispatchEvents", &C::dispatchEvents)
            .field("inputMethod", &C::inputMethod)
            .readOnlyList("_lists", [](C& c) -> const std::vector<Ref<WidgetList>>& { return c._lists; })
            .object<VxUIMouse>("_newMouse", [](C& c) { return c._newMouse.get(); })
            .field("lastMouseX", &C::lastMouseX)
            .field("lastMouseY", &C::lastMouseY)
            .readOnly("_clickPressed", &C::get_clickPressed)
            .readOnly("_defaultCode", &C::get_defaultCode)
            .readOnly("_clickTime", &C::get_clickTime)
            .method("addWidgetsFromUI", [](C& c, VxUI& ui) { c.addWidgetsFromUI(ui); })
            .method("addWidgetList", [](C& c, std::vector<Ref<VxSprite>> list) { c.addWidgetList(list); })
            .method("addWidget", [](C& c, VxSprite* w) { c.addWidget(w); })
            .method("removeWidget", [](C& c, VxSprite* w) { return c.removeWidget(w); })
            .method("clearWidgets", [](C& c) { c.clearWidgets(); })
            .method("sortWidgets",
                    [](C& c, Int method) { c.sortWidgets(method == 1 ? SortMethod::ID : SortMethod::XY); })
            .method("getCurrentWidget", [](C& c) { return c.getCurrentSprite(); })
            .method("set_location", [](C& c, Int v) { return c.set_location(v); })
            .method("set_listIndex", [](C& c, Int v) { return c.set_listIndex(v); })
            .method("jumpTo", [](C& c, VxSprite* w) { return c.jumpTo(w); })
            .method("jumpToXY", [](C& c, Float px, Float py) { return c.jumpToXY(px, py); })
            .method("findVisibleLocation",
                    [](C& c, Int index, std::optional<Bool> forward, std::optional<Bool> wrapping) {
                        // Arguments left out by the caller mean a forward search with wrapping.
                        c.findVisibleLocation(index, forward.value_or(true), wrapping.value_or(true));
                    })
            .method("setDefaultKeys", [](C& c, Int code) { c.setDefaultKeys(code); })
            .method(
                "getGamepad",
                [](C& c, std::optional<Bool> exhaustive) { return c.getGamepad(exhaustive.value_or(true)); })
            .method("set_gamepad", [](C& c, VxGamepad* pad) { return c.set_gamepad(pad); })
            .method("update", [](C& c, Float elapsed) { c.update(elapsed); })
            .method("destroy", [](C& c) { c.destroy(); })
            .method("set_visible", [](C& c, Bool v) { return c.set_visible(v); });
        // The input and key constants are registered by name too, so a mask for setDefaultKeys can
        // be put together from them.
        for (auto [name, value] :
             {std::pair{"INPUT_NONE", INPUT_NONE}, std::pair{"INPUT_KEYS", INPUT_KEYS},
              std::pair{"INPUT_GAMEPAD", INPUT_GAMEPAD}, std::pair{"KEYS_TAB", KEYS_TAB},
              std::pair{"KEYS_WASD", KEYS_WASD}, std::pair{"KEYS_ARROWS", KEYS_ARROWS},
              std::pair{"KEYS_NUMPAD", KEYS_NUMPAD}, std::pair{"GAMEPAD_DPAD", GAMEPAD_DPAD},
              std::pair{"GAMEPAD_LEFT_STICK", GAMEPAD_LEFT_STICK},
              std::pair{"GAMEPAD_RIGHT_STICK", GAMEPAD_RIGHT_STICK},
              std::pair{"GAMEPAD_SHOULDER_BUTTONS", GAMEPAD_SHOULDER_BUTTONS}})
            addConstant(reg, name, value);
        return reg;
    }();
    return r;
}

}  // namespace vexel
