#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "source/editor/VxUIDropDownHeader.h"
#include "source/editor/VxUIDropDownMenuDropDirection.h"
#include "vexel/addons/ui/StrNameLabel.h"
#include "vexel/addons/ui/VxUI9SliceSprite.h"
#include "vexel/addons/ui/VxUIButton.h"
#include "vexel/addons/ui/VxUIGroup.h"
#include "vexel/addons/ui/interfaces/IHasParams.h"
#include "vexel/addons/ui/interfaces/IVxUIClickable.h"

namespace game {

using platform::Bool;
using platform::Float;
using platform::String;

// The game's drop-down list: a header showing the selected label and, while open, a list
// of entry buttons under (or over) it that scrolls with the mouse wheel and the Up and Down
// keys. Picking an entry selects it, closes the list, calls the callback with its name and
// raises "click_dropdown". The list is open exactly while dropPanel is visible.
//
// The entry buttons are kept across setData, so a list refilled with as many entries makes
// no new button and no new bitmap.
class VxUIDropDownMenuCustom : public vexel::VxUIGroup,
                               public vexel::IVxUIClickable,
                               public vexel::IHasParams {
    VX_CLASS_NAME(VxUIDropDownMenuCustom, "VxUIDropDownMenuCustom");
    VX_PROPERTIES(VxUIDropDownMenuCustom)
public:
    using Callback = std::function<void(const String& name)>;
    using Items = std::vector<Ref<vexel::StrNameLabel>>;
    using Buttons = std::vector<Ref<vexel::VxUIButton>>;
    using Direction = VxUIDropDownMenuDropDirection;

    static inline const String CLICK_EVENT = "click_dropdown";

    // With entries, one button per entry and the first selected; else with buttons, those
    // (null ones left out) sized to the header; else an empty list. The control callback is
    // accepted and never called.
    explicit VxUIDropDownMenuCustom(Float x = 0, Float y = 0, const std::optional<Items>& data = std::nullopt,
                                    Callback callback = nullptr, Ref<VxUIDropDownHeader> header = nullptr,
                                    Ref<vexel::VxUI9SliceSprite> dropPanel = nullptr,
                                    const std::optional<Buttons>& buttonList = std::nullopt,
                                    std::function<void(Bool)> uiControlCallback = nullptr);
    ~VxUIDropDownMenuCustom() override;

    // Entry i labelled by string i and named by it, or by the decimal text of i.
    static Items makeStrIdLabelArray(const std::vector<String>& strings, Bool useIndexId = false);

    // [SECTION] Fields
    // Index of the first entry shown (0 .. list length - 1).
    Int currentScroll = 0;
    Bool canScroll = true;
    Ref<VxUIDropDownHeader> header;
    // One button per entry, in entry order; never holds null.
    Buttons list;
    Ref<vexel::VxUI9SliceSprite> dropPanel;
    Callback callback;

    // [SECTION] Entries and selection
    // Relabels and renames the buttons it has, adds hidden ones or destroys the surplus from
    // the end, then selects the first entry. Leaves currentScroll as it is.
    void setData(const std::optional<Items>& items);
    void selectSomething(const String& name, const String& label);
    const std::optional<String>& get_selectedId() const { return _selectedId; }
    const std::optional<String>& get_selectedLabel() const { return _selectedLabel; }
    String set_selectedId(const String& name);
    String set_selectedLabel(const String& label);
    void changeLabelById(const String& name, const String& label);
    void changeLabelByIndex(Int index, const String& label);
    Ref<vexel::VxUIButton> getBtnById(const String& name) const;
    Ref<vexel::VxUIButton> getBtnByIndex(Int index) const;

    // [SECTION] Opening and closing
    // Shows or hides the list from its first entry, and passes the focus request on.
    void showList(Bool open);
    Bool isOpen() const;
    void onDropdown();
    void onClickItem(Int index);
    Ref<vexel::VxUIButton> makeListButton(Int index, const String& label, const String& name);

    // [SECTION] Direction and layout
    Float getPanelHeight() const;
    Bool dropsUp() const;
    Bool exceedsHeight() const;
    // The panel under (or over) the header; entries before currentScroll out of sight, the
    // others one header height apart from the panel's top.
    void updateButtonPositions();
    Direction get_dropDirection() const { return _dropDirection; }
    Direction set_dropDirection(Direction value);

    Bool get_skipButtonUpdate() override { return _skipButtonUpdate; }
    Bool set_skipButtonUpdate(Bool value) override;
    const std::optional<vexel::VxUIParams>& get_params() override { return _params; }
    void set_params(std::optional<vexel::VxUIParams> value) override { _params = std::move(value); }

    // [SECTION] Overrides
    // While open: one scroll step per frame (wheel or Up before Down), and a press outside
    // closes the list. Entries outside the game area are inactive (not updated) while open and
    // become active again as they scroll into it.
    void update(Float elapsed) override;
    // Shows or hides the header; the list stays open or closed as it was.
    Bool set_visible(Bool value) override;
    void destroy() override;

private:
    Bool _skipButtonUpdate = false;
    std::optional<String> _selectedId;
    std::optional<String> _selectedLabel;
    std::optional<vexel::VxUIParams> _params;
    Direction _dropDirection = Direction::Down;
    std::vector<Bool> _visibleScratch;

    // While open: the entries inside the game area are active, the others not.
    void updateOnlyEntriesOnScreen();
    Float headerHeight() const;
    Float headerWidth() const;
    void setHeaderText(const String& label);
};

}  // namespace game
