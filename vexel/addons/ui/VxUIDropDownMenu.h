#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "vexel/addons/ui/StrNameLabel.h"
#include "vexel/addons/ui/VxUI9SliceSprite.h"
#include "vexel/addons/ui/VxUIButton.h"
#include "vexel/addons/ui/VxUIGroup.h"
#include "vexel/addons/ui/VxUISpriteButton.h"
#include "vexel/addons/ui/VxUIText.h"
#include "vexel/addons/ui/interfaces/IHasParams.h"
#include "vexel/addons/ui/interfaces/IVxUIClickable.h"

namespace vexel {

// Where a drop-down's list opens.
enum class VxUIDropDownMenuDropDirection : Int { Automatic = 0, Down = 1, Up = 2 };

// "Automatic", "Down" or "Up"; none for any other name.
std::optional<VxUIDropDownMenuDropDirection> dropDirectionByName(std::string_view name);

// The closed face of a drop-down: a panel, the shown label and the arrow button, whose
// hit area spans the whole header.
class VxUIDropDownHeader : public VxUIGroup {
    VX_CLASS_NAME(VxUIDropDownHeader, "vexel.addons.ui.VxUIDropDownHeader");
    VX_PROPERTIES(VxUIDropDownHeader)
public:
    explicit VxUIDropDownHeader(Int width = 120, Ref<VxSprite> background = nullptr,
                                Ref<VxUIText> text = nullptr, Ref<VxUISpriteButton> button = nullptr);
    ~VxUIDropDownHeader() override;

    Ref<VxSprite> background;
    Ref<VxUIText> text;
    Ref<VxUISpriteButton> button;

    void destroy() override;
};

// A selector of one item among name-label pairs: the header shows the chosen label; its
// button opens a list of item buttons below or above it. Choosing an item selects it,
// closes the list, calls the callback with its name and raises "click_dropdown".
class VxUIDropDownMenu : public VxUIGroup, public IVxUIClickable, public IHasParams {
    VX_CLASS_NAME(VxUIDropDownMenu, "vexel.addons.ui.VxUIDropDownMenu");
    VX_PROPERTIES(VxUIDropDownMenu)
public:
    using Callback = std::function<void(const String& name)>;
    using Items = std::vector<Ref<StrNameLabel>>;
    using Direction = VxUIDropDownMenuDropDirection;

    static inline const String CLICK_EVENT = "click_dropdown";

    explicit VxUIDropDownMenu(Float x = 0, Float y = 0, const std::optional<Items>& data = std::nullopt,
                              Callback callback = nullptr, Ref<VxUIDropDownHeader> header = nullptr,
                              Ref<VxUI9SliceSprite> dropPanel = nullptr,
                              const std::optional<std::vector<Ref<VxUIButton>>>& buttonList = std::nullopt);
    ~VxUIDropDownMenu() override;

    // One item per string, labelled by it and named by it (or by its index as text).
    static Items makeStrIdLabelArray(const std::vector<String>& strings, Bool useIndexId = false);

    // [SECTION] Fields
    Ref<VxUIDropDownHeader> header;
    std::vector<Ref<VxUIButton>> list;
    Ref<VxUI9SliceSprite> dropPanel;
    Callback callback;

    // [SECTION] Items and selection
    // Reuses, adds or removes item buttons; selects the first item (none: the selection stays).
    void setData(const std::optional<Items>& items);
    void selectSomething(const String& name, const String& label);
    const std::optional<String>& get_selectedId() const { return _selectedId; }
    const std::optional<String>& get_selectedLabel() const { return _selectedLabel; }
    String set_selectedId(const String& name);
    String set_selectedLabel(const String& label);
    void changeLabelByIndex(Int index, const String& label);
    void changeLabelById(const String& name, const String& label);
    Ref<VxUIButton> getBtnByIndex(Int index) const;
    Ref<VxUIButton> getBtnById(const String& name) const;

    // [SECTION] Opening and closing
    // The list open or closed; asks the screen for the focus while it is open.
    void showList(Bool open);
    Bool isOpen() const { return dropPanel && dropPanel->visible; }
    void onDropdown();
    void onClickItem(Int index);
    Ref<VxUIButton> makeListButton(Int index, const String& label, const String& name);

    // [SECTION] Direction and layout
    Bool dropsUp() const;
    Bool exceedsHeight() const;
    Float getPanelHeight() const;
    void updateButtonPositions();
    Direction get_dropDirection() const { return _dropDirection; }
    Direction set_dropDirection(Direction value);

    Bool get_skipButtonUpdate() override { return _skipButtonUpdate; }
    Bool set_skipButtonUpdate(Bool value) override;
    const std::optional<VxUIParams>& get_params() override { return _params; }
    void set_params(std::optional<VxUIParams> value) override { _params = std::move(value); }

    // [SECTION] Overrides
    void update(Float elapsed) override;
    // Shows or hides the header; the list stays open or closed as it was.
    Bool set_visible(Bool value) override;
    void destroy() override;

private:
    Bool _skipButtonUpdate = false;
    std::optional<String> _selectedId;
    std::optional<String> _selectedLabel;
    std::optional<VxUIParams> _params;
    Direction _dropDirection = Direction::Automatic;
    std::vector<Bool> _visibleScratch;

    Float headerHeight() const;
    Float headerWidth() const;
    void setHeaderText(const String& label);
};

}  // namespace vexel
