/*
 * Lays out the tab row and panel of a tabbed menu and switches between the groups that belong to
 * the tabs. Tabs and groups are linked by name alone: a tab's onUp callback enters _onTabEvent,
 * which has showTabId toggle the buttons, show the group of the same name and restack the drawing
 * order, and then raises the click event. Selection by index is turned into a name first and takes
 * the same path. distributeTabs sorts _tabs, so an index means a place in the sorted row, not in
 * the list given to the constructor.
 */
#include "vexel/addons/ui/VxUITabMenu.h"

#include <algorithm>

#include "platform/core/Dynamic.h"
#include "vexel/addons/ui/U.h"
#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/VxUI9SliceSprite.h"
#include "vexel/addons/ui/VxUIAssets.h"
#include "vexel/addons/ui/VxUIButton.h"
#include "vexel/addons/ui/VxUIByName.h"
#include "vexel/addons/ui/VxUISpriteButton.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

namespace {

// The result refers to the widget's own name, or to one static empty string for a sprite that is
// no widget, so it never points at a temporary. The const_cast is needed because get_name is not a
// const method.
const String& tabName(const VxSprite* tab) {
    static const String none;
    if (auto* widget = dynamic_cast<IVxUIWidget*>(const_cast<VxSprite*>(tab))) return widget->get_name();
    return none;
}

// Runs f on the typed button a tab is (text or sprite label); false for anything else.
template <class F>
bool withTypedButton(VxSprite* tab, F&& f) {
    // The two button kinds are separate template types, so each needs its own cast, and f has to
    // accept either, as a generic lambda does.
    if (auto* text = dynamic_cast<VxUITypedButton<VxUIText>*>(tab)) {
        f(*text);
        return true;
    }
    if (auto* sprite = dynamic_cast<VxUITypedButton<VxSprite>*>(tab)) {
        f(*sprite);
        return true;
    }
    return false;
}

void resizeSprite(VxSprite* sprite, Float w, Float h) {
    // A sprite that is not resizable keeps its size, though distributeTabs still advances by the
    // computed share.
    if (auto* resizable = dynamic_cast<IResizable*>(sprite)) resizable->resize(w, h);
}

}  // namespace

VxUITabMenu::VxUITabMenu(Ref<VxSprite> back, const std::optional<std::vector<Ref<VxSprite>>>& tabs,
                         const std::optional<std::vector<Ref<StrNameLabel>>>& tabNamesLabels,
                         Ref<VxPoint> tabOffset, Bool stretchTabs, std::optional<Float> tabSpacing,
                         std::optional<std::vector<String>> tabStacking)
    : VxUIGroup(0, 0) {
    if (!back)
        back = makeRef<VxUI9SliceSprite>(0, 0, VxGraphicAsset(String(VxUIAssets::IMG_CHROME_FLAT)),
                                         platform::Rectangle(0, 0, 200, 200));
    _back = back;
    add(_back);

    // A given tab list wins even when it is empty; the name labels are read only without one. Null
    // entries are dropped here because distributeTabs dereferences each entry unchecked.
    if (tabs) {
        for (const Ref<VxSprite>& tab : *tabs)
            if (tab) _tabs.push_back(tab);
    } else if (tabNamesLabels) {
        for (const Ref<StrNameLabel>& record : *tabNamesLabels)
            if (record) _tabs.push_back(makeTab(*record));
    }
    // The layout options have to be in place before distributeTabs runs below, since it reads
    // them.
    _stretch_tabs = stretchTabs;
    _tab_spacing = tabSpacing;
    _tab_offset = std::move(tabOffset);
    _tab_stacking = tabStacking ? std::move(*tabStacking) : std::vector<String>{STACK_FRONT, STACK_BACK};

    for (const Ref<VxSprite>& tab : _tabs) {
        add(tab);
        // Bound to the name the tab has now; a later rename does not follow.
        const String name_ = tabName(tab.get());
        withTypedButton(tab.get(), [this, &name_](auto& button) {
            // This replaces a callback the tab already had. The name is captured by value because
            // name_ ends with this loop pass, and the plain this pointer keeps the tab from
            // holding a reference to the menu that owns it.
            if (button.onUp) button.onUp->callback = [this, name_] { _onTabEvent(name_); };
        });
    }
    distributeTabs();
    _tab_groups.clear();
}

VxUITabMenu::~VxUITabMenu() = default;

