/*
 * Builds a drop-down from a header, a background panel and one button per entry, and keeps the
 * selected name and label in step with the header text. The header's button toggles the list; a
 * click on an entry selects it, closes the list, then informs the callback and the UI event
 * system. Rows are addressed by their position in the list, so code that adds or removes rows must
 * keep positions stable. Layout is computed from the header's size and the drop direction on
 * request, not on every update. The property tables at the end expose the same operations by name.
 */
#include "vexel/addons/ui/VxUIDropDownMenu.h"

#include "platform/core/Dynamic.h"
#include "vexel/VxG.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/VxUIAssets.h"
#include "vexel/addons/ui/VxUIByName.h"
#include "vexel/input/mouse/VxMouse.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

// The match is exact and case-sensitive: "down" gives no value. The names must agree with
// directionName, because the dropDirection property reads through one and writes through the
// other.
std::optional<VxUIDropDownMenuDropDirection> dropDirectionByName(std::string_view name) {
    if (name == "Automatic") return VxUIDropDownMenuDropDirection::Automatic;
    if (name == "Down") return VxUIDropDownMenuDropDirection::Down;
    if (name == "Up") return VxUIDropDownMenuDropDirection::Up;
    return std::nullopt;
}

namespace {

const char* directionName(VxUIDropDownMenuDropDirection d) {
    switch (d) {
        case VxUIDropDownMenuDropDirection::Down: return "Down";
        case VxUIDropDownMenuDropDirection::Up: return "Up";
        default: return "Automatic";
    }
}

String labelText(const VxUIButton& b) { return b.get_label() ? b.get_label()->text : String(); }

// Destroys the sprites that are not members of the group after the group's own destroy.
void destroyAfterGroup(VxUIGroup& group, std::vector<Ref<VxSprite>> parts) {
    // Membership is tested while the group is still intact, and the references collected here keep
    // the outside sprites alive until their own destroy below.
    std::vector<Ref<VxSprite>> outside;
    for (Ref<VxSprite>& p : parts)
        if (p && !group.hasThis(p.get())) outside.push_back(p);
    // The qualified call bypasses virtual dispatch. A plain destroy() would enter the derived
    // class's destroy again, which calls this function, and recurse without end.
    group.VxUIGroup::destroy();
    for (Ref<VxSprite>& p : outside) p->destroy();
}

}  // namespace

// [SECTION] Header

VxUIDropDownHeader::VxUIDropDownHeader(Int w, Ref<VxSprite> background_, Ref<VxUIText> text_,
                                       Ref<VxUISpriteButton> button_)
    : VxUIGroup(0, 0),
      background(std::move(background_)),
      text(std::move(text_)),
      button(std::move(button_)) {
    if (!background)
        background =
            makeRef<VxUI9SliceSprite>(0, 0, VxGraphicAsset(String(VxUIAssets::IMG_BOX)),
                                      platform::Rectangle(0, 0, w, 20), std::vector<Int>{1, 1, 14, 14});
    if (!button) {
        Ref<VxSprite> mark = makeRef<VxSprite>(0, 0);
        mark->loadGraphic(VxGraphicAsset(String(VxUIAssets::IMG_DROPDOWN)));
        button = VxUISpriteButton::create(0, 0, mark);
        button->loadGraphicSlice9(
            VxUISpriteButton::Assets{VxGraphicAsset(String(VxUIAssets::IMG_BUTTON_THIN))}, 80, 20,
            VxUISpriteButton::SliceLists{std::vector<Int>{6, 6, 11, 11}}, 0, -1, false, 18, 18);
    }
    // The button is first made a square as high as the background and placed at its right end;
    // then its hit area is widened to the whole header while the picture stays put. With w = 120,
    // height 20 and a frame 20 wide, x is 100 at first; width then becomes 120, the offset drops
    // by 100 and x returns to the left edge, so the picture is still drawn at 100.
    button->resize(background->height, background->height);
    button->set_x(background->x + background->width - button->width);
    button->width = w;
    if (button->offset) button->offset->set_x(button->offset->x - (w - button->frameWidth));
    button->set_x(offset ? offset->x : 0);
    // The label is placed by its own offset, so it needs the button's shift as well to stay on the
    // picture.
    if (const Ref<VxSprite>& label = button->get_label())
        if (label->offset && button->offset) label->offset->set_x(label->offset->x + button->offset->x);

    if (!text) text = makeRef<VxUIText>(0, 0, num::toInt(background->width));
    text->set_x(2);
    text->set_y(4);
    text->set_color(VxColor(0xFF000000u));

    // Members are drawn in the order they are added: the text comes last to lie over the button,
    // which now spans the full width.
    add(background);
    add(button);
    add(text);
}

