/*
 * Builds a tooltip from a background, an arrow with an outline behind it, a title and a body, and
 * places it beside a target. create completes the style with styleFix and calls refresh, which
 * makes the parts and stores the style, anchor and content size that show depends on. show then
 * measures the texts, repaints the background to fit, places the arrow by its own anchor and moves
 * the whole group to the target. Background and outline pictures live in the VxG::bitmap cache
 * under keys made from what they are painted with. The style object is shared state: both refresh
 * and show may fill in values it lacks.
 */
#include "vexel/addons/ui/VxUITooltip.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Num.h"
#include "platform/core/Trace.h"
#include "vexel/VxG.h"
#include "vexel/system/frontEnds/BitmapFrontEnd.h"
#include "vexel/text/VxText.h"

namespace vexel {

using platform::BitmapData;
using platform::TextFormat;

namespace {

// Layout results pass through here so that parts land on whole pixels.
Int trunc(Float v) { return num::toInt(v); }

// 0 for an empty text, else where it ends.
Float textRight(VxUIText& t) { return t.text.empty() ? 0 : t.x + t.get_width(); }
// An empty text counts as 0 whatever its field measures, so it cannot enlarge the box in show.
Float textBottom(VxUIText& t) { return t.text.empty() ? 0 : t.y + t.get_height(); }

// Eight digits and the terminator fill the nine bytes exactly. The unsigned cast prints a negative
// value as its bit pattern, so -1 becomes FFFFFFFF.
void hex8(String& out, Int value) {
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08X", static_cast<unsigned>(static_cast<uint32_t>(value)));
    out += digits;
}

// Writing "null" keeps a missing value apart from a real 0 in a cache key.
String numberText(const std::optional<Int>& v) { return v ? num::toString(*v) : String("null"); }

// A missing side matches nothing, so an anchor with no side named counts as neither inside nor
// outside in getArrowAnchor.
bool isSide(const std::optional<String>& s, const char* side) { return s && *s == side; }

}  // namespace

// [SECTION] Construction

VxUITooltip::VxUITooltip() : VxUIGroup(0, 0) {}

VxUITooltip::~VxUITooltip() = default;

Ref<VxUITooltip> VxUITooltip::create(Int width, Int height, Ref<Anchor> anchor, Ref<TooltipStyle> style) {
    Ref<VxUITooltip> box(new VxUITooltip());
    if (!anchor)
        anchor = makeRef<Anchor>(0, 0, String(Anchor::LEFT), String(Anchor::TOP), String(Anchor::RIGHT),
                                 String(Anchor::TOP));
    // A style handed in is completed in place, so the caller's own object gains the filled values.
    // Pass a cloneStyle copy to keep the original as it was.
    style = styleFix(std::move(style), nullptr);
    // Must come before any show, since this is where the parts are made and the style is stored.
    box->refresh(width, height, String(), String(), anchor, style);
    // A scroll factor of 0 keeps the box fixed on the screen while the camera moves.
    box->setScrollFactor(0, 0);
    return box;
}

// Either part may be null and is then skipped, leaving that side of the text as it was.
void VxUITooltip::applyTextStyle(VxUIText& text, const Ref<FontDef>& format, const Ref<BorderDef>& border) {
    if (format) format->apply(nullptr, &text);
    if (border) border->apply(text);
}

// Parts are made on the first call only. Later calls keep the sprites and change their text,
// colour, arrow image, background and anchor. Without a style argument a fresh default style is
// used, not the one stored earlier.
void VxUITooltip::refresh(Int width, Int height, const std::optional<String>& title,
                          const std::optional<String>& body, const Ref<Anchor>& anchor,
                          const Ref<TooltipStyle>& styleArg) {
    Ref<TooltipStyle> s = styleArg ? styleArg : styleFix(nullptr);
    // Noted before anything is created, because the steps at the end still need to know which
    // parts are new and have to be added to the group.
    const bool newBkg = !_bkg, newTitle = !_titleText, newBody = !_bodyText, newArrow = !_arrow;
    if (newBkg) _bkg = makeRef<VxSprite>();
    if (newArrow) _arrow = makeRef<VxSprite>();
    if (newTitle) {
        _titleText = makeRef<VxUIText>(0, 0, width);
        applyTextStyle(*_titleText, s->titleFormat, s->titleBorder);
    }
    if (newBody) {
        _bodyText = makeRef<VxUIText>(0, 0, width);
        applyTextStyle(*_bodyText, s->bodyFormat, s->bodyBorder);
    }
    _titleText->set_text(title.value_or(String()));
    _bodyText->set_text(body.value_or(String()));
    _arrow->set_color(VxColor(s->background.value_or(0)));

    // A style that did not go through styleFix may have no arrow. The default is written into the
    // style itself, so later readers find it too.
    if (s->arrow.isNull()) s->arrow = VxGraphicAsset(DEFAULT_ARROW);
    Ref<VxGraphic> g = VxG::bitmap ? VxG::bitmap->add(s->arrow) : nullptr;
    if (g && g->height > 0) {
        // Frames are squares as tall as the image, laid side by side. An image of 64 by 16 gives
        // four 16 by 16 frames, which match the indices 0 to 3 used below.
        const Int side = trunc(g->height);
        _arrow->loadGraphic(s->arrow, true, side, side);
    } else {
        // An arrow image that cannot be loaded shows no arrow rather than the sprite's
        // stand-in picture.
        if (const String* id = s->arrow.assetId(); id && !id->empty())
            VX_TRACE("VxUITooltip", "refresh", "the arrow image \"" + *id + "\" could not be loaded");
        _arrow->makeGraphic(1, 1, 0x00000000u, false, String("tooltipArrow:none"));
    }
    if (newArrow) {
        // The strip holds right, down, left and up in this order, and getArrowAnchor plays them by
        // these names. Each is a single still frame, hence the rate of 0 and no loop.
        _arrow->animation->add("right", std::vector<Int>{0}, 0, false);
        _arrow->animation->add("down", std::vector<Int>{1}, 0, false);
        _arrow->animation->add("left", std::vector<Int>{2}, 0, false);
        _arrow->animation->add("up", std::vector<Int>{3}, 0, false);
    }
    refreshBkg(width, height, *s);
    // Stored before the anchor and outline steps below, because getArrowAnchor and makeArrowBkg
    // read the member and not the argument.
    style = s;
    _contentWidth = width;
    _contentHeight = height;

    // The outline is added ahead of the other parts so that it is drawn behind them.
    if (newArrow && s->borderSize && *s->borderSize > 0) {
        _arrowBkg = makeRef<VxSprite>();
        add(_arrowBkg);
    }
    _anchor = anchor;
    // Runs before makeArrowBkg: it picks the arrow's direction, and the outline is painted and
    // cached for that direction.
    _anchorArrow = getArrowAnchor(anchor, _anchorArrow);
    if (_arrowBkg) makeArrowBkg(_arrowBkg);
    // The order of adding is the drawing order. The arrow comes after the background so that it
    // can cover the border line where the two meet, and the texts lie on top.
    if (newBkg) add(_bkg);
    if (newArrow) add(_arrow);
    if (newTitle) add(_titleText);
    if (newBody) add(_bodyText);
}

// [SECTION] Painting

String VxUITooltip::getStyleKey(Int width, Int height, const TooltipStyle& s) {
    // A box of 120 by 40 with background 0x00FFFFCA, border 1 and border colour 0xFF000000 gives
    // "120,40,0x00FFFFCA,1,0xFF000000". Whatever refreshBkg paints from must be part of this key,
    // or boxes that look different would share one picture. The commas keep 12 by 3 apart from 1
    // by 23.
    String key = num::toString(width);
    key += ",";
    key += num::toString(height);
    key += ",0x";
    hex8(key, s.background.value_or(0));
    key += ",";
    key += numberText(s.borderSize);
    key += ",0x";
    hex8(key, s.borderColor.value_or(0));
    return key;
}

void VxUITooltip::refreshBkg(Int width, Int height, const TooltipStyle& s) {
    // A box is at least one pixel a side, so its sprite always has a frame.
    width = std::max<Int>(width, 1);
    height = std::max<Int>(height, 1);
    const String key = getStyleKey(width, height, s);
    // The picture is painted only when no box of the same size and style has been cached before.
    if (!VxG::bitmap->checkCache(key)) {
        const auto background = static_cast<uint32_t>(s.background.value_or(0));
        Ref<BitmapData> bitmap;
        if (s.borderSize && *s.borderSize > 0) {
            const Int b = *s.borderSize;
            bitmap =
                makeRef<BitmapData>(width, height, false, static_cast<uint32_t>(s.borderColor.value_or(0)));
            // The whole picture starts in the border colour and the inside is painted over it.
            // With 100 by 50 and a border of 2, the inner area is 96 by 46 at (2, 2), which leaves
            // a frame 2 pixels wide.
            bitmap->fillRect(platform::Rectangle(b, b, width - 2 * b, height - 2 * b), background);
        } else {
            bitmap = makeRef<BitmapData>(width, height, false, background);
        }
        VxG::bitmap->add(bitmap, true, key);
    }
    // Loaded by key in both cases, so a new picture and a cached one take the same path.
    _bkg->loadGraphic(key);
}

// Makes the arrow's outline by stamping the arrow in the border colour around its own place. A
// null sprite is replaced by a new one, which is returned but not added to the group. The style
// must already be stored.
Ref<VxSprite> VxUITooltip::makeArrowBkg(Ref<VxSprite> sprite) {
    if (!sprite) sprite = makeRef<VxSprite>();
    const TooltipStyle& s = *style;
    std::optional<String> name;
    // The direction is part of the key because each one has a different shape.
    if (_arrow && _arrow->animation) name = _arrow->animation->get_name();
    String key = "arrowBkg:";
    key += numberText(s.background);
    key += ",";
    key += numberText(s.borderSize);
    key += ",";
    key += numberText(s.borderColor);
    key += ",";
    key += name.value_or("null");
    if (!VxG::bitmap->checkCache(key)) {
        // A negative border size means "not set" elsewhere in the style, so it counts as 0 here.
        const Int b = std::max<Int>(s.borderSize.value_or(0), 0);
        // One border width is added on each side: a 16 pixel arrow with a border of 1 needs 18
        // pixels.
        const Int w = trunc(_arrow->get_width() + 2 * b), h = trunc(_arrow->get_height() + 2 * b);
        // A clear picture goes into the cache first and is stamped afterwards. Sprites that find
        // the key later only load it, so the stamps have to land in this cached picture.
        VxG::bitmap->add(makeRef<BitmapData>(std::max<Int>(w, 1), std::max<Int>(h, 1), true, 0x00000000u),
                         false, key);
        sprite->loadGraphic(key);
        if (_arrow->get_graphic()) {
            // The visible arrow itself serves as the stamp. Its colour is kept and put back, or it
            // would stay in the border colour.
            const VxColor kept = _arrow->color;
            _arrow->set_color(VxColor(s.borderColor.value_or(0)));
            // Eight positions surround the centre (b, b), which is left out because show puts the
            // real arrow exactly there.
            const Int at[8][2] = {{0, 0},     {b, 0},     {2 * b, 0}, {0, b},
                                  {2 * b, b}, {0, 2 * b}, {b, 2 * b}, {2 * b, 2 * b}};
            for (const auto& p : at) sprite->stamp(_arrow.get(), p[0], p[1]);
            _arrow->set_color(kept);
        }
    }
    sprite->loadGraphic(key);
    return sprite;
}

// [SECTION] Anchors

Ref<Anchor> VxUITooltip::getArrowAnchor(const Ref<Anchor>& a, Ref<Anchor> r) {
    // An anchor without both axes cannot be flipped, so the earlier arrow anchor is kept, or the
    // given one is returned if there is none.
    if (!a || !a->x || !a->y) return r ? r : a;
    // An anchor this box was given (returned as its own arrow anchor before) belongs to its
    // holder: writing the arrow's placement into it would change that holder's record.
    if (r && !_ownsArrowAnchor) r = nullptr;
    // The first call may come before a style is stored, and then no border shift applies.
    const Int B = style ? style->borderSize.value_or(0) : 0;
    const AnchorPoint& ax = *a->x;
    const AnchorPoint& ay = *a->y;
    // "Out" means that side and flush name opposite edges, so the box lies beside the target on
    // that axis. "In" below means that both name the same edge, so the box lines up with it.
    const bool hOut = (isSide(ax.side, Anchor::LEFT) && isSide(ax.flush, Anchor::RIGHT)) ||
                      (isSide(ax.side, Anchor::RIGHT) && isSide(ax.flush, Anchor::LEFT));
    const bool vOut = (isSide(ay.side, Anchor::TOP) && isSide(ay.flush, Anchor::BOTTOM)) ||
                      (isSide(ay.side, Anchor::BOTTOM) && isSide(ay.flush, Anchor::TOP));
    const bool hIn = (isSide(ax.side, Anchor::LEFT) && isSide(ax.flush, Anchor::LEFT)) ||
                     (isSide(ax.side, Anchor::RIGHT) && isSide(ax.flush, Anchor::RIGHT));
    const bool vIn = (isSide(ay.side, Anchor::TOP) && isSide(ay.flush, Anchor::TOP)) ||
                     (isSide(ay.side, Anchor::BOTTOM) && isSide(ay.flush, Anchor::BOTTOM));
    auto play = [this](const char* name) {
        if (_arrow && _arrow->animation) _arrow->animation->play(String(name));
    };
    // When both axes are out, the box meets the target only at a corner. No single arrow direction
    // fits, so the flips are skipped.
    if (!(hOut && vOut)) {
        if (hOut) {
            r = a->getFlipped(true, false, r);
            // The flipped anchor belongs to this box, so the next call may write into it again.
            _ownsArrowAnchor = true;
            if (isSide(r->x->flush, Anchor::LEFT)) {
                // Shifts the arrow by the border width toward the box so that it covers the border
                // line at its base. With a border of 1 an offset of 0 becomes -1 here and +1 on
                // the opposite side.
                r->x->offset -= B;
                play("right");
            } else if (isSide(r->x->flush, Anchor::RIGHT)) {
                r->x->offset += B;
                play("left");
            }
        }
        if (vOut) {
            r = a->getFlipped(false, true, r);
            _ownsArrowAnchor = true;
            if (isSide(r->y->flush, Anchor::TOP)) {
                r->y->offset -= B;
                play("down");
            } else if (isSide(r->y->flush, Anchor::BOTTOM)) {
                r->y->offset += B;
                play("up");
            }
        }
    }
    // On an axis where the edges line up, the arrow is moved inward by the border width, which
    // keeps it off the border at the box's corner: +B from the left or top, -B from the right or
    // bottom.
    if (!(hIn && vIn) && r) {
        if (hIn)
            r->x->offset += isSide(r->x->flush, Anchor::LEFT)    ? B
                            : isSide(r->x->flush, Anchor::RIGHT) ? -B
                                                                 : 0;
        if (vIn)
            r->y->offset += isSide(r->y->flush, Anchor::TOP)      ? B
                            : isSide(r->y->flush, Anchor::BOTTOM) ? -B
                                                                  : 0;
    }
    if (r) return r;
    // The caller's own anchor is handed back here, so it is marked as not owned and the next call
    // will not change it.
    _ownsArrowAnchor = false;
    return a;
}

const Ref<Anchor>& VxUITooltip::set_anchor(const Ref<Anchor>& value) {
    _anchor = value;
    // The arrow's anchor follows from the box's anchor, and working it out may change the arrow's
    // direction, so the outline is fetched again after it. The parts themselves move at the next
    // show.
    _anchorArrow = getArrowAnchor(value, _anchorArrow);
    if (_arrowBkg) makeArrowBkg(_arrowBkg);
    return _anchor;
}

// [SECTION] Showing

void VxUITooltip::show(VxObject* target, const std::optional<String>& title,
                       const std::optional<String>& body, Bool vertical, Bool horizontal, Bool arrow) {
    // A reference to the stored style, so the paddings filled in further down stay in it. refresh
    // must have run before.
    TooltipStyle& s = *style;
    set_visible(true);
    set_active(true);
    // The group and its sprites go back to 0 first. Layout below works from the group's origin,
    // and the shifts of an earlier show would otherwise add up.
    set_x(0);
    set_y(0);
    _bkg->set_x(0);
    _bkg->set_y(0);
    _arrow->set_x(0);
    _arrow->set_y(0);
    if (_arrowBkg) {
        _arrowBkg->set_x(0);
        _arrowBkg->set_y(0);
    }
    // Made again on each call because the style or the arrow's direction may have changed. It also
    // guarantees an outline sprite, which the lines below use without a test.
    _arrowBkg = makeArrowBkg(_arrowBkg);

    _arrow->set_color(VxColor(s.background.value_or(0)));
    _arrowBkg->set_visible(arrow);
    _arrow->set_visible(arrow);

    // The field width is set before the text, so that the text is measured at the width it will
    // wrap to. A width of 0 or less leaves the field as it is.
    if (s.titleWidth && *s.titleWidth > 0) {
        _titleText->set_fieldWidth(*s.titleWidth);
        _titleText->set_width(trunc(_titleText->get_fieldWidth()));
    }
    if (s.bodyWidth && *s.bodyWidth > 0) {
        _bodyText->set_fieldWidth(*s.bodyWidth);
        _bodyText->set_width(trunc(_bodyText->get_fieldWidth()));
    }
    // Font and border change the size of a text, so they are applied before anything is measured.
    applyTextStyle(*_titleText, s.titleFormat, s.titleBorder);
    applyTextStyle(*_bodyText, s.bodyFormat, s.bodyBorder);

    _titleText->set_text(title.value_or(String()));
    _bodyText->set_text(body.value_or(String()));
    _titleText->update(0);
    _bodyText->update(0);

    const Int titleHeight = trunc(_titleText->textField->get_textHeight() + 4);
    if (s.titleOffset) {
        _titleText->set_x(trunc(s.titleOffset->x));
        _titleText->set_y(trunc(s.titleOffset->y));
    }
    if (s.bodyOffset) {
        _bodyText->set_x(trunc(s.bodyOffset->x));
        // The body starts below the title: a title at y 2 with height 16 and a body offset of 3
        // puts it at 21.
        _bodyText->set_y(trunc(titleHeight + _titleText->y + s.bodyOffset->y));
    }

    // An axis that is not auto-sized keeps the content size of the last layout, so the
    // paddings are added once however often the box is shown.
    Int W = _contentWidth, H = _contentHeight;
    // The texts stand one above the other, so the wider right edge decides the width and the two
    // are not added.
    if (horizontal) W = trunc(std::max(textRight(*_titleText), textRight(*_bodyText)));
    if (vertical) {
        H = trunc(std::max(textBottom(*_titleText), textBottom(*_bodyText)));
        // The box is made at least as tall as the arrow with its outline, so a short text cannot
        // leave the arrow sticking out past both ends.
        H = trunc(std::max<Float>(H, _arrowBkg->get_height()));
    }
    _contentWidth = W;
    _contentHeight = H;

    // A style that did not pass through styleFix can lack paddings, and they are read without a
    // test from here on.
    if (!s.leftPadding) s.leftPadding = 0;
    if (!s.rightPadding) s.rightPadding = 0;
    if (!s.topPadding) s.topPadding = 0;
    if (!s.bottomPadding) s.bottomPadding = 0;
    const Int W2 = W + *s.leftPadding + *s.rightPadding;
    const Int H2 = H + *s.topPadding + *s.bottomPadding;
    refreshBkg(W2, H2, s);

    if (_anchorArrow && _anchorArrow->x && _anchorArrow->y && _anchor && _anchor->x && _anchor->y) {
        // The offsets are changed for this one call and then put back. If they were not, each show
        // would add the box's offset again. An arrow offset of -1 with an anchor offset of 4 on x
        // gives -5 for the call.
        const Int ax = trunc(_anchorArrow->x->offset), ay = trunc(_anchorArrow->y->offset);
        _anchorArrow->x->offset = trunc(ax - _anchor->x->offset);
        _anchorArrow->y->offset = trunc(_anchor->y->offset + ay);
        _anchorArrow->anchorThing(*_arrow, *_bkg);
        _anchorArrow->x->offset = ax;
        _anchorArrow->y->offset = ay;
    }

    // An arrow left of the box has a negative x. Everything moves right by that amount so that the
    // group begins at 0: an arrow at -12 goes to 0 and the background to 12. The block below does
    // the same for y.
    if (_arrow->x < 0) {
        const Int d = trunc(std::abs(_arrow->x));
        _bkg->set_x(_bkg->x + d);
        _titleText->set_x(_titleText->x + d);
        _bodyText->set_x(_bodyText->x + d);
        _arrow->set_x(0);
    }
    if (_arrow->y < 0) {
        const Int d = trunc(std::abs(_arrow->y));
        _bkg->set_y(_bkg->y + d);
        _titleText->set_y(_titleText->y + d);
        _bodyText->set_y(_bodyText->y + d);
        _arrow->set_y(0);
    }

    // A title without a body is centred in the content height. The paddings are taken off first
    // because the top padding is added to the text below: a content height of 40 and a title of 20
    // move it down by 10.
    if (!_titleText->text.empty() && _bodyText->text.empty())
        _titleText->set_y(_titleText->y +
                          trunc((H2 - (*s.topPadding + *s.bottomPadding) - titleHeight) * 0.5));

    // Only the texts are moved by the paddings, since the background was already painted larger by
    // them.
    _titleText->set_x(_titleText->x + *s.leftPadding);
    _bodyText->set_x(_bodyText->x + *s.leftPadding);
    _titleText->set_y(_titleText->y + *s.topPadding);
    _bodyText->set_y(_bodyText->y + *s.topPadding);

    for (VxUIText* t : {_titleText.get(), _bodyText.get()}) {
        // An empty text is parked at the background's corner with the background's width, so its
        // field does not stick out at the sides.
        if (!t->text.empty()) continue;
        t->set_x(_bkg->x);
        t->set_y(_bkg->y);
        t->set_width(_bkg->get_width());
    }

    // Done once the parts have their sizes and places, as the anchor works with the finished
    // group. Without a target the box stays at 0, 0.
    if (target && _anchor) {
        _anchor->anchorThing(*this, *target);
        set_x(trunc(x));
        set_y(trunc(y));
    }

    // The outline starts one border width up and left of the arrow, which matches the centre left
    // free in makeArrowBkg. It follows the arrow's final place, so this comes after the group has
    // moved: an arrow at 20 with a border of 1 gives 19.
    _arrowBkg->set_x(trunc(_arrow->x - s.borderSize.value_or(0)));
    _arrowBkg->set_y(trunc(_arrow->y - s.borderSize.value_or(0)));

    _titleText->set_x(trunc(_titleText->x));
    _bodyText->set_x(trunc(_bodyText->x));
    for (VxSprite* m : {_bkg.get(), _arrowBkg.get(), _arrow.get()}) {
        m->set_x(trunc(m->x));
        m->set_y(trunc(m->y));
    }
}

// The parts, texts and style are kept, so show can bring the box back without another refresh.
void VxUITooltip::hide() {
    set_visible(false);
    set_active(false);
}

// Measures from the highest top to the lowest bottom of the parts, leaving out texts, so the
// height of a text field has no influence. A background from 0 to 40 and an arrow from 35 to 51
// give 51. An empty group gives 0.
Float VxUITooltip::get_height() {
    if (!_sprites) return 0;
    bool any = false;
    Float top = 0, bottom = 0;
    for (const Ref<VxSprite>& m : *_sprites) {
        if (!m || dynamic_cast<VxText*>(m.get())) continue;
        const Float y0 = m->y, y1 = m->y + m->get_height();
        // The first part sets both limits. Starting them at 0 would count the distance from the
        // screen's top once the box has been moved.
        if (!any) {
            top = y0;
            bottom = y1;
            any = true;
        } else {
            top = std::min(top, y0);
            bottom = std::max(bottom, y1);
        }
    }
    return any ? bottom - top : 0;
}

// [SECTION] Styles

Ref<TooltipStyle> VxUITooltip::styleFix(Ref<TooltipStyle> style, const Ref<TooltipStyle>& defaults) {
    // A value comes from the style itself, then from the defaults, then from the built-in values
    // at the end. The style given is changed in place and returned; a null one is replaced by a
    // new style whose numbers start at -1, which counts as unset.
    if (!style) {
        style = makeRef<TooltipStyle>();
        style->titleWidth = style->bodyWidth = style->borderSize = -1;
        style->leftPadding = style->rightPadding = style->topPadding = style->bottomPadding = -1;
    }
    TooltipStyle& s = *style;
    // 0 is a real value, so a padding of 0 is kept. Colours are tested only for being present,
    // because an opaque colour such as 0xFF000000 is negative in a signed 32-bit integer.
    auto unset = [](const std::optional<Int>& v) { return !v || *v < 0; };
    if (defaults) {
        const TooltipStyle& d = *defaults;
        // Formats, borders and offsets are taken over by reference here, so the style then shares
        // these objects with the defaults.
        if (!s.titleFormat) s.titleFormat = d.titleFormat;
        if (!s.bodyFormat) s.bodyFormat = d.bodyFormat;
        if (!s.titleBorder) s.titleBorder = d.titleBorder;
        if (!s.bodyBorder) s.bodyBorder = d.bodyBorder;
        if (!s.titleOffset) s.titleOffset = d.titleOffset;
        if (!s.bodyOffset) s.bodyOffset = d.bodyOffset;
        if (!s.background) s.background = d.background;
        if (!s.borderColor) s.borderColor = d.borderColor;
        if (s.arrow.isNull()) s.arrow = d.arrow;
        if (unset(s.borderSize)) s.borderSize = d.borderSize;
        if (unset(s.titleWidth)) s.titleWidth = d.titleWidth;
        if (unset(s.bodyWidth)) s.bodyWidth = d.bodyWidth;
        if (!s.autoSizeHorizontal) s.autoSizeHorizontal = d.autoSizeHorizontal;
        if (!s.autoSizeVertical) s.autoSizeVertical = d.autoSizeVertical;
        if (unset(s.leftPadding)) s.leftPadding = d.leftPadding;
        if (unset(s.rightPadding)) s.rightPadding = d.rightPadding;
        if (unset(s.topPadding)) s.topPadding = d.topPadding;
        if (unset(s.bottomPadding)) s.bottomPadding = d.bottomPadding;
        for (auto [mine, theirs] :
             {std::pair{&s.titleFormat, &d.titleFormat}, std::pair{&s.bodyFormat, &d.bodyFormat}}) {
            // Equal references mean that the format was just taken from the defaults and has
            // nothing to fill. Only a format the style brought itself is completed field by field.
            if (!*mine || !*theirs || *mine == *theirs) continue;
            fillFontDefNulls(**mine, **theirs);
            if ((*mine)->format && (*theirs)->format) fillFormatNulls(*(*mine)->format, *(*theirs)->format);
        }
    }
    // Each call makes a new object, so title and body do not share one default font or border.
    auto font = [] {
        return makeRef<FontDef>(String(), String(), String(),
                                makeRef<TextFormat>(std::nullopt, 8.0, 0xFF000000u), nullptr);
    };
    auto border = [] { return makeRef<BorderDef>(VxTextBorderStyle::NONE, VxColor(0u), 0, 1); };
    if (!s.titleFormat) s.titleFormat = font();
    if (!s.bodyFormat) s.bodyFormat = font();
    if (!s.titleBorder) s.titleBorder = border();
    if (!s.bodyBorder) s.bodyBorder = border();
    if (!s.titleOffset) s.titleOffset = VxPoint::get(0, 0);
    if (!s.bodyOffset) s.bodyOffset = VxPoint::get(0, 0);
    if (!s.background) s.background = static_cast<Int>(0x00FFFFCAu);
    if (!s.borderColor) s.borderColor = static_cast<Int>(0xFF000000u);
    if (s.arrow.isNull()) s.arrow = VxGraphicAsset(DEFAULT_ARROW);
    // Tested again because the defaults may be absent, or may themselves hold nothing or a
    // negative number.
    if (unset(s.borderSize)) s.borderSize = 1;
    if (unset(s.titleWidth)) s.titleWidth = 100;
    if (unset(s.bodyWidth)) s.bodyWidth = 100;
    if (!s.autoSizeHorizontal) s.autoSizeHorizontal = true;
    if (!s.autoSizeVertical) s.autoSizeVertical = true;
    if (unset(s.leftPadding)) s.leftPadding = 0;
    if (unset(s.rightPadding)) s.rightPadding = 0;
    if (unset(s.topPadding)) s.topPadding = 0;
    if (unset(s.bottomPadding)) s.bottomPadding = 0;
    return style;
}

// Fonts, borders and offsets are copied as new objects, so changing the copy, for example through
// styleFix, leaves the original alone. A null style gives an empty one, not null.
Ref<TooltipStyle> VxUITooltip::cloneStyle(const Ref<TooltipStyle>& style) {
    auto copy = makeRef<TooltipStyle>();
    if (!style) return copy;
    const TooltipStyle& s = *style;
    TooltipStyle& c = *copy;
    if (s.titleFormat) c.titleFormat = s.titleFormat->clone();
    if (s.bodyFormat) c.bodyFormat = s.bodyFormat->clone();
    if (s.titleOffset) c.titleOffset = VxPoint::get(s.titleOffset->x, s.titleOffset->y);
    if (s.bodyOffset) c.bodyOffset = VxPoint::get(s.bodyOffset->x, s.bodyOffset->y);
    if (s.titleBorder) c.titleBorder = s.titleBorder->clone();
    if (s.bodyBorder) c.bodyBorder = s.bodyBorder->clone();
    c.borderSize = s.borderSize;
    c.titleWidth = s.titleWidth;
    c.bodyWidth = s.bodyWidth;
    c.background = s.background;
    c.borderColor = s.borderColor;
    c.arrow = s.arrow;
    c.autoSizeVertical = s.autoSizeVertical;
    c.autoSizeHorizontal = s.autoSizeHorizontal;
    c.topPadding = s.topPadding;
    c.bottomPadding = s.bottomPadding;
    c.leftPadding = s.leftPadding;
    c.rightPadding = s.rightPadding;
    return copy;
}

// A size of 0 and an empty string count as missing. The border is cloned, so the target does not
// share it with the source.
void VxUITooltip::fillFontDefNulls(FontDef& target, const FontDef& source) {
    if (target.get_size() == 0) target.set_size(const_cast<FontDef&>(source).get_size());
    if (target.name.empty()) target.name = source.name;
    if (target.file.empty()) target.file = source.file;
    if (target.extension.empty()) target.extension = source.extension;
    if (!target.border && source.border) target.border = source.border->clone();
}

void VxUITooltip::fillFormatNulls(TextFormat& target, const TextFormat& source) {
    // The fields have different types, so the helper is generic. What the target already holds
    // wins over the source.
    auto fill = [](auto& mine, const auto& theirs) {
        if (!mine) mine = theirs;
    };
    fill(target.font, source.font);
    fill(target.size, source.size);
    fill(target.color, source.color);
    fill(target.bold, source.bold);
    fill(target.italic, source.italic);
    fill(target.underline, source.underline);
    fill(target.url, source.url);
    fill(target.target, source.target);
    fill(target.align, source.align);
    fill(target.leftMargin, source.leftMargin);
    fill(target.rightMargin, source.rightMargin);
    fill(target.indent, source.indent);
    fill(target.blockIndent, source.blockIndent);
    fill(target.leading, source.leading);
    fill(target.letterSpacing, source.letterSpacing);
    fill(target.kerning, source.kerning);
}

}  // namespace vexel
