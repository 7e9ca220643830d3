/*
 * Turns a list of ids and a list of labels into a column of check boxes that act as one choice.
 * Ids, labels, radios and enabled flags are parallel arrays joined by index, so _selected is a
 * position from which the id and label are looked up. New choices or pictures end in
 * _refreshRadios, which reuses the radios there are, makes the missing ones, measures the group
 * and has updateActives apply flags and styles. A click runs from the radio's callback through
 * onClick to the group's callback and then the VxUI event. The list must exist first, as
 * _refreshRadios does nothing without it.
 */
#include "vexel/addons/ui/VxUIRadioGroup.h"

#include "platform/core/Dynamic.h"
#include "vexel/addons/ui/U.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/VxUIByName.h"
#include "vexel/graphics/VxGraphic.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxValueProperties.h"

namespace vexel {

namespace {

// A picture argument as the asset the radios load: a sprite stands for its graphic's key.
VxGraphicAsset radioAsset(const VxUICheckBox::Picture& picture, const char* fallback) {
    // A sprite without a graphic, a graphic with neither key and a null asset all fall through to
    // the fallback at the end.
    if (const Ref<VxSprite>* sprite = std::get_if<Ref<VxSprite>>(&picture)) {
        if (*sprite && (*sprite)->get_graphic()) {
            const VxGraphic& g = *(*sprite)->get_graphic();
            // The graphic's key is tried before its assetsKey; VxUISprite::loadGraphic prefers
            // them the other way round.
            if (g.key) return VxGraphicAsset(*g.key);
            if (g.assetsKey) return VxGraphicAsset(*g.assetsKey);
        }
    } else if (const VxGraphicAsset* asset = std::get_if<VxGraphicAsset>(&picture)) {
        if (!asset->isNull()) return *asset;
    }
    return VxGraphicAsset(String(fallback));
}

}  // namespace

VxUIRadioGroup::VxUIRadioGroup(Float x_, Float y_, std::optional<std::vector<String>> ids,
                               std::optional<std::vector<String>> labels, Callback callback_, Float ySpace,
                               Int w, Int h, Int labelWidth, const String& moreString,
                               Ref<VxPoint> prevButtonOffset, Ref<VxPoint> nextButtonOffset,
                               Ref<VxSprite> prevButton, Ref<VxSprite> nextButton)
    : VxUIGroup() {
    // Set before updateRadios runs: makeRadio passes _label_width to the check box and
    // _refreshRadios steps down by _y_space.
    _y_space = ySpace;
    _width = w;
    _height = h;
    _label_width = labelWidth;
    callback = std::move(callback_);

    // Made and added before the choices are handed over, since _refreshRadios returns at once
    // while _list is null.
    _list = makeRef<VxUIList>(0, 0, std::nullopt, 0, 0, moreString, VxUIList::STACK_VERTICAL, 0,
                              std::move(prevButtonOffset), std::move(nextButtonOffset), std::move(prevButton),
                              std::move(nextButton));
    add(_list);

    // The first radios get the check box's own pictures; loadGraphics gives them the radio ones.
    updateRadios(ids ? std::move(*ids) : std::vector<String>(),
                 labels ? std::move(*labels) : std::vector<String>());
    loadGraphics();
    set_x(x_);
    set_y(y_);
}

VxUIRadioGroup::~VxUIRadioGroup() = default;

// [SECTION] Choices

std::optional<String> VxUIRadioGroup::entry(const std::vector<String>& values, Int index) {
    // The sign is tested before the cast, because -1 as a size_t would be a huge number. With
    // three values, 0 to 2 answer an entry, while -1 (nothing selected) and 3 answer none.
    if (index < 0 || size_t(index) >= values.size()) return std::nullopt;
    return values[size_t(index)];
}

// Radios are reused by position, so new ids take over the old boxes. With five radios and three
// new ids, all five are hidden first and _refreshRadios shows 0 to 2 again. Neither _selected nor
// the check marks change here, so a caller that wants another selection sets it afterwards.
void VxUIRadioGroup::updateRadios(std::vector<String> ids, std::vector<String> labels) {
    _ids = std::move(ids);
    _labels = std::move(labels);
    for (const Ref<VxUICheckBox>& radio : _list_radios)
        if (radio) radio->set_visible(false);
    _refreshRadios();
}

void VxUIRadioGroup::loadGraphics(const Picture& box, const Picture& dot) {
    // Stored as well as loaded, because makeRadio hands these assets to radios that are added
    // later.
    _box_asset = radioAsset(box, DEFAULT_BOX);
    _dot_asset = radioAsset(dot, DEFAULT_DOT);
    for (const Ref<VxUICheckBox>& radio : _list_radios) {
        if (!radio) continue;
        // The box picture is loaded as animated frames, the dot as one still picture.
        if (radio->box) radio->box->loadGraphic(_box_asset, true);
        if (radio->mark) radio->mark->loadGraphic(_dot_asset);
    }
    // Pictures of another size can change how large the radios are, and the group is measured from
    // them.
    _refreshRadios();
}

// While the assets are still null, empty pictures go to the check box. The id among the parameters
// is the one known at creation; onClick looks the id up in _ids instead, so a later updateId shows
// in the group's event.
Ref<VxUICheckBox> VxUIRadioGroup::makeRadio(const String& id, const String& label) {
    const Picture box = _box_asset.isNull() ? Picture{} : Picture{_box_asset};
    const Picture dot = _dot_asset.isNull() ? Picture{} : Picture{_dot_asset};
    Ref<VxUICheckBox> radio = makeRef<VxUICheckBox>(0, 0, box, dot, label, _label_width,
                                                    VxUIParams{VxUIValue(id), VxUIValue(false)});
    radio->broadcastToVxUI = false;
    // The radio is owned by the list, so it is held here by pointer, not by Ref.
    VxUICheckBox* self = radio.get();
    // The group is captured by raw pointer too. A Ref would close a cycle from the group to the
    // radio and back through the callback, and they would keep each other alive.
    radio->callback = [this, self] { _onCheckBoxEvent(self); };
    return radio;
}

// Walks the ids in order: a position that has a radio gets its text and place renewed, and a
// position past the last radio gets a new one. Radios beyond the last id are not visited, so they
// keep the visibility they had.
void VxUIRadioGroup::_refreshRadios() {
    if (!_list) return;
    Float px = x, py = y, maxX = 0, maxY = 0;
    // Holds back the list's own refresh while radios are added and moved one by one. It has to be
    // switched off again before leaving.
    _list->set_skipRefresh(true);
    for (size_t i = 0; i < _ids.size(); ++i) {
        const String& id = _ids[i];
        // A choice without a label shows its id in angle brackets. With the ids red and blue and
        // the single label Red, the second radio reads blue in brackets.
        const String label = i < _labels.size() ? _labels[i] : "<" + id + ">";
        Ref<VxUICheckBox> radio;
        if (i < _list_radios.size()) {
            radio = _list_radios[i];
            radio->set_visible(true);
            radio->set_text(label);
            // An existing first radio is the anchor: it stays where it is, and its position
            // replaces the group's as the start of the column.
            if (i == 0) {
                px = radio->x;
                py = radio->y;
            } else {
                radio->set_x(num::toInt(px));
                radio->set_y(num::toInt(py));
            }
        } else {
            radio = makeRadio(id, label);
            _list->add(radio);
            radio->set_x(num::toInt(px));
            radio->set_y(num::toInt(py));
            radio->set_text(label);
            // The first radio is the model for later ones, which copy its button style, size and
            // text offset so that the column looks uniform. The new radio joins _list_radios only
            // after this block, so the first one does not copy from itself.
            if (!_list_radios.empty()) {
                VxUICheckBox& first = *_list_radios.front();
                if (radio->button && first.button) {
                    radio->button->copyStyle(*first.button);
                    // Taken from the first radio's label unless a style is already set. With it,
                    // updateActives can give a radio its normal look back after the inactive style
                    // was applied.
                    if (!_activeStyle) {
                        _activeStyle = makeActiveStyle();
                        updateActives();
                    }
                    radio->button->set_width(first.button->width);
                    radio->button->set_height(first.button->height);
                }
                radio->set_textX(first.get_textX());
                radio->set_textY(first.get_textY());
            }
            _list_radios.push_back(radio);
            // One flag is added per new radio, which keeps both arrays the same length;
            // updateActives would read a missing flag as disabled.
            _list_active.push_back(true);
        }
        // Measured from the world's origin, as the group's own position is where px starts.
        const Float rw = radio->get_width(), rh = radio->get_height();
        // With the group at 0, 0, three new radios of 100 by 20 and a step of 25, the tops are 0,
        // 25 and 50, so maxX ends at 100 and maxY at 70.
        if (rw + px > maxX) maxX = px + rw;
        if (rh + py > maxY) maxY = py + rh;
        py += _y_space;
    }
    if (!fixedSize) {
        // The margin makes that example 105 by 75. The list is only ever enlarged here, while the
        // group takes the measured size even when it is smaller than before.
        maxX += 5;
        maxY += 5;
        if (maxX > _list->get_width()) _list->set_width(maxX);
        if (maxY > _list->get_height()) _list->set_height(maxY);
        set_width(maxX);
        set_height(maxY);
    }
    _list->set_skipRefresh(false);
    // With fixedSize no size was set above, so the list is told to arrange the radios in its
    // viewport, once refreshing is allowed again.
    if (fixedSize) _list->refreshList();
    // Comes last so that radios made in this pass get their flag and style as well.
    updateActives();
}

// The index is checked against the radios, not the labels, so a choice that came without a label
// can be given one. With one label and index 2, _labels grows to three entries and entry 1 is left
// blank.
Bool VxUIRadioGroup::updateLabel(Int index, const String& label) {
    if (index < 0 || size_t(index) >= _list_radios.size()) return false;
    if (size_t(index) >= _labels.size()) _labels.resize(size_t(index) + 1);
    _labels[size_t(index)] = label;
    VxUICheckBox& radio = *_list_radios[size_t(index)];
    if (radio.button) radio.button->set_width(_label_width);
    radio.set_text(label);
    return true;
}

// Only the stored id changes: a radio that shows its id for want of a label keeps the old text
// until the next _refreshRadios. An index past the end lengthens _ids, and that refresh then shows
// the radios up to the new length.
Bool VxUIRadioGroup::updateId(Int index, const String& id) {
    if (index < 0 || size_t(index) >= _list_radios.size()) return false;
    if (size_t(index) >= _ids.size()) _ids.resize(size_t(index) + 1);
    _ids[size_t(index)] = id;
    return true;
}

std::optional<String> VxUIRadioGroup::getId(Int index) const { return entry(_ids, index); }

std::optional<String> VxUIRadioGroup::getLabel(Int index) const { return entry(_labels, index); }

Bool VxUIRadioGroup::getIsVisible(Int index) const {
    if (index < 0 || size_t(index) >= _list_radios.size()) return false;
    return _list_radios[size_t(index)]->visible;
}

void VxUIRadioGroup::show(Bool visible_) {
    if (!_list || !_list->get_sprites()) return;
    for (const Ref<VxSprite>& member : *_list->get_sprites())
        if (member) member->set_visible(visible_);
}

void VxUIRadioGroup::setRadioActive(Int index, Bool active_) {
    // An index out of range changes no flag, but the flags and styles are still applied again.
    if (index >= 0 && size_t(index) < _list_active.size()) _list_active[size_t(index)] = active_;
    updateActives();
}

// Covers hidden radios too. Where the matching style is null, only the active flag is set and the
// radio keeps the look it had.
void VxUIRadioGroup::updateActives() {
    for (size_t i = 0; i < _list_radios.size(); ++i) {
        VxUICheckBox& radio = *_list_radios[i];
        const Bool on = i < _list_active.size() && _list_active[i];
        radio.set_active(on);
        if (!on && _inactiveStyle) _inactiveStyle->applyToCheck(radio);
        if (on && _activeStyle) _activeStyle->applyToCheck(radio);
    }
}

// Describes the first label as it is at the time of the call. A null answer leaves _activeStyle
// unset in _refreshRadios, so the next radio added there tries again.
Ref<CheckStyle> VxUIRadioGroup::makeActiveStyle() const {
    if (_list_radios.empty()) return nullptr;
    const Ref<VxUIText> label = _list_radios.front()->getLabel();
    if (!label) return nullptr;
    return makeRef<CheckStyle>(
        VxColor(0xFFFFFFu), FontDef::copyFromVxText(*label), label->get_alignment(), label->color,
        makeRef<BorderDef>(label->borderStyle, label->borderColor, label->borderSize, label->borderQuality));
}

Ref<VxPoint> VxUIRadioGroup::setLineScroll(Int line, std::optional<Float> lines) {
    if (!_list) return VxPoint::get(0, 0);
    _list->set_scrollIndex(line);
    // Four lines at a step of 25 give 4 * 25 + 1 = 101. With fixedSize, set_height passes this on
    // to the list, so the amounts are read only afterwards.
    if (lines && _list->get_stacking() == VxUIList::STACK_VERTICAL) set_height(*lines * _y_space + 1);
    return VxPoint::get(_list->amountPrevious, _list->amountNext);
}

// False means the group is not clickable and did nothing. A box that is not one of the radios
// leaves them all unchecked and _selected as it was. Without doCallback the selection changes
// silently.
Bool VxUIRadioGroup::onClick(VxUICheckBox* checkBox, Bool doCallback) {
    if (!_clickable) return false;
    // Keeps the group alive to the end of the method: the callback may drop the last other
    // reference, and members are still read after it.
    Ref<VxUIRadioGroup> self(this);
    // The clicked box flipped itself before calling back; this settles every box.
    for (size_t i = 0; i < _list_radios.size(); ++i) {
        VxUICheckBox& radio = *_list_radios[i];
        radio.set_checked(false);
        if (&radio == checkBox) {
            _selected = Int(i);
            radio.set_checked(true);
        }
    }
    if (!doCallback) return true;
    // Looked up before the callback, so the event carries the clicked choice's id even if the
    // callback selects another one.
    const std::optional<String> id = get_selectedId();
    // For a radio without an id the callback gets an empty string, while the event gets an empty
    // VxUIValue.
    if (callback) callback(id.value_or(String()));
    if (broadcastToVxUI) VxUI::event(CLICK_EVENT, this, id ? VxUIValue(*id) : VxUIValue(), _params);
    return true;
}

// [SECTION] Properties

Bool VxUIRadioGroup::set_clickable(Bool value) {
    // onClick tests this flag as well, so direct calls to it are refused while it is off.
    _clickable = value;
    for (const Ref<VxUICheckBox>& radio : _list_radios) radio->set_active(value);
    return value;
}

std::optional<String> VxUIRadioGroup::get_selectedId() const { return entry(_ids, _selected); }

std::optional<String> VxUIRadioGroup::get_selectedLabel() const { return entry(_labels, _selected); }

Int VxUIRadioGroup::set_selectedIndex(Int value) {
    // The range is that of the radios, hidden ones included. With three radios, the value 3
    // unchecks them all, and -1 is stored and returned.
    _selected = value;
    for (const Ref<VxUICheckBox>& radio : _list_radios) radio->set_checked(false);
    if (value >= 0 && size_t(value) < _list_radios.size()) {
        _list_radios[size_t(value)]->set_checked(true);
        return value;
    }
    _selected = -1;
    return -1;
}

std::optional<String> VxUIRadioGroup::set_selectedId(const std::optional<String>& id) {
    // Starting from -1 means that an unknown id leaves nothing selected and answers none. With the
    // ids a, b and c, passing b selects position 1. Neither the callback nor the event is raised.
    _selected = -1;
    for (size_t i = 0; i < _list_radios.size(); ++i) {
        _list_radios[i]->set_checked(false);
        if (entry(_ids, Int(i)) == id) {
            _selected = Int(i);
            _list_radios[i]->set_checked(true);
        }
    }
    return entry(_ids, _selected);
}

// Works like set_selectedId but compares with _labels, so a choice shown by its bracketed id is
// not found by that text.
std::optional<String> VxUIRadioGroup::set_selectedLabel(const std::optional<String>& label) {
    _selected = -1;
    for (size_t i = 0; i < _list_radios.size(); ++i) {
        _list_radios[i]->set_checked(false);
        if (entry(_labels, Int(i)) == label) {
            _selected = Int(i);
            _list_radios[i]->set_checked(true);
        }
    }
    return entry(_labels, _selected);
}

const Ref<CheckStyle>& VxUIRadioGroup::set_activeStyle(Ref<CheckStyle> style) {
    // After null the radios keep their look, and a radio added later can bring a new style made
    // from the first label.
    _activeStyle = std::move(style);
    updateActives();
    return _activeStyle;
}

const Ref<CheckStyle>& VxUIRadioGroup::set_inactiveStyle(Ref<CheckStyle> style) {
    _inactiveStyle = std::move(style);
    updateActives();
    return _inactiveStyle;
}

Bool VxUIRadioGroup::set_skipButtonUpdate(Bool value) {
    _skipButtonUpdate = value;
    for (const Ref<VxUICheckBox>& radio : _list_radios) radio->set_skipButtonUpdate(value);
    return value;
}

// [SECTION] Overrides

Float VxUIRadioGroup::set_width(Float value) {
    VxUIGroup::set_width(value);
    // Without fixedSize the list is left alone here, because _refreshRadios sizes it separately.
    if (fixedSize && _list) _list->set_width(value);
    return value;
}

Float VxUIRadioGroup::set_height(Float value) {
    VxUIGroup::set_height(value);
    if (fixedSize && _list) _list->set_height(value);
    return value;
}

void VxUIRadioGroup::destroy() {
    U::clearArray(_list_radios);
    _list_active.clear();
    // Makes later calls to _refreshRadios, show and setLineScroll return early. The list was also
    // added to the group as a member, so the base class's destroy runs last.
    _list = nullptr;
    _ids.clear();
    _labels.clear();
    // Releases whatever the callback captured, which might otherwise be kept alive by this group.
    callback = nullptr;
    VxUIGroup::destroy();
}

// [SECTION] Members by name

const VxPropertyRegistry& VxUIRadioGroup::staticProperties() {
    // Built once, on the first call, and shared from then on. The parent's registry is passed in,
    // so inherited members are not repeated.
    static const VxPropertyRegistry r = [] {
        using C = VxUIRadioGroup;
        auto assetId = [](const VxGraphicAsset& a) -> std::optional<String> {
            if (const String* id = a.assetId()) return *id;
            return std::nullopt;
        };
        VxPropertyRegistry reg(vxClassName, &VxUIGroup::staticProperties(), &vxToParent<C, VxUIGroup>);
        VxPropertyRegistry::Builder<C>(reg)
            .prop("clickable", &C::get_clickable, &C::set_clickable)
            .prop("selectedId", &C::get_selectedId,
                  [](C& c, std::optional<String> v) { c.set_selectedId(v); })
            .prop("selectedLabel", &C::get_selectedLabel,
                  [](C& c, std::optional<String> v) { c.set_selectedLabel(v); })
            .prop("selectedIndex", &C::get_selectedIndex, &C::set_selectedIndex)
            .object<CheckStyle>(
                "activeStyle", [](C& c) { return c.get_activeStyle().get(); },
                [](C& c, CheckStyle* s) { c.set_activeStyle(Ref<CheckStyle>(s)); })
            .object<CheckStyle>(
                "inactiveStyle", [](C& c) { return c.get_inactiveStyle().get(); },
                [](C& c, CheckStyle* s) { c.set_inactiveStyle(Ref<CheckStyle>(s)); })
            .readOnly("numRadios", &C::get_numRadios)
            .prop("skipButtonUpdate", &C::get_skipButtonUpdate, &C::set_skipButtonUpdate)
            .field("fixedSize", &C::fixedSize)
            .readOnlyList("_list_active",
                          [](C& c) {
                              // The flags are copied into a fresh list, so a reader cannot change
                              // the group through it.
                              std::vector<Dynamic> out;
                              for (Bool b : c._list_active) out.emplace_back(b);
                              return out;
                          })
            .object<VxUIList>("_list", [](C& c) { return c._list.get(); })
            .readOnly("_box_asset", [assetId](C& c) { return assetId(c._box_asset); })
            .readOnly("_dot_asset", [assetId](C& c) { return assetId(c._dot_asset); })
            .readOnlyList("_labels", [](C& c) -> const std::vector<String>& { return c._labels; })
            .readOnlyList("_ids", [](C& c) -> const std::vector<String>& { return c._ids; })
            .field("_label_width", &C::_label_width)
            .field("_width", &C::_width)
            .field("_height", &C::_height)
            .field("_y_space", &C::_y_space)
            .readOnly("_selected", &C::get_selectedIndex)
            .readOnly("_clickable", &C::get_clickable)
            .readOnlyList("_list_radios",
                          [](C& c) -> const std::vector<Ref<VxUICheckBox>>& { return c._list_radios; })
            .method("updateRadios",
                    [](C& c, std::vector<String> ids, std::vector<String> labels) {
                        c.updateRadios(std::move(ids), std::move(labels));
                    })
            .method("loadGraphics",
                    [](C& c, std::optional<String> box, std::optional<String> dot) {
                        // None becomes an empty picture, for which radioAsset picks the default.
                        c.loadGraphics(box ? Picture{VxGraphicAsset(*box)} : Picture{},
                                       dot ? Picture{VxGraphicAsset(*dot)} : Picture{});
                    })
            .method("_refreshRadios", &C::_refreshRadios)
            .method("updateLabel", &C::updateLabel)
            .method("updateId", &C::updateId)
            .method("getId", &C::getId)
            .method("getLabel", &C::getLabel)
            .method("getIsVisible", &C::getIsVisible)
            .method("getRadios", [](C& c) { return c.getRadios(); })
            .method("show", &C::show)
            .method("setRadioActive", &C::setRadioActive)
            .method("updateActives", &C::updateActives)
            .method("makeActiveStyle", [](C& c) { return c.makeActiveStyle(); })
            .method("setLineScroll",
                    [](C& c, Int line, std::optional<Float> lines) { return c.setLineScroll(line, lines); })
            .method("set_clickable", &C::set_clickable)
            .method("set_selectedIndex", &C::set_selectedIndex)
            .method("set_selectedId", [](C& c, std::optional<String> v) { return c.set_selectedId(v); })
            .method("set_selectedLabel", [](C& c, std::optional<String> v) { return c.set_selectedLabel(v); })
            .method("set_skipButtonUpdate", &C::set_skipButtonUpdate)
            .method("set_params",
                    [](C& c, std::optional<std::vector<Dynamic>> values) {
                        // None clears the parameters; a list, even an empty one, replaces them.
                        if (!values) return c.set_params(std::nullopt);
                        c.set_params(VxUIParams(values->begin(), values->end()));
                    })
            .method("_onClick",
                    [](C& c, VxUICheckBox* box, Bool doCallback) { return c.onClick(box, doCallback); })
            .method("destroy", &C::destroy);
        addConstant(reg, "CLICK_EVENT", Dynamic(CLICK_EVENT));
        addParamsProperty<C>(reg);
        return reg;
    }();
    return r;
}

}  // namespace vexel