VxUIDropDownHeader::~VxUIDropDownHeader() = default;

void VxUIDropDownHeader::destroy() {
    destroyAfterGroup(*this, {background, text, button});
    background = nullptr;
    text = nullptr;
    button = nullptr;
}

// [SECTION] Construction

VxUIDropDownMenu::VxUIDropDownMenu(Float x_, Float y_, const std::optional<Items>& data, Callback callback_,
                                   Ref<VxUIDropDownHeader> header_, Ref<VxUI9SliceSprite> dropPanel_,
                                   const std::optional<std::vector<Ref<VxUIButton>>>& buttonList)
    : VxUIGroup(x_, y_) {
    callback = std::move(callback_);
    header = std::move(header_);
    dropPanel = std::move(dropPanel_);
    // The header has to exist before anything below, since the panel and the rows take their size
    // from it.
    if (!header) header = makeRef<VxUIDropDownHeader>();
    if (!dropPanel)
        dropPanel = makeRef<VxUI9SliceSprite>(0, 0, VxGraphicAsset(String(VxUIAssets::IMG_BOX)),
                                              platform::Rectangle(0, 0, headerWidth(), headerHeight()),
                                              std::vector<Int>{1, 1, 14, 14});
    // When both are given, data wins and buttonList is ignored.
    if (data) {
        for (size_t i = 0; i < data->size(); ++i) {
            const StrNameLabel* item = (*data)[i].get();
            list.push_back(
                makeListButton(Int(i), item ? item->label : String(), item ? item->name : String()));
        }
        // No items: nothing to select; the header keeps its text.
        if (!data->empty() && data->front()) selectSomething(data->front()->name, data->front()->label);
    } else if (buttonList) {
        // Supplied buttons are only resized and placed. Their onUp callback is left as the caller
        // set it, so a click on them reaches onClickItem only if the caller arranges that.
        for (const Ref<VxUIButton>& b : *buttonList) {
            if (!b) continue;
            list.push_back(b);
            b->resize(headerWidth(), b->height);
            b->set_x(1);
        }
    }
    updateButtonPositions();

    // One header height per row: three rows under a header 20 high give a panel of 60.
    dropPanel->resize(headerWidth(), headerHeight() * Float(list.size()));
    dropPanel->set_visible(false);
    // The panel goes in first so that the rows are drawn over it.
    add(dropPanel);
    for (const Ref<VxUIButton>& b : list) {
        add(b);
        b->set_visible(false);
    }
    // Replaces whatever onUp callback a supplied header's button had.
    if (header->button && header->button->onUp) header->button->onUp->callback = [this] { onDropdown(); };
    add(header);
}

VxUIDropDownMenu::~VxUIDropDownMenu() = default;

VxUIDropDownMenu::Items VxUIDropDownMenu::makeStrIdLabelArray(const std::vector<String>& strings,
                                                              Bool useIndexId) {
    Items out;
    out.reserve(strings.size());
    // {"Red", "Blue"} gives the names "0" and "1" with useIndexId, otherwise "Red" and "Blue"; the
    // labels are the strings in both cases.
    for (size_t i = 0; i < strings.size(); ++i)
        out.push_back(makeRef<StrNameLabel>(useIndexId ? std::to_string(i) : strings[i], strings[i]));
    return out;
}