Ref<VxSprite> VxUITabMenu::makeTab(const StrNameLabel& record) {
    Ref<VxUIButton> tab = VxUIButton::create(0, 0, record.label);
    // The label has the same colour in all six states, so the background pictures are what tells
    // the states apart.
    for (std::optional<VxColor>* c :
         {&tab->up_color, &tab->down_color, &tab->over_color, &tab->up_toggle_color, &tab->down_toggle_color,
          &tab->over_toggle_color})
        *c = VxColor(0xFFFFFFu);
    if (const Ref<VxUIText>& label = tab->get_label()) {
        label->set_color(VxColor(0xFFFFFFu));
        label->set_borderStyle(VxTextBorderStyle::OUTLINE);
        label->set_borderColor(VxColor(0u));
        label->set_borderSize(1);
        label->set_borderQuality(1);
    }
    tab->name = record.name;
    const VxGraphicAsset back{String(VxUIAssets::IMG_TAB_BACK)}, front{String(VxUIAssets::IMG_TAB)};
    const std::vector<Int> slice = U::intStr_to_arr(VxUIAssets::SLICE9_TAB);
    // The first three state pictures are the back image and the last three the front image, and
    // all six are sliced by the same list.
    tab->loadGraphicSlice9(VxUIButton::Assets{back, back, back, front, front, front}, 0, 0,
                           VxUIButton::SliceLists(6, slice), 0, -1, true);
    return tab;
}

// [SECTION] Layout

Int VxUITabMenu::sortTabs(const VxSprite& a, const VxSprite& b) {
    const String& an = tabName(&a);
    const String& bn = tabName(&b);
    if (an < bn) return -1;
    if (an > bn) return 1;
    return -1;
}

void VxUITabMenu::distributeTabs(std::optional<Float> w) {
    // -1 counts as no width given. Without a back panel the width to share is 0.
    if (!w || *w == -1) w = _back ? _back->get_width() : 0;
    const size_t n = _tabs.size();
    Float t = 0, r = 0;
    if (_stretch_tabs && n > 0) {
        // t is the exact share and r the whole pixels left over, handed out one per tab from the
        // left. For a width of 100 and 3 tabs, t is 33.33 and r is 100 - 99 = 1, so the tabs start
        // at 0, 34 and 67 and the row ends at 100.
        t = *w / Float(n);
        r = *w - num::toInt(t) * Float(n);
        if (r <= 0) r = 0;
    }
    // A strict order: std::sort with the comparison above (true both ways for equal names)
    // would be undefined; equal names keep the order they came in.
    std::stable_sort(_tabs.begin(), _tabs.end(), [](const Ref<VxSprite>& a, const Ref<VxSprite>& b) {
        return tabName(a.get()) < tabName(b.get());
    });

    Float o = 0;
    Float firstHeight = 0;
    for (size_t i = 0; i < n; ++i) {
        VxSprite& tab = *_tabs[i];
        tab.set_x(x + o);
        tab.set_y(y);
        if (_tab_offset) {
            tab.set_x(tab.x + _tab_offset->x);
            tab.set_y(tab.y + _tab_offset->y);
        }
        if (_stretch_tabs) {
            if (i == 0) {
                // In a stretched row the first tab after sorting sets the height for the others,
                // so it is read before anything is resized.
                firstHeight = tab.height;
            } else {
                withTypedButton(&tab, [](auto& button) { button.resize_ratio = -1; });
            }
            if (r > 0) {
                resizeSprite(&tab, t + 1, firstHeight);
                r -= 1;
                o += num::toInt(t) + 1;
            } else {
                resizeSprite(&tab, t, firstHeight);
                o += num::toInt(t);
            }
        } else if (_tab_spacing) {
            // Without stretching, each tab keeps its own width, and the gap is added after it.
            o += tab.width + *_tab_spacing;
        } else {
            o += tab.width;
        }
    }
    if (n > 0 && _back) {
        const VxSprite& first = *_tabs.front();
        // The panel starts 2 pixels above the bottom of the first tab, so the two overlap. The
        // offset is taken out again because it moves the tabs only: with the menu at y 10, a tab
        // 20 high and an offset of 5, the tab sits at 15 and the panel at 15 + 20 - 2 - 5 = 28.
        _back->set_y(first.y + first.height - 2);
        if (_tab_offset) _back->set_y(_back->y - _tab_offset->y);
    }
    calcBounds();
}

