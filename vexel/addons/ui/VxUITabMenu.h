#pragma once

#include <optional>
#include <vector>

#include "vexel/addons/ui/StrNameLabel.h"
#include "vexel/addons/ui/VxUIGroup.h"
#include "vexel/addons/ui/interfaces/IEventGetter.h"
#include "vexel/addons/ui/interfaces/IResizable.h"
#include "vexel/addons/ui/interfaces/IVxUIClickable.h"
#include "vexel/math/VxPoint.h"

namespace vexel {

// A tabbed panel: a row of toggle buttons (the tabs, ordered by name) over a back panel, and
// one widget group per tab, named like it, of which only the selected tab's is shown and
// active. Clicking a tab selects it and raises "tab_menu_click" with its name; the tabs keep
// raising their own button events too. The selected tab is drawn in front of the panel, the
// others behind it, and the groups above both.
//
// A tab is a widget button (a text or sprite button) identified by its name.
class VxUITabMenu : public VxUIGroup, public IVxUIClickable, public IResizable, public IEventGetter {
    VX_CLASS_NAME(VxUITabMenu, "vexel.addons.ui.VxUITabMenu");
    VX_PROPERTIES(VxUITabMenu)
public:
    static inline const String CLICK_EVENT = "tab_menu_click";
    static inline const String STACK_FRONT = "front";
    static inline const String STACK_BACK = "back";

    // Without a back panel a flat chrome panel of 200 by 200 is made; without tabs one tab is
    // made per name-label record.
    explicit VxUITabMenu(Ref<VxSprite> back = nullptr,
                         const std::optional<std::vector<Ref<VxSprite>>>& tabs = std::nullopt,
                         const std::optional<std::vector<Ref<StrNameLabel>>>& tabNamesLabels = std::nullopt,
                         Ref<VxPoint> tabOffset = nullptr, Bool stretchTabs = false,
                         std::optional<Float> tabSpacing = std::nullopt,
                         std::optional<std::vector<String>> tabStacking = std::nullopt);
    ~VxUITabMenu() override;

    // [SECTION] Fields
    const std::vector<Ref<VxSprite>>& get_tabs() const { return _tabs; }
    const std::vector<Ref<VxUIGroup>>& get_tab_groups() const { return _tab_groups; }
    // Tabs share the back panel's width evenly.
    Bool get_stretch_tabs() const { return _stretch_tabs; }
    // The gap between tabs that are not stretched.
    const std::optional<Float>& get_tab_spacing() const { return _tab_spacing; }
    // Stored only.
    const std::vector<String>& get_tab_stacking() const { return _tab_stacking; }
    // Added to every tab's position; owned.
    const Ref<VxPoint>& get_tab_offset() const { return _tab_offset; }

private:
    Ref<VxSprite> _back;
    std::vector<Ref<VxSprite>> _tabs;
    std::vector<Ref<VxUIGroup>> _tab_groups;
    Bool _stretch_tabs = false;
    std::optional<Float> _tab_spacing;
    std::vector<String> _tab_stacking;
    Ref<VxPoint> _tab_offset;

public:
    // [SECTION] Tabs and groups
    Int get_numTabs() const { return Int(_tabs.size()); }
    Int get_selected_tab() const { return _selected_tab; }
    // Selects by index; an index outside the tabs deselects every tab.
    Int set_selected_tab(Int index);
    const String& get_selected_tab_id() const { return _selected_tab_id; }
    const String& set_selected_tab_id(const String& name);
    // The first with that name; else, with an index inside the list, the one there; else null.
    Ref<VxSprite> getTab(const String& name, std::optional<Int> index = std::nullopt) const;
    Ref<VxUIGroup> getTabGroup(const String& name, std::optional<Int> index = std::nullopt) const;
    const Ref<VxSprite>& getBack() const { return _back; }
    Ref<VxSprite> getFirstTab() const { return _tabs.empty() ? nullptr : _tabs.front(); }
    // Takes the old panel's size (when resizable), place and slot; the old panel is destroyed.
    void replaceBack(const Ref<VxSprite>& back);
    // Joins the menu with its top at the back panel's top; shown only while its tab is selected.
    void addGroup(const Ref<VxUIGroup>& group);
    void showTabId(const String& name);
    void showTabInt(Int index);
    // Drawing order: unselected tabs, back panel, selected tab, then the groups.
    void stackTabs();
    // Orders the tabs by name and places them along the top of the back panel; w (none or -1:
    // the panel's width) is what stretched tabs share.
    void distributeTabs(std::optional<Float> w = std::nullopt);
    // -1 when a's name comes first by character codes, 1 when after, and -1 for equal names
    // too. distributeTabs orders by a strict comparison instead.
    static Int sortTabs(const VxSprite& a, const VxSprite& b);
    void _onTabEvent(const String& name);
    void _showOnlyGroup(const String& name);

    // [SECTION] Interfaces
    void getEvent(std::string_view name, IVxUIWidget* sender, const VxUIValue& data,
                  const VxUIParams* params) override;
    VxUIValue getRequest(std::string_view name, IVxUIWidget* sender, const VxUIValue& data,
                         const VxUIParams* params) override;
    Bool get_skipButtonUpdate() override { return _skipButtonUpdate; }
    Bool set_skipButtonUpdate(Bool value) override;
    // The tabs spread over w, and a resizable back panel made w by h less the tabs' height.
    void resize(Float w, Float h) override;

    // [SECTION] Overrides
    // The back panel's width.
    Float get_width() override;
    // Tabs and panel together.
    Float get_height() override;
    Float set_width(Float value) override { return VxUIGroup::set_width(value); }
    Float set_height(Float value) override { return VxUIGroup::set_height(value); }
    void destroy() override;

private:
    Bool _skipButtonUpdate = false;
    String _selected_tab_id;
    Int _selected_tab = -1;
    std::vector<Ref<VxSprite>> _stackScratch;

    Ref<VxSprite> makeTab(const StrNameLabel& record);
};

}  // namespace vexel