// Falls back to 0 without a header or background, as after destroy, so the layout sums stay
// defined.
Float VxUIDropDownMenu::headerHeight() const {
    return header && header->background ? header->background->height : 0;
}

Float VxUIDropDownMenu::headerWidth() const {
    return header && header->background ? header->background->width : 0;
}

void VxUIDropDownMenu::setHeaderText(const String& label) {
    if (header && header->text) header->text->set_text(label);
}

Ref<VxUIButton> VxUIDropDownMenu::makeListButton(Int index, const String& label, const String& name_) {
    Ref<VxUIButton> b = VxUIButton::create(0, 0, label);
    // The row does not broadcast its own events; onClickItem sends the menu's single CLICK_EVENT
    // in their place.
    b->broadcastToVxUI = false;
    // The callback holds the position, not the button, and looks the row up at click time. It
    // stays right only as long as the row keeps its place in the list.
    if (b->onUp) b->onUp->callback = [this, index] { onClickItem(index); };
    b->name = name_;
    const std::vector<Int> slice{1, 1, 3, 3};
    b->loadGraphicSlice9(VxUIButton::Assets{VxGraphicAsset(String(VxUIAssets::IMG_INVIS)),
                                            VxGraphicAsset(String(VxUIAssets::IMG_HILIGHT)),
                                            VxGraphicAsset(String(VxUIAssets::IMG_HILIGHT))},
                         num::toInt(headerWidth()), num::toInt(headerHeight()),
                         VxUIButton::SliceLists{slice, slice, slice}, 0);
    if (b->labelOffsets.size() > 2 && b->labelOffsets[2])
        b->labelOffsets[2]->set_y(b->labelOffsets[2]->y - 1);
    b->up_color = VxColor(0xFF000000u);
    b->over_color = VxColor(0xFFFFFFFFu);
    b->down_color = VxColor(0xFFFFFFFFu);
    // Two pixels narrower than the header and placed at x = 1, which leaves a one-pixel margin on
    // each side: under a header 120 wide the row covers 1 to 119.
    b->resize(headerWidth() - 2, headerHeight() - 1);
    if (b->get_label()) b->get_label()->set_alignment("left");
    b->autoCenterLabel();
    b->set_x(1);
    // Comes after autoCenterLabel, so the two-pixel indent is added to the offsets that call
    // leaves behind.
    for (const Ref<VxPoint>& p : b->labelOffsets)
        if (p) p->set_x(p->x + 2);
    return b;
}

// [SECTION] Items and selection

void VxUIDropDownMenu::setData(const std::optional<Items>& items) {
    // No value keeps the rows and the selection and only refreshes the layout. An empty list, by
    // contrast, removes every row but leaves the header text and the stored selection as they
    // were.
    if (items) {
        for (size_t i = 0; i < items->size(); ++i) {
            const StrNameLabel* item = (*items)[i].get();
            const String label = item ? item->label : String(), name_ = item ? item->name : String();
            // An existing row is reused with a new text and name. Its click callback holds the
            // index, which does not change, so it needs no rewiring.
            if (i < list.size() && list[i]) {
                if (list[i]->get_label()) list[i]->get_label()->set_text(label);
                list[i]->name = name_;
            } else {
                Ref<VxUIButton> b = makeListButton(Int(i), label, name_);
                list.push_back(b);
                add(b);
                b->set_visible(false);
            }
        }
        // Surplus rows are taken from the back, so the remaining ones keep the indices their
        // callbacks hold.
        while (list.size() > items->size()) {
            Ref<VxUIButton> b = list.back();
            list.pop_back();
            if (!b) continue;
            b->set_visible(false);
            b->set_active(false);
            remove(b, true);
            b->destroy();
        }
        // Selecting has to wait until the rows are up to date, because the setters search them by
        // name and label. Every call with items therefore moves the selection to the first one.
        if (!items->empty() && items->front()) selectSomething(items->front()->name, items->front()->label);
    }
    if (dropPanel) dropPanel->resize(headerWidth(), headerHeight() * Float(list.size()));
    updateButtonPositions();
}

