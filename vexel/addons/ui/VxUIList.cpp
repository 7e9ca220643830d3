/*
 * Lays out widgets in a row or column and shows the run that fits a fixed viewport, with an arrow
 * button at either end when more items lie that way. Nearly every change, whether an added widget,
 * a new size or a click, stores its value and ends in refreshList, which works out the whole
 * layout again from the scroll index. The skip flag holds that work back while several values
 * change together. Arrow clicks come back through onClick, which moves the index and so starts
 * another refresh.
 */
#include "vexel/addons/ui/VxUIList.h"

#include "vexel/addons/ui/VxUIAssets.h"
#include "vexel/addons/ui/VxUIButton.h"
#include "vexel/addons/ui/VxUIByName.h"
#include "vexel/addons/ui/VxUISpriteButton.h"
#include "vexel/util/VxDestroyUtil.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

VxUIList::VxUIList(Float x_, Float y_, const std::optional<std::vector<Ref<VxSprite>>>& widgets, Float w,
                   Float h, const String& moreString, Int stacking, Float spacing, Ref<VxPoint> prevOffset,
                   Ref<VxPoint> nextOffset, Ref<VxSprite> prev, Ref<VxSprite> next)
    : VxUIGroup(x_, y_) {
    // Every change below would refresh; the one refresh comes at the end.
    _scrollIndex = 0;
    // The setters and add below all call refreshList, which returns at once while this is set.
    _skipRefresh = true;
    // The stacking must be known before the arrows are made, since makeArrowButton picks its
    // images and label offsets by it. The same goes for the more string, which gives the label its
    // first text.
    set_stacking(stacking);
    set_spacing(spacing);
    // The bounds each add would compute are replaced by the viewport size below: adding a
    // long list stays linear.
    autoBounds = false;
    if (widgets)
        for (const Ref<VxSprite>& widget : *widgets) add(widget);
    autoBounds = true;
    prevButton = std::move(prev);
    nextButton = std::move(next);
    prevButtonOffset = std::move(prevOffset);
    nextButtonOffset = std::move(nextOffset);
    set_moreString(moreString);

    if (!prevButton)
        prevButton = makeArrowButton(-1);
    else
        wireArrow(prevButton.get(), -1);
    if (!nextButton)
        nextButton = makeArrowButton(1);
    else
        wireArrow(nextButton.get(), 1);
    if (!prevButtonOffset) prevButtonOffset = VxPoint::get(0, 0);
    if (!nextButtonOffset) nextButtonOffset = VxPoint::get(0, 0);

    // Cleared just before setSize, whose refresh is then the first to see widgets, arrows and
    // offsets complete.
    _skipRefresh = false;
    setSize(w, h);
}

VxUIList::~VxUIList() = default;

// [SECTION] Arrow buttons

Ref<VxSprite> VxUIList::makeArrowButton(Int step) {
    // Step is -1 for the previous arrow and 1 for the next one; together with the stacking it
    // selects one of four images and the side on which the label sits.
    const bool horizontal = _stacking == STACK_HORIZONTAL;
    const char* image =
        step < 0 ? (horizontal ? VxUIAssets::IMG_BUTTON_ARROW_LEFT : VxUIAssets::IMG_BUTTON_ARROW_UP)
                 : (horizontal ? VxUIAssets::IMG_BUTTON_ARROW_RIGHT : VxUIAssets::IMG_BUTTON_ARROW_DOWN);
    Ref<VxUIButton> b = VxUIButton::create(0, 0, String(" "), [this, step] { onClick(step); });
    b->loadGraphicsUpOverDown(VxGraphicAsset(String(image)));
    const Ref<VxUIText>& label = b->get_label();
    if (!label) return b;
    label->set_fieldWidth(100);
    label->set_width(100);
    // A count of 0 is only a first text. The stored label counts start at -1, so the first refresh
    // that shows the arrow writes the real number.
    label->set_text(getMoreString(0));
    if (step < 0) {
        if (horizontal) {
            // Lines up the right edges of label and button: with a label 100 wide and a button 20
            // wide the x offset is -80, so the text runs to the left, back over the list.
            b->setAllLabelOffsets(b->width - label->width, b->height + 2);
            label->set_alignment("right");
        } else {
            b->setAllLabelOffsets(0, 0);
            b->setCenterLabelOffset(b->width + 2, b->height - label->height);
            label->set_alignment("left");
        }
    } else if (horizontal) {
        b->setAllLabelOffsets(0, b->height + 2);
        label->set_alignment("left");
    } else {
        b->setAllLabelOffsets(0, 0);
        b->setCenterLabelOffset(b->width + 2, 0);
        label->set_alignment("left");
    }
    // Moving the button places its label by the offsets.
    b->set_x(b->x);
    // Both setters get the value the button already has; they are called for their effect on the
    // label.
    b->set_y(b->y);
    return b;
}

