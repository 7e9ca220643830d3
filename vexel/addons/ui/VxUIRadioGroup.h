#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "vexel/addons/ui/CheckStyle.h"
#include "vexel/addons/ui/VxUICheckBox.h"
#include "vexel/addons/ui/VxUIGroup.h"
#include "vexel/addons/ui/VxUIList.h"
#include "vexel/addons/ui/interfaces/IHasParams.h"
#include "vexel/addons/ui/interfaces/IVxUIClickable.h"

namespace vexel {

// One choice among several: each choice has an id (what the program works with) and a label
// (what the player reads), and is shown as a check box with the radio pictures, stacked in a
// scrolling list. A click selects that choice and deselects the others, calls the callback
// with its id and raises "click_radio_group" with the id. The radios themselves are
// silenced: the group sends the only event.
//
// Radios are only ever added: fewer ids hide the surplus, which stays in the list.
class VxUIRadioGroup : public VxUIGroup, public IVxUIClickable, public IHasParams {
    VX_CLASS_NAME(VxUIRadioGroup, "vexel.addons.ui.VxUIRadioGroup");
    VX_PROPERTIES(VxUIRadioGroup)
public:
    // Receives the selected id.
    using Callback = std::function<void(const String& id)>;
    using Picture = VxUICheckBox::Picture;

    static inline const String CLICK_EVENT = "click_radio_group";
    static constexpr const char* DEFAULT_BOX = "vexel/vexel-ui/img/radio.png";
    static constexpr const char* DEFAULT_DOT = "vexel/vexel-ui/img/radio_dot.png";

    explicit VxUIRadioGroup(Float x = 0, Float y = 0, std::optional<std::vector<String>> ids = std::nullopt,
                            std::optional<std::vector<String>> labels = std::nullopt,
                            Callback callback = nullptr, Float ySpace = 25, Int width = 100, Int height = 20,
                            Int labelWidth = 100, const String& moreString = VxUIList::DEFAULT_MORE_STRING,
                            Ref<VxPoint> prevButtonOffset = nullptr, Ref<VxPoint> nextButtonOffset = nullptr,
                            Ref<VxSprite> prevButton = nullptr, Ref<VxSprite> nextButton = nullptr);
    ~VxUIRadioGroup() override;

    // [SECTION] Fields
    Callback callback;
    // The size given through the width and height setters is the list's viewport, and the
    // list scrolls; otherwise the group grows to show every choice.
    Bool fixedSize = false;

private:
    // Per radio: enabled or not.
    std::vector<Bool> _list_active;

public:
    // Holds the radios; a member of the group.
    const Ref<VxUIList>& get_list() const { return _list; }
    // The radio pictures; none until loadGraphics.
    const VxGraphicAsset& get_box_asset() const { return _box_asset; }
    const std::vector<String>& get_labels() const { return _labels; }
    const std::vector<String>& get_ids() const { return _ids; }
    Int get_label_width() const { return _label_width; }
    // The size given for each radio.
    Int get_radioWidth() const { return _width; }
    Int get_radioHeight() const { return _height; }
    // The vertical step between radios when the group lays them out.
    Float get_y_space() const { return _y_space; }

private:
    Ref<VxUIList> _list;
    VxGraphicAsset _box_asset;
    VxGraphicAsset _dot_asset;
    std::vector<String> _labels;
    std::vector<String> _ids;
    Int _label_width = 100;
    // Kept for readers only.
    Int _width = 100;
    Int _height = 20;
    Float _y_space = 25;
    std::vector<Ref<VxUICheckBox>> _list_radios;

public:
    // [SECTION] Choices
    // Hides every radio, then builds what is missing and places the ids' radios.
    void updateRadios(std::vector<String> ids, std::vector<String> labels);
    // The pictures (none: the radio defaults; a sprite stands for its graphic's key) on
    // every radio, then the radios placed again.
    void loadGraphics(const Picture& box = {}, const Picture& dot = {});
    void _refreshRadios();
    // False for an index outside the radios.
    Bool updateLabel(Int index, const String& label);
    Bool updateId(Int index, const String& id);
    // None outside the arrays.
    std::optional<String> getId(Int index) const;
    std::optional<String> getLabel(Int index) const;
    Bool getIsVisible(Int index) const;
    // The radios themselves, not a copy.
    std::vector<Ref<VxUICheckBox>>& getRadios() { return _list_radios; }
    // Every member of the list (the arrow buttons while shown) shown or hidden.
    void show(Bool visible);
    void setRadioActive(Int index, Bool active);
    void updateActives();
    // From the first radio's label; null without radios.
    Ref<CheckStyle> makeActiveStyle() const;
    // Scrolls the list to a line; with lines, a vertical list's group height is set to fit
    // that many. The answer (previous, next) comes from the point pool.
    Ref<VxPoint> setLineScroll(Int line, std::optional<Float> lines = std::nullopt);
    Bool onClick(VxUICheckBox* checkBox, Bool doCallback);
    void _onCheckBoxEvent(VxUICheckBox* checkBox) { onClick(checkBox, true); }

    // [SECTION] Properties
    Bool get_clickable() const { return _clickable; }
    Bool set_clickable(Bool value);
    // None while nothing is selected or past the arrays' ends.
    std::optional<String> get_selectedId() const;
    std::optional<String> set_selectedId(const std::optional<String>& id);
    std::optional<String> get_selectedLabel() const;
    std::optional<String> set_selectedLabel(const std::optional<String>& label);
    // 0 while no radio has been selected; -1 once a selection fails.
    Int get_selectedIndex() const { return _selected; }
    // Checks that radio only; no callback, no event.
    Int set_selectedIndex(Int value);
    const Ref<CheckStyle>& get_activeStyle() const { return _activeStyle; }
    const Ref<CheckStyle>& set_activeStyle(Ref<CheckStyle> style);
    const Ref<CheckStyle>& get_inactiveStyle() const { return _inactiveStyle; }
    const Ref<CheckStyle>& set_inactiveStyle(Ref<CheckStyle> style);
    Int get_numRadios() const { return Int(_list_radios.size()); }

    Bool get_skipButtonUpdate() override { return _skipButtonUpdate; }
    Bool set_skipButtonUpdate(Bool value) override;
    const std::optional<VxUIParams>& get_params() override { return _params; }
    void set_params(std::optional<VxUIParams> value) override { _params = std::move(value); }

    // [SECTION] Overrides
    // With fixedSize the value also becomes the list's viewport.
    Float set_width(Float value) override;
    Float set_height(Float value) override;
    void destroy() override;

private:
    Bool _clickable = true;
    Int _selected = 0;
    Bool _skipButtonUpdate = false;
    Ref<CheckStyle> _activeStyle;
    Ref<CheckStyle> _inactiveStyle;
    std::optional<VxUIParams> _params;

    Ref<VxUICheckBox> makeRadio(const String& id, const String& label);
    static std::optional<String> entry(const std::vector<String>& values, Int index);
};

}  // namespace vexel