void VxUIDropDownMenu::selectSomething(const String& name_, const String& label) {
    // The header text is set first, so it shows even when no row matches. The two setters then run
    // in turn and the label has the last word: with rows a/"One" and b/"Two" and nothing selected,
    // selectSomething("a", "Two") first selects a, then moves on to b.
    setHeaderText(label);
    set_selectedId(name_);
    set_selectedLabel(label);
}

String VxUIDropDownMenu::set_selectedId(const String& name_) {
    // Already selected: the rows are not searched and the header text is not touched.
    if (_selectedId == name_) return name_;
    // The first row with the name wins, and its label becomes the selected one. Without a match
    // the selection stays as it was, yet the requested name is still returned.
    for (const Ref<VxUIButton>& b : list) {
        if (!b || b->name != name_) continue;
        _selectedId = name_;
        _selectedLabel = labelText(*b);
        setHeaderText(*_selectedLabel);
        break;
    }
    return name_;
}

String VxUIDropDownMenu::set_selectedLabel(const String& label) {
    // This early return also keeps selectSomething on the right row when labels repeat: once the
    // name has selected a row with this label, the search below does not run and cannot jump to an
    // earlier twin.
    if (_selectedLabel == label) return label;
    for (const Ref<VxUIButton>& b : list) {
        if (!b || labelText(*b) != label) continue;
        _selectedId = b->name;
        _selectedLabel = label;
        setHeaderText(label);
        break;
    }
    return label;
}

void VxUIDropDownMenu::changeLabelByIndex(Int index, const String& label) {
    // Only the row's text changes; the header and the stored selected label are not updated, even
    // for the selected row. An index out of range does nothing.
    if (Ref<VxUIButton> b = getBtnByIndex(index))
        if (b->get_label()) b->get_label()->set_text(label);
}

void VxUIDropDownMenu::changeLabelById(const String& name_, const String& label) {
    if (Ref<VxUIButton> b = getBtnById(name_))
        if (b->get_label()) b->get_label()->set_text(label);
}

Ref<VxUIButton> VxUIDropDownMenu::getBtnByIndex(Int index) const {
    if (index < 0 || size_t(index) >= list.size()) return nullptr;
    return list[size_t(index)];
}

Ref<VxUIButton> VxUIDropDownMenu::getBtnById(const String& name_) const {
    // With duplicate names the first row is returned; null when none matches.
    for (const Ref<VxUIButton>& b : list)
        if (b && b->name == name_) return b;
    return nullptr;
}

// [SECTION] Opening and closing

void VxUIDropDownMenu::showList(Bool open) {
    for (const Ref<VxUIButton>& b : list) {
        if (!b) continue;
        // Both flags change together, so a closed row is neither drawn nor updated.
        b->set_visible(open);
        b->set_active(open);
    }
    if (dropPanel) dropPanel->set_visible(open);
    VxUI::forceFocus(open, this);
}

void VxUIDropDownMenu::onDropdown() {
    Ref<VxUIDropDownMenu> self(this);
    showList(!isOpen());
}

void VxUIDropDownMenu::onClickItem(Int index) {
    // Keeps the menu alive to the end of the call, as the callback may drop the last outside
    // reference to it while members are still read afterwards.
    Ref<VxUIDropDownMenu> self(this);
    Ref<VxUIButton> b = getBtnByIndex(index);
    if (!b) return;
    // Copied now, because the callback may rename or remove the rows through setData before the
    // event below uses the name.
    const String name_ = b->name;
    selectSomething(name_, labelText(*b));
    // Closed before the callback runs, so that the callback sees the new selection and a closed
    // list, and may open it again.
    showList(false);
    if (callback) callback(name_);
    if (broadcastToVxUI) VxUI::event(CLICK_EVENT, this, name_, _params);
}