namespace {

// Null for a null button as well as for one of another kind, since a dynamic_cast of null gives
// null. Both wireArrow and destroy rely on this.
Ref<VxButtonEvent> upEvent(VxSprite* button) {
    if (auto* text = dynamic_cast<VxUIButton*>(button)) return text->onUp;
    if (auto* sprite = dynamic_cast<VxUISpriteButton*>(button)) return sprite->onUp;
    return nullptr;
}

}  // namespace

void VxUIList::wireArrow(VxSprite* button, Int step) {
    // Replaces the callback the button came with, so a supplied button scrolls this list and no
    // longer runs its former release handler.
    if (Ref<VxButtonEvent> up = upEvent(button)) up->callback = [this, step] { onClick(step); };
}

void VxUIList::labelArrow(VxSprite* button, Int count, Int& shownCount) {
    auto* text = dynamic_cast<VxUIButton*>(button);
    // The caller passes its own stored count by reference, so each arrow remembers its own label.
    // An equal count returns before any string is built.
    if (!text || !text->get_label() || count == shownCount) return;
    text->get_label()->set_text(getMoreString(count));
    shownCount = count;
}

// [SECTION] Properties

Int VxUIList::set_scrollIndex(Int value) {
    _scrollIndex = value;
    refreshList();
    return value;
}

Int VxUIList::set_stacking(Int value) {
    _stacking = value;
    refreshList();
    return value;
}

Float VxUIList::set_spacing(Float value) {
    _spacing = value;
    refreshList();
    return value;
}

const String& VxUIList::set_moreString(const String& value) {
    _moreString = value;
    // No real count matches -1, so the refresh below rewrites the label of a shown arrow even if
    // its count stayed the same.
    _prevLabelCount = _nextLabelCount = -1;
    refreshList();
    return _moreString;
}

// Copies the text between tokens and puts the number in place of each one. For "<X> more..." and
// 3, the token is found at 0, "3" is appended, the search goes on from 3 and finds nothing, and
// the tail gives "3 more...". A string without the token comes back unchanged.
String VxUIList::getMoreString(Int count) const {
    static const String token = "<X>";
    const String number = std::to_string(count);
    String out;
    out.reserve(_moreString.size() + number.size());
    size_t from = 0;
    for (size_t at = _moreString.find(token); at != String::npos; at = _moreString.find(token, from)) {
        out.append(_moreString, from, at - from);
        out += number;
        from = at + token.size();
    }
    out.append(_moreString, from, String::npos);
    return out;
}

// [SECTION] Layout

