#pragma once

#include <optional>

#include "platform/text/TextFormat.h"
#include "vexel/VxSprite.h"
#include "vexel/addons/ui/Anchor.h"
#include "vexel/addons/ui/FontDef.h"
#include "vexel/addons/ui/TooltipStyle.h"
#include "vexel/addons/ui/VxUIGroup.h"
#include "vexel/addons/ui/VxUIText.h"

namespace vexel {

// The box of one tooltip: a background with an optional border, a title, a body and an
// arrow (outlined in the border colour) on the side that faces the target. Backgrounds and
// arrow outlines are painted once per key into the engine's bitmap cache and shared by
// every box of the same size and look. The box never scrolls with the camera.
//
// Member order (bottom first): the arrow outline (when the first refresh saw a border),
// the background, the arrow, the title, the body.
class VxUITooltip : public VxUIGroup {
    VX_CLASS_NAME(VxUITooltip, "vexel.addons.ui.VxUITooltip");

public:
    static constexpr const char* DEFAULT_ARROW = "vexel/vexel-ui/img/tooltip_arrow.png";

    // Null anchor: the box stands left of its target, top edges level. The style is
    // completed with the built-in defaults (in place when one is given).
    static Ref<VxUITooltip> create(Int width, Int height, Ref<Anchor> anchor = nullptr,
                                   Ref<TooltipStyle> style = nullptr);
    ~VxUITooltip() override;

    // The style last used; set_style only stores it, so nothing changes until the next
    // refresh or show.
    Ref<TooltipStyle> style;

    // Lays the box out from the style, the texts and the anchor, and places it against the
    // target. A null target leaves the box where the layout put it.
    void show(VxObject* target, const std::optional<String>& title = String(),
              const std::optional<String>& body = String(), Bool vertical = true, Bool horizontal = true,
              Bool arrow = true);
    void hide();
    void refresh(Int width, Int height, const std::optional<String>& title, const std::optional<String>& body,
                 const Ref<Anchor>& anchor, const Ref<TooltipStyle>& style);
    void refreshBkg(Int width, Int height, const TooltipStyle& style);
    static String getStyleKey(Int width, Int height, const TooltipStyle& style);
    // Loads the arrow's outline into the sprite (made when null), painting it on a cache miss.
    Ref<VxSprite> makeArrowBkg(Ref<VxSprite> sprite = nullptr);
    // The arrow's placement against the background, derived from the box's anchor; written
    // into destination when it is an anchor this box made.
    Ref<Anchor> getArrowAnchor(const Ref<Anchor>& anchor, Ref<Anchor> destination = nullptr);

    const Ref<Anchor>& get_anchor() const { return _anchor; }
    const Ref<Anchor>& set_anchor(const Ref<Anchor>& value);
    const Ref<TooltipStyle>& set_style(const Ref<TooltipStyle>& value) { return style = value; }
    const std::optional<String>& get_title() const { return _title; }
    const std::optional<String>& set_title(const std::optional<String>& value) { return _title = value; }
    const std::optional<String>& get_body() const { return _body; }
    const std::optional<String>& set_body(const std::optional<String>& value) { return _body = value; }

    // Background and arrow only: the texts do not count.
    Float get_height() override;

    const Ref<VxSprite>& bkg() const { return _bkg; }
    const Ref<VxSprite>& arrowSprite() const { return _arrow; }
    const Ref<VxSprite>& arrowBkg() const { return _arrowBkg; }
    const Ref<VxUIText>& titleText() const { return _titleText; }
    const Ref<VxUIText>& bodyText() const { return _bodyText; }
    const Ref<Anchor>& arrowAnchor() const { return _anchorArrow; }

    // [SECTION] Styles
    // Completes the style in place (a new record when null): absent fields from the
    // defaults (the same objects), then from the built-in values. A negative size or
    // padding counts as absent; 0 is kept.
    static Ref<TooltipStyle> styleFix(Ref<TooltipStyle> style, const Ref<TooltipStyle>& defaults = nullptr);
    // A copy whose fonts, borders and offsets are new objects; an arrow bitmap is shared.
    static Ref<TooltipStyle> cloneStyle(const Ref<TooltipStyle>& style);
    static void fillFontDefNulls(FontDef& target, const FontDef& source);
    static void fillFormatNulls(platform::TextFormat& target, const platform::TextFormat& source);

protected:
    VxUITooltip();

private:
    Ref<Anchor> _anchor;
    std::optional<String> _title;
    std::optional<String> _body;
    Ref<VxSprite> _bkg;
    Ref<VxUIText> _titleText;
    Ref<VxUIText> _bodyText;
    Ref<VxSprite> _arrow;
    Ref<VxSprite> _arrowBkg;
    Ref<Anchor> _anchorArrow;
    // _anchorArrow was made by this box (not an anchor it was given), so it may be rewritten.
    Bool _ownsArrowAnchor = false;
    // The size inside the paddings that the last layout gave; an axis that is not
    // auto-sized keeps it, so the paddings are added once.
    Int _contentWidth = 0;
    Int _contentHeight = 0;

    void applyTextStyle(VxUIText& text, const Ref<FontDef>& format, const Ref<BorderDef>& border);
};

}  // namespace vexel
