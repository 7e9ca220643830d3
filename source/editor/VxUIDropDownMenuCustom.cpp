/*
 * Runs a drop-down list made of a header, a panel and one button per entry, with the panel's
 * visibility serving as the open flag. The header button's release toggles the list; an entry's
 * release selects it, closes the list, then runs the callback and the broadcast. An entry is known
 * by its position in the list, so buttons are reused in place and added or dropped only at the
 * end. Scrolling changes currentScroll, and updateButtonPositions() turns that into coordinates.
 * While the list is open, update() decides which entries are active before the group updates them.
 */
#include "source/editor/VxUIDropDownMenuCustom.h"

#include <algorithm>

#include "platform/core/Dynamic.h"
#include "platform/core/Error.h"
#include "platform/core/Num.h"
#include "vexel/VxG.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/VxUI9SliceSprite.h"
#include "vexel/addons/ui/VxUIAssets.h"
#include "vexel/addons/ui/VxUIButton.h"
#include "vexel/addons/ui/VxUIByName.h"
#include "vexel/addons/ui/VxUIText.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

using platform::Dynamic;
using vexel::VxG;
using vexel::VxGraphicAsset;
using vexel::VxUIAssets;
using vexel::VxUIButton;

namespace {

// Entries above the first shown one are parked here.
constexpr Float OUT_OF_SIGHT = -99999;

// A button without a label counts as having empty text, so lookups by label need no null check.
String labelText(const VxUIButton& b) { return b.get_label() ? b.get_label()->text : String(); }

Bool keyJustPressed(Int code) {
    return VxG::keys && VxG::keys->checkStatus(code, vexel::VxInputState::JUST_PRESSED);
}

// The names must match the strings that the dropDirection setter in staticProperties() accepts, so
// that a value read there can be written back.
const char* directionName(VxUIDropDownMenuDropDirection d) {
    switch (d) {
        case VxUIDropDownMenuDropDirection::Automatic: return "Automatic";
        case VxUIDropDownMenuDropDirection::Up: return "Up";
        default: return "Down";
    }
}

}  // namespace

// [SECTION] Construction

VxUIDropDownMenuCustom::VxUIDropDownMenuCustom(Float x_, Float y_, const std::optional<Items>& data,
                                               Callback callback_, Ref<VxUIDropDownHeader> header_,
                                               Ref<vexel::VxUI9SliceSprite> dropPanel_,
                                               const std::optional<Buttons>& buttonList,
                                               std::function<void(Bool)> /*uiControlCallback*/)
    : VxUIGroup(x_, y_), header(std::move(header_)), dropPanel(std::move(dropPanel_)) {
    callback = std::move(callback_);
    // The header has to exist before the panel and the entries, which take their sizes from its
    // background.
    if (!header) header = platform::makeRef<VxUIDropDownHeader>();
    if (!dropPanel)
        dropPanel = platform::makeRef<vexel::VxUI9SliceSprite>(
            0, 0, VxGraphicAsset(String(VxUIAssets::IMG_BOX)),
            platform::Rectangle(0, 0, headerWidth(), headerHeight()), std::vector<Int>{1, 1, 14, 14});
    // Data wins over buttonList, which is looked at only when no data is given.
    if (data) {
        list.reserve(data->size());
        for (size_t i = 0; i < data->size(); ++i) {
            const vexel::StrNameLabel* item = (*data)[i].get();
            // A null item still makes an entry, with empty texts, so that list positions keep
            // matching the data's indexes.
            list.push_back(
                makeListButton(Int(i), item ? item->label : String(), item ? item->name : String()));
        }
        // An empty list selects nothing.
        if (!data->empty() && data->front()) selectSomething(data->front()->name, data->front()->label);
    } else if (buttonList) {
        // Given buttons keep their own callbacks: a click on one does not reach onClickItem()
        // unless the caller arranges it, and none is selected at the start.
        for (const Ref<VxUIButton>& b : *buttonList) {
            if (!b) continue;
            list.push_back(b);
            b->resize(headerWidth(), headerHeight());
            b->set_x(1);
        }
    }
    updateButtonPositions();

    dropPanel->resize(headerWidth(), headerHeight() * Float(list.size()));
    dropPanel->set_visible(false);
    // Panel, entries, header is the drawing order, so the header stays on top of the list.
    add(dropPanel);
    for (const Ref<VxUIButton>& b : list) {
        add(b);
        b->set_visible(false);
    }
    // This replaces any callback that a given header's button already had on its release.
    if (header->button && header->button->onUp) header->button->onUp->callback = [this] { onDropdown(); };
    add(header);
}

