/*
 * Adds a text label with a style per state, and icons painted into the frames, to the typed button
 * it derives from. The constructor only stores its arguments; create then calls init, which makes
 * the label and sizes the button. Each mouse handler lets the base class react first and then
 * restyles the label through applyStyle, which looks at the toggled state. Icons are stamped onto
 * a separate copy of the graphic, with a backup of the earlier pixels kept so that removeIcon can
 * bring them back. clone builds a bare button through create, then copies graphic and style onto
 * it.
 */
#include "vexel/addons/ui/VxUIButton.h"

#include "vexel/addons/ui/FontDef.h"
#include "vexel/system/VxAssets.h"
#include "vexel/text/VxTextAlign.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

// The label, load flags and colour wait in the _init fields until init() reads them, so a button
// made without create() needs an init() call before use.
VxUIButton::VxUIButton(Float x_, Float y_, Callback onClick, std::optional<String> label, Bool loadDefault,
                       Bool loadBlank, Int color_)
    : Typed(x_, y_, std::move(onClick)),
      _initLabel(std::move(label)),
      _initLoadDefault(loadDefault),
      _initLoadBlank(loadBlank),
      _initColor(color_) {}

VxUIButton::~VxUIButton() = default;

Ref<VxUIButton> VxUIButton::create(Float x_, Float y_, std::optional<String> label, Callback onClick,
                                   Bool loadDefault, Bool loadBlank, Int color_) {
    // The Ref takes hold before init() runs, so a reference taken and dropped during init() can't
    // delete the button.
    Ref<VxUIButton> b(
        new VxUIButton(x_, y_, std::move(onClick), std::move(label), loadDefault, loadBlank, color_));
    b->init();
    return b;
}

void VxUIButton::init() {
    Typed::init();
    // The cast keeps the bit pattern of a signed colour: -1 becomes 0xFFFFFFFF.
    set_color(VxColor(static_cast<uint32_t>(_initColor)));
    // An empty string still makes a label; only an absent one leaves the button without.
    if (_initLabel) {
        set_label(makeRef<VxUIText>(0, 0, 80, *_initLabel, 8));
        get_label()->setFormat(std::nullopt, 8, VxColor(0x333333u), String("center"));
    }
    _initLabel.reset();
    // Must come before the sizing below, which passes this flag to doResize when no default
    // graphic is wanted.
    if (_initLoadBlank) _no_graphic = true;
    if (_initLoadDefault)
        resize(width, height);
    else
        doResize(width, height, _no_graphic);
}

void VxUIButton::destroy() {
    // The backup is this button's own clone of the pixels, so it has to be disposed of here.
    _noIconGraphicsBkup = VxDestroyUtil::dispose(std::move(_noIconGraphicsBkup));
    Typed::destroy();
}

// [SECTION] Label

Ref<VxUIText> VxUIButton::setLabel(const Ref<VxUIText>& text) {
    set_label(text);
    return get_label();
}

// Returns null when there is no label to format. The pointer is not an owning one: it is good only
// while the label lives.
VxUIText* VxUIButton::setLabelFormat(std::optional<String> font, Int size, VxColor color_,
                                     std::optional<String> alignment,
                                     std::optional<VxTextBorderStyle> borderStyle, VxColor borderColor,
                                     Bool embedded) {
    const Ref<VxUIText>& label = get_label();
    if (!label) return nullptr;
    label->setFormat(std::move(font), size, color_, std::move(alignment), borderStyle, borderColor, embedded);
    return label.get();
}

// Fits the label to the button's width, cut to whole pixels. The field width is read from the
// label after its own width is set, and setting the text size to its present value runs that
// setter again for the new width.
void VxUIButton::resetHelpers() {
    Typed::resetHelpers();
    const Ref<VxUIText>& label = get_label();
    if (!label) return;
    const Int w = num::toInt(width);
    label->frameWidth = w;
    label->set_width(w);
    label->set_fieldWidth(label->width);
    label->set_size(label->get_size());
}

// [SECTION] Handlers

void VxUIButton::applyStyle(const Ref<ButtonLabelStyle>& normal, const Ref<ButtonLabelStyle>& toggledStyle) {
    // A missing style leaves the label as the previous state set it, and a style without a border
    // likewise leaves the old border in place. A state that should undo another's border therefore
    // needs a border of its own.
    const Ref<VxUIText>& label = get_label();
    if (!label) return;
    const Ref<ButtonLabelStyle>& style = get_toggled() ? toggledStyle : normal;
    if (!style) return;
    // A style without a colour turns the label black.
    label->set_color(style->color.value_or(VxColor(0u)));
    if (const Ref<BorderDef>& border = style->border) {
        label->set_borderStyle(border->style);
        label->set_borderColor(border->color);
        label->set_borderSize(border->size);
        label->set_borderQuality(border->quality);
    }
}