void VxUIDropDownMenu::update(Float elapsed) {
    Ref<VxUIDropDownMenu> self(this);
    // The members are updated first, so a row can handle the mouse before the test below; that
    // test then closes the list on a press outside the menu.
    VxUIGroup::update(elapsed);
    if (isOpen() && VxG::mouse && VxG::mouse->get_justPressed() && !VxG::mouse->overlaps(this))
        showList(false);
}

// [SECTION] Direction and layout

Float VxUIDropDownMenu::getPanelHeight() const { return Float(list.size()) * headerHeight(); }

Bool VxUIDropDownMenu::exceedsHeight() const {
    // Adds the header and all rows below y and compares with the game height, with no camera
    // scroll taken into account. At y = 400 with a header of 20 and five rows the end is 520, too
    // much for a height of 480; ending exactly at 480 still fits.
    return y + headerHeight() * Float(list.size()) + headerHeight() > VxG::height;
}

Bool VxUIDropDownMenu::dropsUp() const {
    // Automatic is worked out anew on each call, but the rows follow only when
    // updateButtonPositions runs; moving the menu alone does not flip an arranged list.
    return _dropDirection == Direction::Up || (_dropDirection == Direction::Automatic && exceedsHeight());
}

void VxUIDropDownMenu::updateButtonPositions() {
    if (!dropPanel || !header || !header->background) return;
    const Float h = headerHeight();
    Float panelY = header->background->y;
    // For a header at y = 100, 20 high, with three rows: downwards the panel starts at 120 and the
    // rows at 120, 140 and 160; upwards the panel starts at 40 and the rows at 40, 60 and 80,
    // ending at the header.
    if (dropsUp())
        panelY -= h * Float(list.size());
    else
        panelY += h;
    dropPanel->set_y(panelY);
    Float at = panelY;
    for (const Ref<VxUIButton>& b : list) {
        if (!b) continue;
        b->set_y(at);
        at += h;
    }
}

VxUIDropDownMenu::Direction VxUIDropDownMenu::set_dropDirection(Direction value) {
    _dropDirection = value;
    updateButtonPositions();
    return value;
}

Bool VxUIDropDownMenu::set_skipButtonUpdate(Bool value) {
    _skipButtonUpdate = value;
    if (header && header->button) header->button->set_skipButtonUpdate(value);
    return value;
}

Bool VxUIDropDownMenu::set_visible(Bool value) {
    // The group's setter would pass the value on to its members, and showing the menu would then
    // open the list. The states of panel and rows are saved first and put back afterwards; the
    // header is left to follow the value.
    const Bool panel = dropPanel && dropPanel->visible;
    _visibleScratch.clear();
    for (const Ref<VxUIButton>& b : list) _visibleScratch.push_back(b && b->visible);
    VxUIGroup::set_visible(value);
    if (dropPanel) dropPanel->set_visible(panel);
    for (size_t i = 0; i < list.size() && i < _visibleScratch.size(); ++i)
        if (list[i]) list[i]->set_visible(_visibleScratch[i]);
    return value;
}

void VxUIDropDownMenu::destroy() {
    // Rows and panel are listed because they are public parts that may have been taken out of the
    // group; such sprites are destroyed separately. The header is not listed and relies on the
    // group's destroy.
    std::vector<Ref<VxSprite>> parts(list.begin(), list.end());
    parts.push_back(dropPanel);
    destroyAfterGroup(*this, std::move(parts));
    dropPanel = nullptr;
    list.clear();
    header = nullptr;
    callback = nullptr;
}

// [SECTION] Members by name