VxUIDropDownMenuCustom::~VxUIDropDownMenuCustom() = default;

// For the strings "a" and "b" the ids are "0" and "1" with useIndexId, otherwise "a" and "b"
// again. Index ids stay distinct when strings repeat, which matters because lookups by id stop at
// the first match.
VxUIDropDownMenuCustom::Items VxUIDropDownMenuCustom::makeStrIdLabelArray(const std::vector<String>& strings,
                                                                          Bool useIndexId) {
    Items out;
    out.reserve(strings.size());
    for (size_t i = 0; i < strings.size(); ++i)
        out.push_back(platform::makeRef<vexel::StrNameLabel>(
            useIndexId ? platform::num::toString(Int(i)) : strings[i], strings[i]));
    return out;
}

// Zero without a header or a background, which includes the time after destroy().
Float VxUIDropDownMenuCustom::headerHeight() const {
    return header && header->background ? header->background->height : 0;
}

Float VxUIDropDownMenuCustom::headerWidth() const {
    return header && header->background ? header->background->width : 0;
}

void VxUIDropDownMenuCustom::setHeaderText(const String& label) {
    if (header && header->text) header->text->set_text(label);
}

Ref<VxUIButton> VxUIDropDownMenuCustom::makeListButton(Int index, const String& label, const String& name_) {
    Ref<VxUIButton> b = VxUIButton::create(0, 0, label);
    // The entry does not broadcast its own click; onClickItem() sends one event on behalf of the
    // menu.
    b->broadcastToVxUI = false;
    // The position is captured, not the id, so the handler stays right when setData() gives this
    // button another name.
    if (b->onUp) b->onUp->callback = [this, index] { onClickItem(index); };
    b->name = name_;
    const std::vector<Int> slice{1, 1, 3, 3};
    b->loadGraphicSlice9(VxUIButton::Assets{VxGraphicAsset(String(VxUIAssets::IMG_INVIS)),
                                            VxGraphicAsset(String(VxUIAssets::IMG_HILIGHT)),
                                            VxGraphicAsset(String(VxUIAssets::IMG_HILIGHT))},
                         platform::num::toInt(headerWidth()), platform::num::toInt(headerHeight()),
                         VxUIButton::SliceLists{slice, slice, slice}, 0);
    if (b->labelOffsets.size() > 2 && b->labelOffsets[2])
        b->labelOffsets[2]->set_y(b->labelOffsets[2]->y - 1);
    b->up_color = vexel::VxColor(0xFF000000u);
    b->over_color = vexel::VxColor(0xFFFFFFFFu);
    b->down_color = vexel::VxColor(0xFFFFFFFFu);
    // With a 120 by 20 header the entry is 118 by 19; placed at x 1 it leaves a pixel of the panel
    // free on both sides and a pixel between rows.
    b->resize(headerWidth() - 2, headerHeight() - 1);
    if (b->get_label()) b->get_label()->set_alignment("left");
    b->autoCenterLabel();
    b->set_x(1);
    // The 2 pixel indent comes after the label has been placed, and goes to each state's offset so
    // that the text does not jump sideways between states.
    for (const Ref<vexel::VxPoint>& p : b->labelOffsets)
        if (p) p->set_x(p->x + 2);
    return b;
}

// [SECTION] Entries and selection