void VxUITabMenu::resize(Float w, Float h) {
    if (auto* resizable = dynamic_cast<IResizable*>(_back.get())) {
        // The width is passed in because the panel still has its old one at this point. The tabs
        // go first, since sorting can change which tab is first and its height is subtracted from
        // h. With a panel that cannot be resized, w and h are ignored.
        distributeTabs(w);
        const Ref<VxSprite> first = getFirstTab();
        resizable->resize(w, first ? h - first->height : h);
    } else {
        distributeTabs();
    }
}

Float VxUITabMenu::get_width() { return _back ? _back->get_width() : 0; }

Float VxUITabMenu::get_height() {
    if (!_back) return 0;
    // Measured from the top of the first tab to the bottom of the panel, so the overlap is not
    // counted twice: a tab at 10 and a panel at 28 that is 180 high give 198.
    if (const Ref<VxSprite> first = getFirstTab()) return _back->y + _back->get_height() - first->y;
    return _back->get_height();
}

// [SECTION] Selection

void VxUITabMenu::showTabId(const String& name_) {
    // The selection is cleared first, so a name that no tab has leaves -1 and an empty id with
    // every button untoggled. If several tabs share the name, all of them are toggled and the last
    // one's index is kept.
    _selected_tab = -1;
    _selected_tab_id.clear();
    for (size_t i = 0; i < _tabs.size(); ++i) {
        VxSprite* tab = _tabs[i].get();
        auto* button = dynamic_cast<IVxUIButton*>(tab);
        if (button) {
            button->set_toggled(false);
            button->forceStateHandler("out_button");
        }
        if (tabName(tab) == name_) {
            if (button) button->set_toggled(true);
            _selected_tab_id = name_;
            _selected_tab = Int(i);
        }
    }
    // The group is looked up by the requested name even if no tab matched. stackTabs comes after
    // the loop because it finds the tabs to bring forward by their toggled state.
    _showOnlyGroup(name_);
    stackTabs();
}

void VxUITabMenu::showTabInt(Int index) {
    const String name_ =
        index >= 0 && size_t(index) < _tabs.size() ? tabName(_tabs[size_t(index)].get()) : String();
    showTabId(name_);
}

Int VxUITabMenu::set_selected_tab(Int index) {
    showTabInt(index);
    // This can differ from the index passed in: -1 for one outside the tabs, or the last of
    // several tabs with the same name.
    return _selected_tab;
}

const String& VxUITabMenu::set_selected_tab_id(const String& name_) {
    showTabId(name_);
    return _selected_tab_id;
}

void VxUITabMenu::_showOnlyGroup(const String& name_) {
    for (const Ref<VxUIGroup>& g : _tab_groups) {
        if (!g) continue;
        // Being active and being visible change together, so a hidden group is switched off as
        // well as not drawn.
        const Bool shown = g->name == name_;
        g->set_active(shown);
        g->set_visible(shown);
    }
}

void VxUITabMenu::_onTabEvent(const String& name_) {
    // Holds a reference to the menu until the method returns, so it survives a listener that drops
    // it during the event.
    Ref<VxUITabMenu> self(this);
    // The tab's callback may outlive a rename; the name is copied before selection runs.
    const String tabId = name_;
    showTabId(tabId);
    // Points at the tab's own parameters without copying them; it stays null for a tab that
    // carries none. The event goes out after the selection, so listeners already see the new
    // state, and broadcastToVxUI silences only the event.
    const std::optional<VxUIParams>* params = nullptr;
    if (const Ref<VxSprite> tab = getTab(tabId))
        if (auto* hasParams = dynamic_cast<IHasParams*>(tab.get())) params = &hasParams->get_params();
    if (broadcastToVxUI) VxUI::event(CLICK_EVENT, this, tabId, params && *params ? &**params : nullptr);
}

