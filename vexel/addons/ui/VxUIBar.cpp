/*
 * Remakes the pictures of a value bar from a style object whenever the bar's size or style
 * changes. set_style only stores the style and hands over to resize, which settles the new size,
 * makes the pictures and then applies range and value again. clone takes the same path on a fresh
 * bar that shares the style. A style doesn't know its bars, so a change to one of its fields shows
 * only after the next set_style or resize on each bar. The registries at the end give access to
 * both classes' members by name.
 */
#include "vexel/addons/ui/VxUIBar.h"

#include "platform/core/Dynamic.h"
#include "vexel/VxG.h"
#include "vexel/addons/ui/VxUIByName.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

namespace {

// An absent list gives the fallback as the single entry, while a list that is present but empty
// leaves out empty. Clearing out instead of replacing it lets repeated resizes reuse its storage.
void toColors(const std::optional<std::vector<Int>>& values, VxColor fallback, std::vector<VxColor>& out) {
    out.clear();
    if (!values) {
        out.push_back(fallback);
        return;
    }
    for (Int v : *values) out.emplace_back(v);
}

}  // namespace

VxUIBar::VxUIBar(Float x_, Float y_, std::optional<VxBarFillDirection> direction, Int w, Int h,
                 Parent parentRef, String variable, Float min, Float max, Bool showBorder)
    : VxBar(x_, y_, direction, w, h, std::move(parentRef), std::move(variable), min, max, showBorder) {}

VxUIBar::~VxUIBar() = default;

// A null style is accepted: resize then skips the picture makers. The result refers to the member,
// as the argument has been moved from.
const Ref<VxUIBarStyle>& VxUIBar::set_style(Ref<VxUIBarStyle> style) {
    _style = std::move(style);
    resize(barWidth, barHeight);
    return _style;
}

// The sprite keeps the fractional size while the bar is cut to whole pixels: resize(50.9, 10.2)
// gives barWidth 50 and barHeight 10. Both must be set before the pictures are made.
void VxUIBar::resize(Float w, Float h) {
    set_width(w);
    set_height(h);
    barWidth = num::toInt(w);
    barHeight = num::toInt(h);
    if (VxG::renderBlit()) makeGraphic(barWidth, barHeight, 0x00000000u, true);
    if (_style) {
        const VxUIBarStyle& s = *_style;
        // Only the presence of a border colour turns the border on. The fallback for border below
        // just fills the argument when there is none.
        const Bool showBorder = s.borderColor.has_value();
        const VxColor empty = s.emptyColor.value_or(VxColor(0xFF000000u));
        const VxColor fill = s.filledColor.value_or(VxColor(0xFFFF0000u));
        const VxColor border = s.borderColor.value_or(VxColor(0xFF000000u));
        // Each kind present replaces the pictures of the one before.
        if (s.filledColor) createFilledBar(empty, fill, showBorder, border);
        if (s.filledColors) {
            toColors(s.emptyColors, VxColor(0xFF000000u), _emptyColors);
            toColors(s.filledColors, VxColor(0xFFFF0000u), _filledColors);
            createGradientBar(_emptyColors, _filledColors, s.chunkSize.value_or(1),
                              s.gradRotation.value_or(180), showBorder, border);
        }
        // An empty string counts as no image, so the gradient or plain pictures made above stay.
        if (s.filledImgSrc && !s.filledImgSrc->empty())
            createImageBar(s.emptyImgSrc, VxGraphicAsset(*s.filledImgSrc), empty, fill);
    }
    setRange(get_min(), get_max());
    set_value(get_value());
}

// With a border colour the constructor gets the size less 2, so a 100 by 10 bar passes 98 and 8.
// The name, params and broadcast flag aren't carried over.
Ref<VxSprite> VxUIBar::clone() {
    Int w = num::toInt(width), h = num::toInt(height);
    const Bool border = _style && _style->borderColor;
    if (border) {
        w -= 2;
        h -= 2;
    }
    auto copy = makeRef<VxUIBar>(x, y, get_fillDirection(), w, h, get_parent(), get_parentVariable(),
                                 get_min(), get_max(), border);
    // The style is assigned directly because the resize that follows builds the pictures;
    // set_style would build them once more.
    copy->_style = _style;
    copy->resize(copy->barWidth, copy->barHeight);
    copy->set_value(get_value());
    return copy;
}

// [SECTION] Members by name

const VxPropertyRegistry& VxUIBarStyle::staticProperties() {
    static const VxPropertyRegistry r = [] {
        using C = VxUIBarStyle;
        // Turns a pointer to a colour member into a getter and setter working on plain integers.
        // Absence passes both ways: an unset colour reads as absent, and writing an absent value
        // unsets it.
        auto colour = [](std::optional<VxColor> C::*member) {
            return std::make_pair(
                [member](C& c) -> std::optional<Int> {
                    if (!(c.*member)) return std::nullopt;
                    return (c.*member)->toInt();
                },
                [member](C& c, std::optional<Int> v) {
                    c.*member = v ? std::optional<VxColor>(VxColor(*v)) : std::nullopt;
                });
        };
        VxPropertyRegistry reg("vexel.addons.ui.VxUIBarStyle");
        VxPropertyRegistry::Builder<C> b(reg);
        for (auto [name, member] :
             {std::pair{"borderColor", &C::borderColor}, std::pair{"emptyColor", &C::emptyColor},
              std::pair{"filledColor", &C::filledColor}}) {
            auto [get, set] = colour(member);
            b.prop(name, get, set);
        }
        b.field("chunkSize", &C::chunkSize)
            .field("gradRotation", &C::gradRotation)
            .field("filledImgSrc", &C::filledImgSrc)
            .prop(
                "emptyImgSrc",
                [](C& c) -> std::optional<String> {
                    // Only a source held as an asset id can be read back; any other kind reads as
                    // absent.
                    if (const String* id = c.emptyImgSrc.assetId()) return *id;
                    return std::nullopt;
                },
                [](C& c, std::optional<String> v) {
                    c.emptyImgSrc = v ? VxGraphicAsset(*v) : VxGraphicAsset();
                });
        addIntListProperty<C>(reg, "emptyColors", &C::emptyColors);
        addIntListProperty<C>(reg, "filledColors", &C::filledColors);
        return reg;
    }();
    return r;
}

const VxPropertyRegistry& VxUIBar::staticProperties() {
    static const VxPropertyRegistry r = [] {
        using C = VxUIBar;
        VxPropertyRegistry reg(vxClassName, &VxBar::staticProperties(), &vxToParent<C, VxBar>);
        // Assigning the style by name goes through set_style and so remakes the pictures at once,
        // unlike writing a field of the style itself.
        VxPropertyRegistry::Builder<C>(reg)
            .field("name", &C::name)
            .field("broadcastToVxUI", &C::broadcastToVxUI)
            .object<VxUIBarStyle>(
                "style", [](C& c) { return c.get_style().get(); },
                [](C& c, VxUIBarStyle* s) { c.set_style(Ref<VxUIBarStyle>(s)); })
            .method("set_style", [](C& c, Ref<VxUIBarStyle> s) { return c.set_style(s); })
            .method("resize", [](C& c, Float w, Float h) { c.resize(w, h); })
            .method("clone", [](C& c) { return c.clone(); })
            .method("set_params", [](C& c, std::optional<std::vector<Dynamic>> values) {
                // An absent list clears the params, whereas an empty one stores an empty list.
                if (!values) return c.set_params(std::nullopt);
                c.set_params(VxUIParams(values->begin(), values->end()));
            });
        addParamsProperty<C>(reg);
        return reg;
    }();
    return r;
}

}  // namespace vexel