void VxUIDropDownMenuCustom::setData(const std::optional<Items>& items) {
    // Without items the entries stay as they are and only the panel and positions are refreshed.
    // An empty list removes all entries but keeps the last selection and header text.
    if (items) {
        for (size_t i = 0; i < items->size(); ++i) {
            const vexel::StrNameLabel* item = (*items)[i].get();
            const String& label = item ? item->label : String();
            const String& name_ = item ? item->name : String();
            // Going from 3 items to 5 rewrites the first three buttons and makes new ones for
            // positions 3 and 4; going from 5 to 2 drops the last three below.
            if (i < list.size()) {
                VxUIButton& b = *list[i];
                if (b.get_label() && b.get_label()->text != label) b.get_label()->set_text(label);
                b.name = name_;
            } else {
                Ref<VxUIButton> b = makeListButton(Int(i), label, name_);
                list.push_back(b);
                add(b);
                b->set_visible(false);
            }
        }
        while (list.size() > items->size()) {
            // The local reference keeps the button alive once it has left the list and the group,
            // until destroy() has run on it.
            Ref<VxUIButton> b = list.back();
            list.pop_back();
            b->set_visible(false);
            b->set_active(false);
            remove(b, true);
            b->destroy();
        }
        // The first item becomes the selection whatever was selected before; the callback is not
        // run.
        if (!items->empty() && items->front()) selectSomething(items->front()->name, items->front()->label);
    }
    if (dropPanel) dropPanel->resize(headerWidth(), headerHeight() * Float(list.size()));
    updateButtonPositions();
}

// The id is applied first, so among entries with equal labels the one with this id wins, and the
// label step then finds nothing to change. The label step matters when the id is already selected
// but its label is new, or when no entry has the id. The header shows the label even if neither is
// found.
void VxUIDropDownMenuCustom::selectSomething(const String& name_, const String& label) {
    setHeaderText(label);
    set_selectedId(name_);
    set_selectedLabel(label);
}

// The first entry with the id is selected and its label follows. An unknown id changes nothing,
// yet the argument is still returned, so the result does not tell whether a match was found.
String VxUIDropDownMenuCustom::set_selectedId(const String& name_) {
    if (_selectedId == name_) return name_;
    for (const Ref<VxUIButton>& b : list) {
        if (b->name != name_) continue;
        _selectedId = name_;
        _selectedLabel = labelText(*b);
        setHeaderText(*_selectedLabel);
        break;
    }
    return name_;
}

// Counterpart of set_selectedId(): the first entry with this label supplies the id, so with
// repeated labels a later entry can be reached only by id.
String VxUIDropDownMenuCustom::set_selectedLabel(const String& label) {
    if (_selectedLabel == label) return label;
    for (const Ref<VxUIButton>& b : list) {
        if (labelText(*b) != label) continue;
        _selectedId = b->name;
        _selectedLabel = label;
        setHeaderText(label);
        break;
    }
    return label;
}

// Only the entry's button changes. After renaming the selected entry, call selectSomething() with
// its id and new label to bring the header and the stored label into line.
void VxUIDropDownMenuCustom::changeLabelById(const String& name_, const String& label) {
    if (Ref<VxUIButton> b = getBtnById(name_))
        if (b->get_label()) b->get_label()->set_text(label);
}

void VxUIDropDownMenuCustom::changeLabelByIndex(Int index, const String& label) {
    if (Ref<VxUIButton> b = getBtnByIndex(index))
        if (b->get_label()) b->get_label()->set_text(label);
}

Ref<VxUIButton> VxUIDropDownMenuCustom::getBtnById(const String& name_) const {
    for (const Ref<VxUIButton>& b : list)
        if (b->name == name_) return b;
    return nullptr;
}

Ref<VxUIButton> VxUIDropDownMenuCustom::getBtnByIndex(Int index) const {
    // The sign is tested before the cast to an unsigned type. Callers rely on null for an index
    // outside the list.
    if (index < 0 || size_t(index) >= list.size()) return nullptr;
    return list[size_t(index)];
}

// [SECTION] Opening and closing