void VxUIButton::onUpHandler() {
    // Holds the button through the handler: if a callback run by the base class drops the last
    // other reference, applyStyle would otherwise touch a deleted object. The other handlers do
    // the same.
    Ref<VxUIButton> self(this);
    Typed::onUpHandler();
    applyStyle(up_style, up_toggle_style);
}

void VxUIButton::onDownHandler() {
    Ref<VxUIButton> self(this);
    Typed::onDownHandler();
    applyStyle(down_style, down_toggle_style);
}

void VxUIButton::onOverHandler() {
    Ref<VxUIButton> self(this);
    Typed::onOverHandler();
    applyStyle(over_style, over_toggle_style);
}

// There is no style for leaving, so the label goes back to its up look.
void VxUIButton::onOutHandler() {
    Ref<VxUIButton> self(this);
    Typed::onOutHandler();
    applyStyle(up_style, up_toggle_style);
}

// [SECTION] Icons

void VxUIButton::addIcon(VxSprite* icon, Int x_, Int y_, Bool center) {
    if (!icon || !icon->get_graphic() || !get_graphic() || !get_graphic()->bitmap || !VxG::bitmap) return;
    // Call removeIcon before adding a second icon, as changeIcon does, or this backup will include
    // the first one.
    _noIconGraphicsBkup = get_graphic()->bitmap->clone();
    const String key =
        get_graphic()->key.value_or(String()) + ",icon:" + icon->get_graphic()->key.value_or(String());
    // The icon goes onto a clone under a key joined from both graphics' keys, so the button's
    // original bitmap, which others may be using, stays unpainted.
    Ref<VxGraphic> stamped = VxG::bitmap->add(get_graphic()->bitmap->clone(), false, key);
    if (!stamped) return;
    const Int frameW = num::toInt(width), frameH = num::toInt(height);
    loadGraphic(stamped, true, frameW, frameH);
    // Centring overrides the position passed in. A 16 by 16 icon on an 80 by 20 button lands at
    // (32, 2).
    if (center) {
        x_ = num::toInt((width - icon->width) * 0.5);
        y_ = num::toInt((height - icon->height) * 0.5);
    }
    // Frames are stacked downwards, so frame i starts at i * height. The offset index stops at 2,
    // giving toggled frames 3 to 5 the pressed offset; a non-empty list must reach that far. With
    // height 20, y_ 2 and an offset of 1, frame 2 is stamped at 2 + 40 + 1 = 43.
    for (Int i = 0; i < numFrames; ++i) {
        const VxPoint* offset =
            labelOffsets.empty() ? nullptr : labelOffsets[std::min<size_t>(size_t(i), 2)].get();
        const Float ox = offset ? offset->x : 0, oy = offset ? offset->y : 0;
        stamp(icon, num::toInt(x_ + ox), num::toInt(y_ + i * height + oy));
    }
}

// Restores the pixels inside the current bitmap and leaves the graphic and its key as they are.
// Clearing first keeps icon pixels from surviving the copy, and dirty makes the sprite take up the
// changed pixels. The backup is kept, so a second call does no harm.
void VxUIButton::removeIcon() {
    if (!_noIconGraphicsBkup || !get_graphic() || !get_graphic()->bitmap) return;
    platform::BitmapData& bitmap = *get_graphic()->bitmap;
    bitmap.fillRect(bitmap.get_rect(), 0);
    bitmap.copyPixels(_noIconGraphicsBkup, _noIconGraphicsBkup->get_rect(), platform::Point(0, 0));
    dirty = true;
}

// Removing first means the new backup is taken from pixels without an icon. A null icon just
// removes the old one.
void VxUIButton::changeIcon(VxSprite* icon) {
    removeIcon();
    addIcon(icon);
}

// [SECTION] Copies

Ref<VxSprite> VxUIButton::clone() {
    // The copy is placed at (0, 0), not at this button's position. It skips the default graphic
    // because copyGraphic supplies one, and its label starts with the text alone, which copyStyle
    // then formats.
    std::optional<String> text;
    if (get_label()) text = get_label()->text;
    Ref<VxUIButton> copy = create(0, 0, text, onUp ? onUp->callback : nullptr, false);
    copy->copyGraphic(*this);
    copy->copyStyle(*this);
    return copy;
}