void VxUITabMenu::stackTabs() {
    if (!_back || !group) return;
    const Float bx = _back->x, by = _back->y;
    // The inner list directly: moving within it changes no positions.
    _stackScratch.clear();
    // Toggled tabs are taken out, the panel is moved to the end, and the tabs are put back after
    // it. With B selected, back, A, B, C becomes A, C, back, B. A tab that was not in the list is
    // not added by this.
    for (const Ref<VxSprite>& tab : _tabs) {
        auto* button = dynamic_cast<IVxUIButton*>(tab.get());
        if (button && button->get_toggled() && group->remove(tab.get(), true)) _stackScratch.push_back(tab);
    }
    if (group->remove(_back.get(), true)) group->add(_back);
    for (const Ref<VxSprite>& tab : _stackScratch) group->add(tab);
    _stackScratch.clear();
    for (const Ref<VxUIGroup>& g : _tab_groups) {
        if (!g || !hasThis(g.get())) continue;
        // Groups are moved with the menu's own remove and add, which can shift a member, so their
        // position is saved and put back.
        const Float gx = g->x, gy = g->y;
        remove(g, true);
        add(g);
        g->set_x(gx);
        g->set_y(gy);
    }
    _back->set_x(bx);
    _back->set_y(by);
}

void VxUITabMenu::addGroup(const Ref<VxUIGroup>& g) {
    if (!g || g.get() == this) return;
    if (!hasThis(g.get())) {
        // The y set here is relative to the menu, because add shifts a new member by the menu's
        // position: with the menu at 10 and the panel at 28 it is 18, which add turns back into
        // 28.
        g->set_y((_back ? _back->y : y) - y);
        add(g);
        _tab_groups.push_back(g);
    }
    // Everything is hidden first, then the selection is shown again. While the menu has exactly
    // one group, the first tab gets selected, whatever was selected before. With more groups the
    // current tab is shown anew, and if none is selected the new group stays hidden.
    _showOnlyGroup(String());
    if (_tab_groups.size() == 1) {
        const Ref<VxSprite> first = getFirstTab();
        showTabId(first ? tabName(first.get()) : String());
    }
    if (_selected_tab != -1) showTabInt(_selected_tab);
}

Ref<VxSprite> VxUITabMenu::getTab(const String& name_, std::optional<Int> index) const {
    for (const Ref<VxSprite>& tab : _tabs)
        if (tab && tabName(tab.get()) == name_) return tab;
    if (index && *index >= 0 && size_t(*index) < _tabs.size()) return _tabs[size_t(*index)];
    return nullptr;
}

Ref<VxUIGroup> VxUITabMenu::getTabGroup(const String& name_, std::optional<Int> index) const {
    for (const Ref<VxUIGroup>& g : _tab_groups)
        if (g && g->name == name_) return g;
    if (index && *index >= 0 && size_t(*index) < _tab_groups.size()) return _tab_groups[size_t(*index)];
    return nullptr;
}

void VxUITabMenu::replaceBack(const Ref<VxSprite>& back) {
    if (!back || !_back || !group || !hasThis(_back.get())) return;
    // A new panel that cannot be resized keeps its own size. Replacing it in the inner list keeps
    // the drawing slot but sets no position, so x and y are copied by hand.
    resizeSprite(back.get(), _back->get_width(), _back->get_height());
    group->replace(_back.get(), back);
    back->set_x(_back->x);
    back->set_y(_back->y);
    // Keeps the old panel alive past the reassignment, so that it is destroyed only once _back
    // already points to the new one.
    const Ref<VxSprite> old = _back;
    _back = back;
    old->destroy();
}

// [SECTION] Interfaces

void VxUITabMenu::getEvent(std::string_view, IVxUIWidget*, const VxUIValue&, const VxUIParams*) {}

VxUIValue VxUITabMenu::getRequest(std::string_view, IVxUIWidget*, const VxUIValue&, const VxUIParams*) {
    return {};
}

Bool VxUITabMenu::set_skipButtonUpdate(Bool value) {
    _skipButtonUpdate = value;
    for (const Ref<VxSprite>& tab : _tabs)
        if (auto* clickable = dynamic_cast<IVxUIClickable*>(tab.get()))
            clickable->set_skipButtonUpdate(value);
    // Only direct members of each group are reached here, and a group without a sprite list is
    // skipped.
    for (const Ref<VxUIGroup>& g : _tab_groups) {
        if (!g || !g->get_sprites()) continue;
        for (const Ref<VxSprite>& member : *g->get_sprites())
            if (auto* clickable = dynamic_cast<IVxUIClickable*>(member.get()))
                clickable->set_skipButtonUpdate(value);
    }
    return value;
}