Bool VxUIDropDownMenuCustom::isOpen() const { return dropPanel && dropPanel->visible; }

void VxUIDropDownMenuCustom::showList(Bool open) {
    // Opening makes every entry active; the next update() narrows that to the ones on screen.
    for (const Ref<VxUIButton>& b : list) {
        b->set_visible(open);
        b->set_active(open);
    }
    if (dropPanel) dropPanel->set_visible(open);
    // Both opening and closing return to the first entry, and the layout is redone only if the
    // list was scrolled.
    if (currentScroll != 0) {
        currentScroll = 0;
        updateButtonPositions();
    }
    vexel::VxUI::forceFocus(open, this);
}

void VxUIDropDownMenuCustom::onDropdown() {
    // Holds the menu until showList() returns, even if the last outside reference goes during the
    // call.
    Ref<VxUIDropDownMenuCustom> self(this);
    showList(!isOpen());
}

void VxUIDropDownMenuCustom::onClickItem(Int index) {
    // The callback may drop the last other reference to the list.
    Ref<VxUIDropDownMenuCustom> self(this);
    Ref<VxUIButton> item = getBtnByIndex(index);
    if (!item) return;
    // The id is copied because the callback may refill the list and rename this very button, while
    // the event afterwards must still carry the id that was clicked.
    const String name_ = item->name;
    selectSomething(name_, labelText(*item));
    // The list closes before the callback runs, so the callback finds it closed and a list it
    // reopens stays open.
    showList(false);
    if (callback) callback(name_);
    if (broadcastToVxUI) vexel::VxUI::event(CLICK_EVENT, this, name_, _params);
}

// [SECTION] Direction and layout

Float VxUIDropDownMenuCustom::getPanelHeight() const { return Float(list.size()) * headerHeight(); }

// Counts the header and all entries, scrolled or not. In a game 720 high with y 600 and 20 pixel
// rows, 5 entries end exactly at 720 and still fit, while 6 reach 740 and do not.
Bool VxUIDropDownMenuCustom::exceedsHeight() const {
    return y + headerHeight() * Float(list.size()) + headerHeight() > VxG::height;
}

// Automatic is worked out anew on each call from the current y and entry count, so the answer can
// change when the menu moves or is refilled.
Bool VxUIDropDownMenuCustom::dropsUp() const {
    return _dropDirection == Direction::Up || (_dropDirection == Direction::Automatic && exceedsHeight());
}

// With the background at y 100 and five 20 pixel rows, a list going down has its panel at 120 and
// one going up at 0, ending where the header begins. The first shown entry sits at the panel's top
// in both cases: with currentScroll 2, entries 0 and 1 are parked and entry 2 takes that place.
void VxUIDropDownMenuCustom::updateButtonPositions() {
    if (!dropPanel || !header || !header->background) return;
    const Float h = headerHeight();
    Float panelY = header->background->y;
    if (dropsUp())
        panelY -= h * Float(list.size());
    else
        panelY += h;
    dropPanel->set_y(panelY);
    // The list may have become shorter than the scroll position, so the value is clamped here
    // before it is used as an index; currentScroll itself is left alone.
    const size_t first = size_t(std::clamp<Int>(currentScroll, 0, Int(list.size())));
    // Parked entries stay where they are: a step moves only the shown ones.
    for (size_t i = 0; i < first; ++i)
        if (list[i]->y != OUT_OF_SIGHT) list[i]->set_y(OUT_OF_SIGHT);
    Float at = panelY;
    for (size_t i = first; i < list.size(); ++i) {
        list[i]->set_y(at);
        at += h;
    }
}

void VxUIDropDownMenuCustom::updateOnlyEntriesOnScreen() {
    // A long list shows a screenful: the entries above or below the game area are not updated
    // (inactive) until they scroll into it, so a frame of a 500-entry list updates a few
    // dozen buttons.
    const Float bottom = Float(VxG::height);
    for (const Ref<VxUIButton>& b : list) {
        // Both tests are strict: in a game 720 high a 20 pixel entry at y -20 or 720 is off, one
        // at -19 or 719 is on. Parked entries fail the first test.
        const Bool onScreen = b->y + b->height > 0 && b->y < bottom;
        if (b->active != onScreen) b->set_active(onScreen);
    }
}