const VxPropertyRegistry& VxUIDropDownHeader::staticProperties() {
    // Built once on first use and chained to the group's table, so inherited names resolve as
    // well.
    static const VxPropertyRegistry r = [] {
        using C = VxUIDropDownHeader;
        VxPropertyRegistry reg(vxClassName, &VxUIGroup::staticProperties(), &vxToParent<C, VxUIGroup>);
        VxPropertyRegistry::Builder<C>(reg)
            .object<VxSprite>("background", [](C& c) { return c.background.get(); })
            .object<VxUIText>("text", [](C& c) { return c.text.get(); })
            .object<VxUISpriteButton>("button", [](C& c) { return c.button.get(); })
            .method("destroy", &C::destroy);
        return reg;
    }();
    return r;
}

const VxPropertyRegistry& VxUIDropDownMenu::staticProperties() {
    static const VxPropertyRegistry r = [] {
        using C = VxUIDropDownMenu;
        VxPropertyRegistry reg(vxClassName, &VxUIGroup::staticProperties(), &vxToParent<C, VxUIGroup>);
        VxPropertyRegistry::Builder<C>(reg)
            .prop("skipButtonUpdate", &C::get_skipButtonUpdate, &C::set_skipButtonUpdate)
            .prop(
                "selectedId", [](C& c) { return c.get_selectedId(); },
                [](C& c, std::optional<String> v) { c.set_selectedId(v.value_or(String())); })
            .prop(
                "selectedLabel", [](C& c) { return c.get_selectedLabel(); },
                [](C& c, std::optional<String> v) { c.set_selectedLabel(v.value_or(String())); })
            .object<VxUIDropDownHeader>("header", [](C& c) { return c.header.get(); })
            .object<VxUI9SliceSprite>("dropPanel", [](C& c) { return c.dropPanel.get(); })
            .readOnlyList("list", [](C& c) { return c.list; })
            .prop(
                "dropDirection", [](C& c) { return String(directionName(c.get_dropDirection())); },
                [](C& c, String v) {
                    std::optional<VxUIDropDownMenuDropDirection> d = dropDirectionByName(v);
                    // An unknown name throws and leaves the direction unchanged, instead of
                    // falling back to Automatic.
                    if (!d)
                        throw platform::Error("VxUIDropDownMenuDropDirection: unknown value \"" + v + "\"");
                    c.set_dropDirection(*d);
                })
            .method("setData",
                    [](C& c, std::optional<std::vector<Ref<StrNameLabel>>> items) { c.setData(items); })
            .method("selectSomething", &C::selectSomething)
            .method("set_selectedId", &C::set_selectedId)
            .method("set_selectedLabel", &C::set_selectedLabel)
            .method("changeLabelByIndex", &C::changeLabelByIndex)
            .method("changeLabelById", &C::changeLabelById)
            .method("getBtnByIndex", &C::getBtnByIndex)
            .method("getBtnById", &C::getBtnById)
            .method("showList", &C::showList)
            .method("onDropdown", &C::onDropdown)
            .method("onClickItem", &C::onClickItem)
            .method("makeListButton", &C::makeListButton)
            .method("dropsUp", &C::dropsUp)
            .method("exceedsHeight", &C::exceedsHeight)
            .method("getPanelHeight", &C::getPanelHeight)
            .method("updateButtonPositions", &C::updateButtonPositions)
            .method("set_skipButtonUpdate", &C::set_skipButtonUpdate)
            .method("set_params",
                    [](C& c, std::optional<std::vector<Dynamic>> values) {
                        // No value is passed on as such and stays distinct from an empty list of
                        // parameters.
                        if (!values) return c.set_params(std::nullopt);
                        c.set_params(VxUIParams(values->begin(), values->end()));
                    })
            .staticMethod("makeStrIdLabelArray",
                          [](std::vector<String> strings, std::optional<Bool> useIndex) {
                              // Without the flag the strings serve as names, the same as passing
                              // false.
                              return C::makeStrIdLabelArray(strings, useIndex.value_or(false));
                          });
        addConstant(reg, "CLICK_EVENT", Dynamic(CLICK_EVENT));
        addParamsProperty<C>(reg);
        return reg;
    }();
    return r;
}

}  // namespace vexel