// The style objects are shared, not duplicated, so editing one affects both buttons. A source of
// another button type passes on only what the base class copies.
void VxUIButton::copyStyle(Typed& other) {
    Typed::copyStyle(other);
    auto* button = dynamic_cast<VxUIButton*>(&other);
    if (!button) return;
    up_style = button->up_style;
    over_style = button->over_style;
    down_style = button->down_style;
    up_toggle_style = button->up_toggle_style;
    over_toggle_style = button->over_toggle_style;
    down_toggle_style = button->down_toggle_style;
    const Ref<VxUIText>& mine = get_label();
    const Ref<VxUIText>& theirs = button->get_label();
    if (!mine || !theirs || !theirs->textField) return;
    const platform::TextFormat format = theirs->dtfCopy();
    // A font whose name doesn't contain the default font's name is carried over through a FontDef.
    // Otherwise the format is copied without naming a font, with size 8 and white standing in for
    // absent values.
    if (format.font && format.font->find(VxAssets::FONT_DEFAULT) == String::npos) {
        if (Ref<FontDef> font = FontDef::copyFromVxText(*theirs)) font->applyVx(*mine);
        return;
    }
    mine->setFormat(std::nullopt, num::toInt(format.size.value_or(8)),
                    VxColor(format.color.value_or(0xFFFFFFu)), VxTextAlign::fromOpal(format.align),
                    theirs->borderStyle, theirs->borderColor, theirs->get_embedded());
}

// [SECTION] Members by name

const VxPropertyRegistry& VxUIButton::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg(vxClassName, &Typed::staticProperties(), &vxToParent<VxUIButton, Typed>);
        VxPropertyRegistry::Builder<VxUIButton> builder(reg);
        for (const auto& style :
             {std::pair{"up_style", &VxUIButton::up_style}, std::pair{"over_style", &VxUIButton::over_style},
              std::pair{"down_style", &VxUIButton::down_style},
              std::pair{"up_toggle_style", &VxUIButton::up_toggle_style},
              std::pair{"over_toggle_style", &VxUIButton::over_toggle_style},
              std::pair{"down_toggle_style", &VxUIButton::down_toggle_style}}) {
            // A named copy: clang before 16 cannot capture a structured binding in a lambda.
            const auto member = style.second;
            // Setting a style by name only stores it; the label changes when a handler next
            // applies that state.
            builder.object<ButtonLabelStyle>(
                style.first, [member](VxUIButton& b) { return (b.*member).get(); },
                [member](VxUIButton& b, ButtonLabelStyle* s) { b.*member = Ref<ButtonLabelStyle>(s); });
        }
        builder.method("setLabel", [](VxUIButton& b, Ref<VxUIText> t) { return b.setLabel(t); })
            .method("getLabel", [](VxUIButton& b) { return b.getLabel(); })
            .method("setLabelFormat",
                    [](VxUIButton& b, std::optional<String> font, std::optional<Int> size,
                       std::optional<Int> color_, std::optional<String> align, std::optional<String> border,
                       std::optional<Int> borderColor, std::optional<Bool> embedded) {
                        std::optional<VxTextBorderStyle> style;
                        // A border name that matches none of these leaves the style absent, just
                        // as if no border had been given.
                        if (border)
                            for (VxTextBorderStyle s :
                                 {VxTextBorderStyle::NONE, VxTextBorderStyle::SHADOW,
                                  VxTextBorderStyle::OUTLINE, VxTextBorderStyle::OUTLINE_FAST})
                                if (*border == BorderDef::styleName(s)) style = s;
                        return b.setLabelFormat(
                            std::move(font), size.value_or(8),
                            VxColor(static_cast<uint32_t>(color_.value_or(Int(0xFFFFFFFFu)))),
                            std::move(align), style, VxColor(static_cast<uint32_t>(borderColor.value_or(0))),
                            embedded.value_or(true));
                    })
            .method("addIcon",
                    [](VxUIButton& b, VxSprite& icon, std::optional<Int> x_, std::optional<Int> y_,
                       std::optional<Bool> center) {
                        // Centring is on unless turned off, so a caller who gives x and y must
                        // also pass false for them to count.
                        b.addIcon(&icon, x_.value_or(0), y_.value_or(0), center.value_or(true));
                    })
            .method("removeIcon", &VxUIButton::removeIcon)
            .method("changeIcon", [](VxUIButton& b, VxSprite& icon) { b.changeIcon(&icon); })
            .method("clone", [](VxUIButton& b) { return b.clone(); })
            .method("copyStyle", [](VxUIButton& b, Typed& other) { b.copyStyle(other); })
            .method("resetHelpers", &VxUIButton::resetHelpers)
            .method("loadDefaultGraphic", &VxUIButton::loadDefaultGraphic);
        return reg;
    }();
    return r;
}

}  // namespace vexel
