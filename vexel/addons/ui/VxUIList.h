#pragma once

#include <optional>
#include <vector>

#include "vexel/addons/ui/VxUIGroup.h"
#include "vexel/math/VxPoint.h"

namespace vexel {

// A row or column of widgets inside a fixed viewport, scrolled by whole items. From
// scrollIndex on, the members that fit are laid out one after another; the others are
// hidden and parked at (0, 0), never removed. An arrow button appears on each side that has
// items beyond the visible run; a click scrolls by one, and a text button's label says how
// many items lie that way (moreString with "<X>" replaced by the count).
//
// The width and height are the viewport's, stored by the list; 0 or less on the stacking
// axis is no limit. The arrow buttons are members only while shown; the list keeps them
// (and its two offset points, pooled) either way.
class VxUIList : public VxUIGroup {
    VX_CLASS_NAME(VxUIList, "vexel.addons.ui.VxUIList");
    VX_PROPERTIES(VxUIList)
public:
    static constexpr Int STACK_HORIZONTAL = 0;
    static constexpr Int STACK_VERTICAL = 1;
    static inline const String DEFAULT_MORE_STRING = "<X> more...";

    // Missing buttons are made as arrow buttons; a given text or sprite button is wired to
    // scroll, any other kind keeps its own handler. Refreshes once, at the end.
    explicit VxUIList(Float x = 0, Float y = 0,
                      const std::optional<std::vector<Ref<VxSprite>>>& widgets = std::nullopt,
                      Float width = 0, Float height = 0, const String& moreString = DEFAULT_MORE_STRING,
                      Int stacking = STACK_VERTICAL, Float spacing = 0,
                      Ref<VxPoint> prevButtonOffset = nullptr, Ref<VxPoint> nextButtonOffset = nullptr,
                      Ref<VxSprite> prevButton = nullptr, Ref<VxSprite> nextButton = nullptr);
    ~VxUIList() override;

    // [SECTION] Fields
    // Where the arrow buttons go, relative to the list; pooled, owned.
    Ref<VxPoint> prevButtonOffset;
    Ref<VxPoint> nextButtonOffset;
    // Widget buttons (IVxUIButton), normally text buttons.
    Ref<VxSprite> prevButton;
    Ref<VxSprite> nextButton;
    // Members before the visible run, and after the last shown one, as of the last refresh.
    Int amountPrevious = 0;
    Int amountNext = 0;

    // While set, refreshList does nothing (a caller adding many members refreshes once after).
    Bool get_skipRefresh() const { return _skipRefresh; }
    void set_skipRefresh(Bool skip) { _skipRefresh = skip; }

    // [SECTION] Properties
    Int get_scrollIndex() const { return _scrollIndex; }
    Int set_scrollIndex(Int value);
    Int get_stacking() const { return _stacking; }
    Int set_stacking(Int value);
    Float get_spacing() const { return _spacing; }
    Float set_spacing(Float value);
    const String& get_moreString() const { return _moreString; }
    const String& set_moreString(const String& value);

    // [SECTION] Layout
    void refreshList();
    // Scrolls by step (not clamped) and refreshes.
    void onClick(Int step);
    String getMoreString(Int count) const;
    // Adds without refreshing.
    Ref<VxSprite> safeAdd(const Ref<VxSprite>& sprite);
    // Both sizes, then one refresh.
    void setSize(Float w, Float h) override;

    // [SECTION] Overrides
    Ref<VxSprite> add(const Ref<VxSprite>& sprite) override;
    Float get_width() override { return _listWidth; }
    Float set_width(Float value) override;
    Float get_height() override { return _listHeight; }
    Float set_height(Float value) override;
    // The members take the value, then the refresh shows again those that fit; the list's
    // own flag decides whether it is drawn.
    Bool set_visible(Bool value) override;
    void destroy() override;

private:
    Bool _skipRefresh = true;
    Int _scrollIndex = 0;
    Int _stacking = STACK_VERTICAL;
    Float _spacing = 0;
    String _moreString;
    Float _listWidth = 0;
    Float _listHeight = 0;
    // The counts the arrow labels were last given (-1: not yet), so that an idle refresh
    // builds no text.
    Int _prevLabelCount = -1;
    Int _nextLabelCount = -1;

    Ref<VxSprite> makeArrowButton(Int step);
    void wireArrow(VxSprite* button, Int step);
    void labelArrow(VxSprite* button, Int count, Int& shownCount);
};

}  // namespace vexel
