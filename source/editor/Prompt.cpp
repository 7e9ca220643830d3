/*
 * Builds a confirmation box in two stages: the constructor stores the text and callbacks and makes
 * both buttons, then create() makes the panels, adds the parts in drawing order and lays them out
 * around the screen centre. The panels are plain filled bitmaps whose corners are cleared and
 * repainted row by row from a small table. With goAnyway set, create() leaves before any of that,
 * so the panels stay null and the buttons are not added.
 */
#include "source/editor/Prompt.h"

#include <cstdlib>

#include "platform/core/Num.h"
#include "platform/display/BitmapData.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/text/VxText.h"
#include "vexel/ui/VxButton.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

using vexel::VxG;

namespace {

// One row of a rounded corner, as drawn on the left side of the top edge.
struct CornerRow {
    // At the top edge d is the y of the row's first pixel line; at the bottom edge it is counted
    // back from the sprite's height.
    Int leftX, d, width, height;
};
// Each row ends at leftX + width = 11, and together the rows cover y 1 to 10 without a gap. The
// numbers suit a cornerSize of 10 and do not follow a change of it.
constexpr CornerRow CORNER_ROWS[] = {{1, 8, 10, 3}, {2, 6, 9, 2}, {3, 5, 8, 1}, {4, 4, 7, 1},
                                     {5, 3, 6, 1},  {6, 2, 5, 1}, {8, 1, 3, 1}};

void centre(vexel::VxSprite& s) {
    s.set_x((VxG::width - s.get_width()) * 0.5);
    s.set_y((VxG::height - s.get_height()) * 0.5);
}

}  // namespace

// The click handlers read okc and cancelc at the time of the click, so a callback replaced after
// construction takes effect. The button coordinates given here last only until create() lays the
// buttons out.
Prompt::Prompt(std::optional<String> text, Int defaultSelected, Action okCallback, Action cancelCallback,
               Bool acceptOnDefault, std::optional<String> option1, std::optional<String> option2) {
    selected = defaultSelected;
    okc = std::move(okCallback);
    cancelc = std::move(cancelCallback);
    theText = text.value_or(String());
    goAnyway = acceptOnDefault;
    // The callback runs while the prompt is still the open sub-state; closing comes second.
    buttonAccept = vexel::VxButton::create(473.3, 450, option1.value_or("OK"), [this] {
        if (okc) okc();
        close();
    });
    buttonNo = vexel::VxButton::create(633.3, 450, option2.value_or("CANCEL"), [this] {
        if (cancelc) cancelc();
        close();
    });
}

Prompt::~Prompt() = default;

void Prompt::create() {
    if (goAnyway) {
        if (okc) okc();
        close();
        return;
    }
    panel = platform::makeRef<vexel::VxSprite>(0, 0);
    panelbg = platform::makeRef<vexel::VxSprite>(0, 0);
    makeSelectorGraphic(*panel, 300, 150, 0xFF999999u);
    makeSelectorGraphic(*panelbg, 304, 154, 0xFF000000u);
    // Centring both sizes leaves a rim of (304 - 300) / 2 = 2 pixels on each side.
    for (vexel::VxSprite* s : {panel.get(), panelbg.get()}) {
        s->scrollFactor->set(0, 0);
        centre(*s);
    }
    // The rim goes in first so that the grey face covers its middle.
    add(panelbg);
    add(panel);
    add(buttonAccept);
    add(buttonNo);

    Ref<vexel::VxText> message =
        platform::makeRef<vexel::VxText>(buttonNo->get_width() * 2, panel->y, 300, theText, 16);
    message->set_alignment("center");
    add(message);
    centre(*message);

    // Each button moves two thirds of a button width from the centre: two buttons 90 pixels wide
    // move 60 each way, which leaves a gap of 30.
    const Float shift = buttonNo->get_width() / 1.5;
    centre(*buttonAccept);
    centre(*buttonNo);
    buttonAccept->set_x(buttonAccept->x - shift);
    buttonNo->set_x(buttonNo->x + shift);
    const Float buttonsY = panel->y + panel->get_height() - 30;
    buttonAccept->set_y(buttonsY);
    buttonNo->set_y(buttonsY);
    message->scrollFactor->set(0, 0);
}

void Prompt::makeSelectorGraphic(vexel::VxSprite& sprite, Int w, Int h, uint32_t color) {
    // A bitmap of its own: the corners are painted into it.
    sprite.makeGraphic(w, h, color, true);
    const Ref<platform::BitmapData> pixels = sprite.get_pixels();
    if (!pixels) return;
    const Int c = cornerSize;
    const struct {
        Bool right, bottom;
    } corners[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    // For a 300 by 150 sprite the squares start at x 0 or 290 and y 0 or 140. A square is cleared
    // before its rows are painted, as clearing later would wipe them.
    for (const auto& corner : corners) {
        pixels->fillRect(platform::Rectangle(corner.right ? w - c : 0, corner.bottom ? h - c : 0, c, c),
                         0x00000000u);
        drawCircleCornerOnSelector(sprite, corner.right, corner.bottom, color);
    }
}

void Prompt::drawCircleCornerOnSelector(vexel::VxSprite& sprite, Bool right, Bool bottom, uint32_t color) {
    const Ref<platform::BitmapData> pixels = sprite.get_pixels();
    if (!pixels) return;
    const Int w = pixels->get_width(), h = pixels->get_height();
    for (size_t row = 0; row < std::size(CORNER_ROWS); ++row) {
        const CornerRow& r = CORNER_ROWS[row];
        // For the bottom edge a is h minus the row's height, which mirrors the top: with h = 150
        // the first row has a = 147 and covers y 139 to 141, the counterpart of 8 to 10. At the
        // top a is 0, and abs turns -d into d.
        const Int a = !bottom ? 0 : row == 0 ? h - 3 : row == 1 ? h - 2 : h - 1;
        const Int x = right ? w - cornerSize : r.leftX;
        const Int y = std::abs(a - r.d);
        pixels->fillRect(platform::Rectangle(x, y, r.width, r.height), color);
    }
}

const vexel::VxPropertyRegistry& Prompt::staticProperties() {
    static const vexel::VxPropertyRegistry r = [] {
        using C = Prompt;
        vexel::VxPropertyRegistry reg(vxClassName, &MusicBeatSubstate::staticProperties(),
                                      &vexel::vxToParent<C, MusicBeatSubstate>);
        vexel::VxPropertyRegistry::Builder<C>(reg)
            .field("selected", &C::selected)
            .field("theText", &C::theText)
            .field("goAnyway", &C::goAnyway)
            .field("cornerSize", &C::cornerSize)
            .object<vexel::VxSprite>("panel", [](C& c) { return c.panel.get(); })
            .object<vexel::VxSprite>("panelbg", [](C& c) { return c.panelbg.get(); })
            .object<vexel::VxButton>("buttonAccept", [](C& c) { return c.buttonAccept.get(); })
            .object<vexel::VxButton>("buttonNo", [](C& c) { return c.buttonNo.get(); })
            .method("create", &C::create);
        return reg;
    }();
    return r;
}

}  // namespace game