void VxUITabMenu::destroy() {
    // The base class runs while the lists still hold their references, so the tabs and groups
    // exist until it is done. With _back null afterwards, the size getters return 0 and stackTabs
    // does nothing.
    VxUIGroup::destroy();
    U::clearArray(_tab_groups);
    U::clearArray(_tabs);
    _back = nullptr;
    _tab_offset = nullptr;
}

// [SECTION] Members by name

const VxPropertyRegistry& VxUITabMenu::staticProperties() {
    static const VxPropertyRegistry r = [] {
        using C = VxUITabMenu;
        // Built once, on the first call, on top of the group's registry. Setting selected_tab by
        // name runs the full selection, whereas _stretch_tabs, _tab_spacing and _tab_offset are
        // just stored and show at the next distributeTabs.
        VxPropertyRegistry reg(vxClassName, &VxUIGroup::staticProperties(), &vxToParent<C, VxUIGroup>);
        VxPropertyRegistry::Builder<C>(reg)
            .prop("skipButtonUpdate", &C::get_skipButtonUpdate, &C::set_skipButtonUpdate)
            .readOnly("numTabs", &C::get_numTabs)
            .prop("selected_tab", &C::get_selected_tab, &C::set_selected_tab)
            .prop(
                "selected_tab_id", [](C& c) { return c.get_selected_tab_id(); },
                [](C& c, String v) { c.set_selected_tab_id(v); })
            .object<VxSprite>("_back", [](C& c) { return c._back.get(); })
            .readOnlyList("_tabs", [](C& c) -> const std::vector<Ref<VxSprite>>& { return c._tabs; })
            .readOnlyList("_tab_groups",
                          [](C& c) -> const std::vector<Ref<VxUIGroup>>& { return c._tab_groups; })
            .field("_stretch_tabs", &C::_stretch_tabs)
            .field("_tab_spacing", &C::_tab_spacing)
            .readOnlyList("_tab_stacking", [](C& c) -> const std::vector<String>& { return c._tab_stacking; })
            .object<VxPoint>(
                "_tab_offset", [](C& c) { return c._tab_offset.get(); },
                [](C& c, VxPoint* p) { c._tab_offset = Ref<VxPoint>(p); })
            .readOnly("_selected_tab_id", [](C& c) { return c.get_selected_tab_id(); })
            .readOnly("_selected_tab", &C::get_selected_tab)
            .method("get_numTabs", &C::get_numTabs)
            .method("get_selected_tab", &C::get_selected_tab)
            .method("set_selected_tab", &C::set_selected_tab)
            .method("get_selected_tab_id", [](C& c) { return c.get_selected_tab_id(); })
            .method("set_selected_tab_id", [](C& c, String v) { return c.set_selected_tab_id(v); })
            .method("getTab", [](C& c, String n, std::optional<Int> i) { return c.getTab(n, i); })
            .method("getTabGroup", [](C& c, String n, std::optional<Int> i) { return c.getTabGroup(n, i); })
            .method("getBack", [](C& c) { return c.getBack(); })
            .method("getFirstTab", [](C& c) { return c.getFirstTab(); })
            .method("replaceBack", [](C& c, Ref<VxSprite> b) { c.replaceBack(b); })
            .method("addGroup", [](C& c, Ref<VxUIGroup> g) { c.addGroup(g); })
            .method("showTabId", &C::showTabId)
            .method("showTabInt", &C::showTabInt)
            .method("stackTabs", &C::stackTabs)
            .method("distributeTabs", [](C& c, std::optional<Float> w) { c.distributeTabs(w); })
            .staticMethod("sortTabs", [](VxSprite& a, VxSprite& b) { return C::sortTabs(a, b); })
            .method("_onTabEvent", &C::_onTabEvent)
            .method("_showOnlyGroup", &C::_showOnlyGroup)
            .method("set_skipButtonUpdate", &C::set_skipButtonUpdate)
            .method("resize", [](C& c, Float w, Float h) { c.resize(w, h); })
            .method("getEvent", [](C&, String, std::optional<Dynamic>) {})
            .method("getRequest", [](C&, String, std::optional<Dynamic>) { return Dynamic(); })
            .method("destroy", &C::destroy);
        addConstant(reg, "CLICK_EVENT", Dynamic(CLICK_EVENT));
        addConstant(reg, "STACK_FRONT", Dynamic(STACK_FRONT));
        addConstant(reg, "STACK_BACK", Dynamic(STACK_BACK));
        return reg;
    }();
    return r;
}

}  // namespace vexel