void VxUIList::refreshList() {
    // The group may have no sprite list, in which case there is nothing to lay out.
    if (_skipRefresh || !_sprites) return;
    // The size is the stored viewport, not the extent of the members, so moving them below need
    // not recompute bounds.
    autoBounds = false;
    // The arrows leave the group first, so that the loop below does not lay them out as items and
    // the member count used for amountNext does not include them.
    if (prevButton && hasThis(prevButton.get())) VxUIGroup::remove(prevButton, true);
    if (nextButton && hasThis(nextButton.get())) VxUIGroup::remove(nextButton, true);

    const Float prevX = prevButtonOffset ? prevButtonOffset->x : 0,
                prevY = prevButtonOffset ? prevButtonOffset->y : 0;
    const Float nextX = nextButtonOffset ? nextButtonOffset->x : 0,
                nextY = nextButtonOffset ? nextButtonOffset->y : 0;
    const bool vertical = _stacking == STACK_VERTICAL;
    if (prevButton) {
        VxSprite& b = *prevButton;
        // These positions are relative to the list, while the members' positions below include its
        // x and y. In a row, a previous arrow 20 wide with no offset goes to -22, which leaves a
        // gap of 2 before the first item.
        b.set_x(num::toInt(vertical ? prevX : prevX - b.width - 2));
        b.set_y(num::toInt(vertical ? prevY - b.height - 2 : prevY));
    }
    if (nextButton) {
        VxSprite& b = *nextButton;
        b.set_x(num::toInt(vertical ? nextX : _listWidth + nextX + 2));
        b.set_y(num::toInt(vertical ? _listHeight + nextY + 2 : nextY));
    }

    // The offsets hold where the next shown item starts. With a height of 50, spacing 5 and three
    // items 20 high, the first ends at 20 and the second at 45, but the third would end at 70 and
    // is hidden. Spacing is added after the test, so it never keeps the last fitting item out.
    Float ox = 0, oy = 0;
    Int lastShown = 0;
    const std::vector<Ref<VxSprite>>& members = *_sprites;
    for (size_t i = 0; i < members.size(); ++i) {
        VxSprite* m = members[i].get();
        // An empty slot is passed over but keeps its index, so it still counts towards the scroll
        // index and the amounts.
        if (!m) continue;
        bool shown = false;
        if (Int(i) >= _scrollIndex) {
            if (vertical)
                shown = oy + m->get_height() <= _listHeight || _listHeight <= 0;
            else
                shown = ox + m->get_width() <= _listWidth || _listWidth <= 0;
        }
        if (shown) {
            lastShown = Int(i);
            m->set_active(true);
            m->set_visible(true);
            m->set_x(x + ox);
            m->set_y(y + oy);
            if (vertical)
                oy += m->get_height() + _spacing;
            else
                ox += m->get_width() + _spacing;
        } else {
            m->set_y(0);
            m->set_x(0);
            m->set_active(false);
            m->set_visible(false);
        }
    }
    amountPrevious = _scrollIndex;
    // In the example of three items with the second shown last, this is 3 - 1 - 1 = 1.
    amountNext = Int(members.size()) - lastShown - 1;

    if (_scrollIndex > 0 && prevButton) {
        // The group's own add is called because the list's override refreshes after adding, which
        // would lead straight back here without end.
        VxUIGroup::add(prevButton);
        labelArrow(prevButton.get(), amountPrevious, _prevLabelCount);
    }
    if (amountNext > 0 && nextButton) {
        VxUIGroup::add(nextButton);
        labelArrow(nextButton.get(), amountNext, _nextLabelCount);
    }
}

void VxUIList::onClick(Int step) {
    // Holds a reference for the whole call, so the list outlives the refresh even if its last
    // other owner lets go meanwhile.
    Ref<VxUIList> self(this);
    // An arrow is a member only while its amount is above 0, so a click on a shown previous arrow
    // cannot take the index below 0. Direct callers have no such limit.
    set_scrollIndex(_scrollIndex + step);
}

// Members added this way have no place in the layout until something calls refreshList.
Ref<VxSprite> VxUIList::safeAdd(const Ref<VxSprite>& sprite) { return VxUIGroup::add(sprite); }

Ref<VxSprite> VxUIList::add(const Ref<VxSprite>& sprite) {
    Ref<VxSprite> added = VxUIGroup::add(sprite);
    refreshList();
    return added;
}

void VxUIList::setSize(Float w, Float h) {
    // Both values are stored before the refresh, so no layout is made from one new and one old
    // extent.
    _listWidth = w;
    _listHeight = h;
    refreshList();
}