VxUIDropDownMenuCustom::Direction VxUIDropDownMenuCustom::set_dropDirection(Direction value) {
    _dropDirection = value;
    updateButtonPositions();
    return value;
}

// The flag is passed on to the header's button only, not to the entries.
Bool VxUIDropDownMenuCustom::set_skipButtonUpdate(Bool value) {
    _skipButtonUpdate = value;
    if (header && header->button) header->button->set_skipButtonUpdate(value);
    return value;
}

// [SECTION] Overrides

void VxUIDropDownMenuCustom::update(Float elapsed) {
    // An entry's click runs inside the group's update and its callback may release the menu, so
    // this reference keeps the object valid for the lines that follow.
    Ref<VxUIDropDownMenuCustom> self(this);
    // This has to come before the group's update, or entries that just scrolled in or out would be
    // handled by last frame's flags.
    if (isOpen()) updateOnlyEntriesOnScreen();
    VxUIGroup::update(elapsed);
    // Asked again because a click during the group's update may have closed the list or destroyed
    // the menu, which also reads as closed.
    if (!isOpen()) return;
    if (list.size() > 1 && canScroll) {
        const Int wheel = VxG::mouse ? VxG::mouse->wheel : 0;
        // A frame moves the list by one entry at most, however far the wheel turned, and upward
        // input wins when both directions arrive together.
        if (wheel > 0 || keyJustPressed(vexel::VxKey::UP)) {
            currentScroll = std::max<Int>(currentScroll - 1, 0);
            updateButtonPositions();
        } else if (wheel < 0 || keyJustPressed(vexel::VxKey::DOWN)) {
            // Stops at the last entry, so one always remains in view: with 5 entries the scroll
            // runs from 0 to 4.
            currentScroll = std::min<Int>(currentScroll + 1, Int(list.size()) - 1);
            updateButtonPositions();
        }
    }
    // A press on the header lies inside the menu and is left to the button's release. Closing here
    // as well would make that release open the list again.
    if (VxG::mouse && VxG::mouse->get_justPressed() && !VxG::mouse->overlaps(this)) showList(false);
}

Bool VxUIDropDownMenuCustom::set_visible(Bool value) {
    // The group's setter hands the value to its members, which would unfold a closed list when the
    // menu is shown. The flags of the panel and entries are saved before it and put back after, so
    // isOpen() gives the same answer on both sides of the call.
    const Bool panel = dropPanel && dropPanel->visible;
    _visibleScratch.clear();
    for (const Ref<VxUIButton>& b : list) _visibleScratch.push_back(b->visible);
    VxUIGroup::set_visible(value);
    if (dropPanel) dropPanel->set_visible(panel);
    for (size_t i = 0; i < list.size() && i < _visibleScratch.size(); ++i)
        list[i]->set_visible(_visibleScratch[i]);
    return value;
}

void VxUIDropDownMenuCustom::destroy() {
    // Buttons and the panel that are no longer members are not reached by the group's destroy.
    std::vector<Ref<vexel::VxSprite>> outside;
    // Outsiders are gathered while the group still holds its members, so that each part is
    // destroyed by the group or by the loop below, not by both.
    for (const Ref<VxUIButton>& b : list)
        if (!hasThis(b.get())) outside.push_back(b);
    if (dropPanel && !hasThis(dropPanel.get())) outside.push_back(dropPanel);
    VxUIGroup::destroy();
    for (const Ref<vexel::VxSprite>& part : outside) part->destroy();
    // With the panel gone isOpen() is false and updateButtonPositions() returns at once, which
    // lets an update() already under way finish without touching the parts.
    dropPanel = nullptr;
    list.clear();
    header = nullptr;
    // Dropping the callback also releases whatever it had captured.
    callback = nullptr;
}

// [SECTION] Members by name

