#pragma once

#include <functional>
#include <optional>
#include <variant>

#include "vexel/addons/ui/VxUIButton.h"
#include "vexel/addons/ui/VxUIGroup.h"
#include "vexel/addons/ui/interfaces/ICursorPointable.h"
#include "vexel/addons/ui/interfaces/IHasParams.h"
#include "vexel/addons/ui/interfaces/ILabeled.h"
#include "vexel/addons/ui/interfaces/IVxUIClickable.h"

namespace vexel {

// A check box with a text label: a box picture, a check mark over it while checked, and an
// invisible button over box and label that takes the clicks. A click flips the state, then
// calls the callback, then raises "click_check_box" with the new state.
class VxUICheckBox : public VxUIGroup,
                     public IVxUIClickable,
                     public IHasParams,
                     public ILabeled,
                     public ICursorPointable {
    VX_CLASS_NAME(VxUICheckBox, "vexel.addons.ui.VxUICheckBox");
    VX_PROPERTIES(VxUICheckBox)
public:
    // A picture argument: none (the default asset), a sprite used as it is, or an asset
    // loaded into a new sprite.
    using Picture = std::variant<std::monostate, Ref<VxSprite>, VxGraphicAsset>;
    using Callback = std::function<void()>;

    static inline const String CLICK_EVENT = "click_check_box";

    explicit VxUICheckBox(Float x = 0, Float y = 0, Picture box = {}, Picture check = {},
                          std::optional<String> label = std::nullopt, Int labelWidth = 100,
                          std::optional<VxUIParams> params = std::nullopt, Callback callback = nullptr);
    ~VxUICheckBox() override;

    // [SECTION] Fields
    Ref<VxSprite> box;
    Ref<VxSprite> mark;
    Ref<VxUIButton> button;
    // Box width + box_space + label width, as built; only kept for readers.
    Float max_width = -1;
    Bool textIsClickable = true;
    // The label text changed: the next update lays label and button out again.
    Bool checkbox_dirty = false;
    Float box_space = 2;
    Callback callback;

    // [SECTION] Properties
    Bool get_checked() const { return _checked; }
    // Shows or hides the mark; no callback, no event.
    Bool set_checked(Bool value);
    // The button's label text (none without a label).
    std::optional<String> get_text() const;
    std::optional<String> set_text(std::optional<String> value);
    Float get_textX() const { return _textX; }
    Float set_textX(Float value);
    Float get_textY() const { return _textY; }
    Float set_textY(Float value);
    void anchorLabelX();
    void anchorLabelY();
    // Runs anchorLabelY; reachable by name for a timer.
    void anchorTime() { anchorLabelY(); }

    Bool get_skipButtonUpdate() override { return _skipButtonUpdate; }
    Bool set_skipButtonUpdate(Bool value) override;
    const std::optional<VxUIParams>& get_params() override { return _params; }
    // Stores the list (an empty one for none) and appends the record
    // {name: "checked", value: false}.
    void set_params(std::optional<VxUIParams> value) override;

    Ref<VxUIText> getLabel() override;
    Ref<VxUIText> setLabel(const Ref<VxUIText>& label) override;

    // [SECTION] Overrides
    void destroy() override;
    void update(Float elapsed) override;
    // The check box's own visibility only: the members keep theirs.
    Bool set_visible(Bool value) override;
    // The label, then every member.
    VxColor set_color(VxColor value) override;

    // The button's click handler.
    void _clickCheck();

private:
    Bool _checked = false;
    std::optional<VxUIParams> _params;
    Float _textX = 0;
    Float _textY = 0;
    Bool _skipButtonUpdate = false;
};

}  // namespace vexel