Float VxUIList::set_width(Float value) {
    _listWidth = value;
    refreshList();
    return value;
}

Float VxUIList::set_height(Float value) {
    _listHeight = value;
    refreshList();
    return value;
}

Bool VxUIList::set_visible(Bool value) {
    VxUIGroup::set_visible(value);
    refreshList();
    return value;
}

void VxUIList::destroy() {
    // A button someone else still holds must not call back into the destroyed list.
    for (const Ref<VxSprite>& button : {prevButton, nextButton})
        if (Ref<VxButtonEvent> up = upEvent(button.get())) up->callback = nullptr;
    // The callbacks have to be cleared before these references go, since the buttons are reached
    // through them.
    prevButton = nullptr;
    nextButton = nullptr;
    prevButtonOffset = VxDestroyUtil::put(std::move(prevButtonOffset));
    nextButtonOffset = VxDestroyUtil::put(std::move(nextButtonOffset));
    VxUIGroup::destroy();
}

// [SECTION] Members by name

const VxPropertyRegistry& VxUIList::staticProperties() {
    // Built on first use and shared by all lists. The offset and button setters here only assign
    // the field: the new value shows after the next refreshList, and a button set this way is not
    // wired to scroll.
    static const VxPropertyRegistry r = [] {
        using C = VxUIList;
        VxPropertyRegistry reg(vxClassName, &VxUIGroup::staticProperties(), &vxToParent<C, VxUIGroup>);
        VxPropertyRegistry::Builder<C>(reg)
            .prop("scrollIndex", &C::get_scrollIndex, &C::set_scrollIndex)
            .prop("stacking", &C::get_stacking, &C::set_stacking)
            .prop("spacing", &C::get_spacing, &C::set_spacing)
            .prop(
                "moreString", [](C& c) { return c.get_moreString(); },
                [](C& c, String v) { c.set_moreString(v); })
            .object<VxPoint>(
                "prevButtonOffset", [](C& c) { return c.prevButtonOffset.get(); },
                [](C& c, VxPoint* p) { c.prevButtonOffset = Ref<VxPoint>(p); })
            .object<VxPoint>(
                "nextButtonOffset", [](C& c) { return c.nextButtonOffset.get(); },
                [](C& c, VxPoint* p) { c.nextButtonOffset = Ref<VxPoint>(p); })
            .object<VxSprite>(
                "prevButton", [](C& c) { return c.prevButton.get(); },
                [](C& c, VxSprite* s) { c.prevButton = Ref<VxSprite>(s); })
            .object<VxSprite>(
                "nextButton", [](C& c) { return c.nextButton.get(); },
                [](C& c, VxSprite* s) { c.nextButton = Ref<VxSprite>(s); })
            .field("amountPrevious", &C::amountPrevious)
            .field("amountNext", &C::amountNext)
            .field("_skipRefresh", &C::_skipRefresh)
            .method("refreshList", &C::refreshList)
            .method("onClick", &C::onClick)
            .method("getMoreString", &C::getMoreString)
            .method("safeAdd", [](C& c, Ref<VxSprite> s) { return c.safeAdd(s); })
            .method("add", [](C& c, Ref<VxSprite> s) { return c.add(s); })
            .method("setSize", &C::setSize)
            .method("set_scrollIndex", &C::set_scrollIndex)
            .method("set_stacking", &C::set_stacking)
            .method("set_spacing", &C::set_spacing)
            .method("set_moreString", [](C& c, String v) { return c.set_moreString(v); })
            .method("set_width", [](C& c, Float v) { return c.set_width(v); })
            .method("set_height", [](C& c, Float v) { return c.set_height(v); })
            .method("set_visible", [](C& c, Bool v) { return c.set_visible(v); })
            .method("destroy", &C::destroy);
        addConstant(reg, "STACK_HORIZONTAL", STACK_HORIZONTAL);
        addConstant(reg, "STACK_VERTICAL", STACK_VERTICAL);
        return reg;
    }();
    return r;
}

}  // namespace vexel