const vexel::VxPropertyRegistry& VxUIDropDownMenuCustom::staticProperties() {
    // The table is built on the first call and shared by all instances; names not found here can
    // be looked up through the parent registry given to it.
    static const vexel::VxPropertyRegistry r = [] {
        using C = VxUIDropDownMenuCustom;
        vexel::VxPropertyRegistry reg(vxClassName, &VxUIGroup::staticProperties(),
                                      &vexel::vxToParent<C, VxUIGroup>);
        // The list getter returns a copy of the vector, so changing the result does not add or
        // remove entries, though the buttons in it are the menu's own.
        vexel::VxPropertyRegistry::Builder<C>(reg)
            .prop("skipButtonUpdate", &C::get_skipButtonUpdate, &C::set_skipButtonUpdate)
            .prop(
                "selectedId", [](C& c) { return c.get_selectedId(); },
                [](C& c, std::optional<String> v) { c.set_selectedId(v.value_or(String())); })
            .prop(
                "selectedLabel", [](C& c) { return c.get_selectedLabel(); },
                [](C& c, std::optional<String> v) { c.set_selectedLabel(v.value_or(String())); })
            .field("currentScroll", &C::currentScroll)
            .field("canScroll", &C::canScroll)
            .object<VxUIDropDownHeader>("header", [](C& c) { return c.header.get(); })
            .object<vexel::VxUI9SliceSprite>("dropPanel", [](C& c) { return c.dropPanel.get(); })
            .readOnlyList("list", [](C& c) { return c.list; })
            .prop(
                "dropDirection", [](C& c) { return String(directionName(c.get_dropDirection())); },
                [](C& c, String v) {
                    // The match is exact, including case, and an unknown name throws before the
                    // direction is touched.
                    if (v == "Automatic")
                        c.set_dropDirection(Direction::Automatic);
                    else if (v == "Down")
                        c.set_dropDirection(Direction::Down);
                    else if (v == "Up")
                        c.set_dropDirection(Direction::Up);
                    else
                        throw platform::Error("VxUIDropDownMenuDropDirection: unknown value \"" + v + "\"");
                })
            .method(
                "setData",
                [](C& c, std::optional<std::vector<Ref<vexel::StrNameLabel>>> items) { c.setData(items); })
            .method("selectSomething", &C::selectSomething)
            .method("set_selectedId", &C::set_selectedId)
            .method("set_selectedLabel", &C::set_selectedLabel)
            .method("changeLabelById", &C::changeLabelById)
            .method("changeLabelByIndex", &C::changeLabelByIndex)
            .method("getBtnById", &C::getBtnById)
            .method("getBtnByIndex", &C::getBtnByIndex)
            .method("getPanelHeight", &C::getPanelHeight)
            .method("dropsUp", &C::dropsUp)
            .method("exceedsHeight", &C::exceedsHeight)
            .method("showList", &C::showList)
            .method("onDropdown", &C::onDropdown)
            .method("onClickItem", &C::onClickItem)
            .method("updateButtonPositions", &C::updateButtonPositions)
            .method("makeListButton", &C::makeListButton)
            .method("set_skipButtonUpdate", &C::set_skipButtonUpdate)
            .method("set_params",
                    [](C& c, std::optional<std::vector<Dynamic>> values) {
                        // Absent values are passed on as absent, which keeps them distinct from an
                        // empty parameter list.
                        if (!values) return c.set_params(std::nullopt);
                        c.set_params(vexel::VxUIParams(values->begin(), values->end()));
                    })
            .staticMethod("makeStrIdLabelArray",
                          [](std::vector<String> strings, std::optional<Bool> useIndex) {
                              // Without the flag the strings themselves serve as ids.
                              return C::makeStrIdLabelArray(strings, useIndex.value_or(false));
                          });
        vexel::addConstant(reg, "CLICK_EVENT", Dynamic(CLICK_EVENT));
        vexel::addParamsProperty<C>(reg);
        return reg;
    }();
    return r;
}

}  // namespace game
