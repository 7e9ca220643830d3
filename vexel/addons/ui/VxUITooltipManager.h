#pragma once

#include <optional>
#include <vector>

#include "vexel/VxTypes.h"
#include "vexel/addons/ui/Anchor.h"
#include "vexel/addons/ui/TooltipData.h"
#include "vexel/addons/ui/VxUITooltip.h"
#include "vexel/addons/ui/VxUITooltipEntry.h"
#include "vexel/math/VxPoint.h"
#include "vexel/util/IVxDestroyable.h"

namespace vexel {

class VxCameraList;
class VxState;
class VxUIState;
class VxUISubState;

// Where every box goes when a fixed position is set: placed with the anchor against the
// object instead of against its tooltip's button.
struct TooltipFixedPosition {
    Ref<Anchor> anchor;
    Ref<VxObject> object;
};

// The tooltips of one UI state or sub-state (one of the two is null): a registry of
// entries and the one box they share, so that at most one tooltip is up. The owner makes
// it in create, calls init once its layout has loaded, update every frame after its own
// members (so the buttons' hover states are current) and destroy when it goes.
//
// Hover always comes from a button: a registered button's own, or an overlay button with
// a blank skin that the manager keeps over a plain object. An overlay button is a member
// of the owner from registration until its entry is removed or cleared (its slot is then
// free for the next member), so registering and removing tooltips does not grow the owner.
class VxUITooltipManager : public RefCounted, public IVxDestroyable {
public:
    // Both are back-pointers to the owner, which destroys the manager first.
    VxUITooltipManager(VxUIState* state, VxUISubState* subState);

    Bool autoFlipAnchor = true;
    Ref<Anchor> defaultAnchor;
    Ref<TooltipStyle> defaultStyle;
    // Seconds of hover after which a tooltip shows.
    Float delay = 0.1;

    // The layout's "default:tooltip" becomes the default style.
    void init();
    // Registers a tooltip, or replaces the data of the thing's entry.
    void add(const Ref<VxObject>& thing, const Ref<TooltipData>& data);
    void remove(VxObject* thing);
    void clear();
    void update(Float elapsed);
    void show(Int index);
    void hide(Int index);
    void hideCurrent();
    Bool isVisible() const { return validCurrent(); }

    // -1 when nothing matches (or for null).
    Int findBtn(const VxObject* button) const;
    Int findObj(const VxObject* object) const;
    Int findThing(const VxObject* thing) const;
    Bool enableTooltipFor(const VxObject* thing, Bool enabled);
    void stickyTooltipFor(const VxObject* thing, Bool sticky = true);
    void showTooltipFor(const VxObject* thing, Bool show = true);
    Bool doesCurrentTooltipBelongTo(VxSprite* thing, Bool children = true) const;
    // Flips the anchor in place (the box's own when null) when the box leaves the game area.
    Bool checkAutoFlip(VxUITooltip& box, Ref<Anchor> anchor = nullptr);

    const std::optional<TooltipFixedPosition>& get_fixedPosition() const { return _fixedPosition; }
    const std::optional<TooltipFixedPosition>& set_fixedPosition(std::optional<TooltipFixedPosition> value);
    Bool get_showTooltipArrow() const { return _showTooltipArrow; }
    Bool set_showTooltipArrow(Bool value);
    const Ref<VxCameraList>& get_cameras() const { return _cameras; }
    const Ref<VxCameraList>& set_cameras(const Ref<VxCameraList>& value);

    // The entries in registration order; an entry's index is its place here.
    const std::vector<Ref<VxUITooltipEntry>>& get_list() const { return _list; }
    const Ref<VxUITooltip>& get_tooltip() const { return _tooltip; }
    // The shown entry's index, -1 when none. After clear it may name no entry, which
    // counts as none.
    Int get_current() const { return _current; }
    VxUIState* get_state() const { return _state; }
    VxUISubState* get_subState() const { return _subState; }

    void destroy() override;

private:
    std::optional<TooltipFixedPosition> _fixedPosition;
    Bool _showTooltipArrow = false;
    Ref<VxCameraList> _cameras;
    std::vector<Ref<VxUITooltipEntry>> _list;
    Ref<VxUITooltip> _tooltip;
    Int _current = -1;
    Ref<VxPoint> _lastPosition;
    VxUIState* _state = nullptr;
    VxUISubState* _subState = nullptr;

    VxState* owner() const;
    Bool validCurrent() const { return _current >= 0 && _current < static_cast<Int>(_list.size()); }
    VxUITooltipEntry* entryAt(Int index) const {
        return index >= 0 && index < static_cast<Int>(_list.size()) ? _list[size_t(index)].get() : nullptr;
    }
    void placeFixed();
    // Takes an overlay button out of the owner once its entry goes.
    void dropOverlay(VxUITooltipEntry& entry);
};

}  // namespace vexel
