/*
 * Exercises a themed button through its public surface, in two groups. The skin tests load
 * graphics straight onto buttons and compare the resulting strip, cache key and frame indices with
 * values worked out by hand; they share one bitmap cache, so they also watch what is added to it
 * and released. The remaining tests run a button inside an engine state, feed it mouse input and
 * read back two records: the button's own handlers, kept in a log, and the widget events received
 * by the state. Both records accumulate until they are taken or cleared, so the order of steps and
 * reads matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetTestSupport.h"

#include "support/ErrorOf.h"
#include "vexel/addons/ui/VxUI9SliceSprite.h"
#include "vexel/addons/ui/VxUIAssets.h"
#include "vexel/addons/ui/VxUITypedButton.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel::test {
namespace {

using Button = VxUITypedButton<VxSprite>;
using platform::Rectangle;

// The key spells out what distinguishes one skin from another: image, slice lists, source frame
// size, final size and frame indices. Two buttons that agree on all of these get the same graphic,
// so a change in the key's format changes what is shared.
const String kDefaultKey =
    "[vexel/vexel-ui/img/button.png]_slice9=[[6,6,11,11]]_src=18x18_final=80x20_fi=[0,1,2]_all_multiframe";

// Frame `index` (of `height` rows) of a strip.
Ref<BitmapData> frameOf(const BitmapData& strip, Int index, Int width, Int height) {
    // The row offset is index times height, so the caller's height decides what counts as a frame.
    // Passing half of a strip's height with index 0 or 1 returns its upper or lower half, which
    // the toggle test relies on.
    auto out = makeRef<BitmapData>(width, height, true, 0);
    out->copyPixels(&strip, Rectangle(0, index * height, width, height), platform::Point(0, 0));
    return out;
}

// Sizes are compared first, so the loops read both bitmaps only at coordinates that exist in each.
bool samePixels(const BitmapData& a, const BitmapData& b) {
    if (a.get_width() != b.get_width() || a.get_height() != b.get_height()) return false;
    for (Int y = 0; y < a.get_height(); ++y)
        for (Int x = 0; x < a.get_width(); ++x)
            if (a.getPixel32(x, y) != b.getPixel32(x, y)) return false;
    return true;
}

// Matches a fragment anywhere in a key, so leftovers can be found without knowing their full
// names.
bool anyCacheKeyContains(const String& part) {
    for (const auto& [key, graphic] : VxG::bitmap->get_cache())
        if (key.find(part) != String::npos) return true;
    return false;
}

// [SECTION] Skins

class SkinTest : public UITest {
protected:
    // The skins come from registered images, so both sets must be in the library before a test
    // body loads its first graphic.
    SkinTest() {
        VxAssets::registerEngineAssets(*library);
        VxUIAssets::registerAssets(*library);
    }
};

// Three frames of 80 by 20 are stacked vertically, which gives the 80 by 60 graphic, while the
// source frames stay 18 by 18.
TEST_F(SkinTest, TheDefaultSkinIsThreeNineSlicePanelsSharedByEveryButtonLikeIt) {
    Ref<Button> a = Button::create();
    a->loadGraphicSlice9();
    ASSERT_TRUE(a->get_graphic());
    EXPECT_EQ(a->get_graphic()->key, kDefaultKey);
    EXPECT_EQ(a->get_graphic()->width, 80);
    EXPECT_EQ(a->get_graphic()->height, 60);
    EXPECT_EQ(a->numFrames, 3);
    EXPECT_EQ(a->frameWidth, 80);
    EXPECT_EQ(a->frameHeight, 20);
    EXPECT_EQ(a->get_src_w(), 18);
    EXPECT_EQ(a->get_src_h(), 18);
    EXPECT_FALSE(a->get_slice9_assets()) << "the default skin records no assets";

    // Each frame is the matching frame of the image painted as an 80 by 20 panel.
    Ref<BitmapData> image = U::getBmp(String(VxUIAssets::IMG_BUTTON));
    // The reference panels use the same slices as the key, and each gets its own name, so the
    // comparison has an independently painted picture for every frame.
    for (Int i = 0; i < 3; ++i) {
        auto painted = makeRef<VxUI9SliceSprite>(0, 0, frameOf(*image, i, 18, 18), Rectangle(0, 0, 80, 20),
                                                 VxUI9SliceSprite::Slices{6, 6, 11, 11}, 0, false,
                                                 "reference" + num::toString(i));
        EXPECT_TRUE(samePixels(*frameOf(*a->get_graphic()->bitmap, i, 80, 20), *painted->get_pixels())) << i;
        painted->destroy();
    }
    // The frames cut on the way and the panels are gone again.
    EXPECT_FALSE(anyCacheKeyContains("{x:"));
    // Intermediate pictures must not stay cached, or each new skin would leave entries behind that
    // no button owns.
    EXPECT_TRUE(cachesHoldNothingOf("vexel/vexel-ui/img/button.png:0"));

    Ref<Button> b = Button::create();
    // The counter is read after the button exists, so only bitmaps made by the load itself would
    // raise it.
    const uint64_t bitmaps = BitmapData::get_createdCount();
    b->loadGraphicSlice9();
    EXPECT_EQ(b->get_graphic(), a->get_graphic());
    EXPECT_EQ(BitmapData::get_createdCount(), bitmaps) << "a second button makes no picture";

    // The cached graphic lives as long as one button uses it: destroying the first leaves the key
    // in place because the second still holds it.
    a->destroy();
    EXPECT_TRUE(VxG::bitmap->checkCache(kDefaultKey));
    b->destroy();
    EXPECT_FALSE(VxG::bitmap->checkCache(kDefaultKey)) << "the last button takes the picture with it";
}

TEST_F(SkinTest, ToggleSkinsHaveSixFramesAndKeepTheToggleThroughResizes) {
    Ref<Button> t = Button::create();
    // The seventh argument asks for a toggle. It doubles the states from three to six, so the
    // strip is 6 * 20 = 120 high.
    t->loadGraphicSlice9(std::nullopt, 80, 20, std::nullopt, 0, -1, true);
    EXPECT_TRUE(t->has_toggle);
    EXPECT_EQ(t->get_graphic()->height, 120);
    EXPECT_EQ(t->numFrames, 6);
    EXPECT_TRUE(t->animation->exists("pressed_toggled"));
    // The default skin reloaded by a resize stays a toggle.
    t->resize(100, 30);
    // After the resize the strip is 6 * 30 = 180 high. A reload that forgot the toggle would give
    // 90 and drop the toggled animations.
    EXPECT_TRUE(t->has_toggle);
    EXPECT_EQ(t->get_graphic()->width, 100);
    EXPECT_EQ(t->get_graphic()->height, 180);
    t->resize(0, 30);
    EXPECT_DOUBLE_EQ(t->width, 80) << "a width of 0 is 80";

    // A toggle skin without toggled frames shows its normal frames when toggled.
    for (const char* kind : {"single frame", "blank"}) {
        Ref<Button> b = Button::create();
        if (String(kind) == "blank")
            b->loadGraphicSlice9(Button::Assets{String(), String()}, 40, 10, std::nullopt, 0, -1, true);
        else
            b->loadGraphicSlice9(Button::Assets{String(VxUIAssets::IMG_CHECK_BOX)}, 16, 16, std::nullopt, 0,
                                 -1, true, 16, 16);
        ASSERT_TRUE(b->get_graphic()) << kind;
        const BitmapData& strip = *b->get_graphic()->bitmap;
        const Int fh = b->frameHeight;
        // The strip must divide evenly into two equal groups of frames, normal above toggled; only
        // then does cutting it at half height compare matching states.
        EXPECT_EQ(strip.get_height() % (2 * fh), 0) << kind;
        const Int half = strip.get_height() / 2;
        EXPECT_TRUE(samePixels(*frameOf(strip, 0, strip.get_width(), half),
                               *frameOf(strip, 1, strip.get_width(), half)))
            << kind;
        // The toggled animation must exist even though its frames are repeats, since the button
        // selects it by name.
        b->set_toggled(true);
        EXPECT_EQ(b->animation->get_name(), "normal_toggled") << kind;
    }
}

TEST_F(SkinTest, OneImageIsAStripOrASingleFrame) {
    // The game's menu buttons: one 150 by 20 frame, its own size, no slicing.
    addImage("assets/images/menu.png", picture(150, 20));
    Ref<Button> menu = Button::create();
    // The source size equals the image size, so there is exactly one frame, and the final size
    // matches too, so the pixels must come through unchanged.
    menu->loadGraphicSlice9(Button::Assets{String("assets/images/menu.png")}, 150, 20,
                            Button::SliceLists{Button::Slices{0, 0, 150, 20}}, 0, -1, false, 150, 20);
    EXPECT_EQ(menu->numFrames, 1);
    EXPECT_TRUE(samePixels(*menu->get_graphic()->bitmap, *picture(150, 20)));
    // With a single frame, all three states have to resolve to frame 0 instead of pointing past
    // the end of the strip.
    for (Int s : {0, 1, 2}) {
        menu->set_status(s);
        menu->updateStatusAnimation();
        EXPECT_EQ(menu->animation->frameIndex, 0);
    }

    // Without a frame size one image is ambiguous; the graphic stays.
    Ref<Button> fresh = Button::create();
    Ref<VxGraphic> before = fresh->get_graphic();
    EXPECT_EQ(
        errorOf([&] { fresh->loadGraphicSlice9(Button::Assets{String("assets/images/menu.png")}); }),
        "Ambiguous situation! If you only provide one asset, you MUST provide src_w and src_h. Otherwise "
        "I can't tell if it's a stacked set of frames or a single frame.");
    // The refusal happens before anything is replaced, so a caller that catches the error still
    // has a usable button.
    EXPECT_EQ(fresh->get_graphic(), before);
}

TEST_F(SkinTest, FrameIndicesArePaddedAndClamped) {
    struct Case {
        std::vector<Int> given;
        bool toggle;
        std::vector<Int> stored;
    };
    // Values are clamped to 0 through 5, even for a plain button: 7 becomes 5 and -1 becomes 0. A
    // missing entry at position i is filled with i - 1, but not below 0. So {2} grows to {2, 0,
    // 1}, an empty list to {0, 0, 1}, and a toggle's {1} to six entries ending in 4.
    for (const Case& c : {Case{{2}, false, {2, 0, 1}}, Case{{7, -1}, false, {5, 0, 1}},
                          Case{{1}, true, {1, 0, 1, 2, 3, 4}}, Case{{}, false, {0, 0, 1}}}) {
        Ref<Button> b = Button::create();
        b->loadGraphicSlice9(std::nullopt, 80, 20, std::nullopt, 0, -1, c.toggle, 0, 0, c.given);
        EXPECT_EQ(*b->get_frame_indeces(), c.stored);
    }
    // Frame 2 of the default image as the up frame.
    Ref<Button> b = Button::create();
    // The single index 2 is padded to {2, 0, 1}, so the strip's first frame is the image's third
    // and its second is the image's first. The plain button's strip, in image order, serves as the
    // reference.
    b->loadGraphicSlice9(std::nullopt, 80, 20, std::nullopt, 0, -1, false, 0, 0, std::vector<Int>{2});
    Ref<Button> plain = Button::create();
    plain->loadGraphicSlice9();
    const BitmapData& strip = *b->get_graphic()->bitmap;
    EXPECT_TRUE(samePixels(*frameOf(strip, 0, 80, 20), *frameOf(*plain->get_graphic()->bitmap, 2, 80, 20)));
    EXPECT_TRUE(samePixels(*frameOf(strip, 1, 80, 20), *frameOf(*plain->get_graphic()->bitmap, 0, 80, 20)));
}

TEST_F(SkinTest, ImagePerFrameAndFourFrameStrips) {
    const String ids[4] = {"assets/gfx/a.png", "assets/gfx/b.png", "assets/gfx/c.png", "assets/gfx/d.png"};
    // Each image gets one distinct flat colour, so a single pixel identifies it: 0x40, 0x80 and
    // 0xC0 in the blue byte, then 0x100, which lands in the green byte.
    for (Int i = 0; i < 4; ++i)
        addImage(ids[i], makeRef<BitmapData>(30, 10, true, 0xFF000000u | (0x40u * (i + 1))));

    // Four images make a toggle; with the frame indices [0, 1, 2] the toggled half shows the
    // first image in all three states.
    Ref<Button> four = Button::create();
    // No toggle flag is passed here; the number of images alone turns the button into a toggle.
    four->loadGraphicSlice9(Button::Assets{ids[0], ids[1], ids[2], ids[3]}, 30, 10);
    EXPECT_TRUE(four->has_toggle);
    ASSERT_EQ(four->numFrames, 6);
    const BitmapData& s = *four->get_graphic()->bitmap;
    for (Int f : {3, 4, 5}) EXPECT_EQ(s.getPixel32(5, f * 10 + 5), 0xFF000040u) << f;
    // Row 15 lies in the strip's second frame, which shows the second image and its blue of 0x80.
    EXPECT_EQ(s.getPixel32(5, 15), 0xFF000080u);

    // A four-frame strip: toggled over is its fourth frame, toggled down its third.
    auto strip = makeRef<BitmapData>(30, 40, true, 0);
    // The red byte numbers the frames from 0x10 to 0x40, so the expected list below can be read as
    // source frames 1, 2, 3, 4, 4, 3.
    for (Int f = 0; f < 4; ++f)
        strip->fillRect(Rectangle(0, f * 10, 30, 10), 0xFF000000u | (0x100000u * (f + 1)));
    addImage("assets/gfx/four.png", strip);
    Ref<Button> t = Button::create();
    t->loadGraphicSlice9(Button::Assets{String("assets/gfx/four.png")}, 30, 10, std::nullopt, 0, -1, true, 30,
                         10);
    ASSERT_EQ(t->numFrames, 6);
    const uint32_t shown[6] = {0xFF100000u, 0xFF200000u, 0xFF300000u, 0xFF400000u, 0xFF400000u, 0xFF300000u};
    for (Int f = 0; f < 6; ++f) EXPECT_EQ(t->get_graphic()->bitmap->getPixel32(1, f * 10 + 1), shown[f]) << f;

    // Three images, one per frame, cached under the names joined.
    Ref<Button> three = Button::create();
    // The missing third name is filled from the second in the key as well as in the picture, so
    // the same list written out in full has the same key.
    three->loadGraphicsMultiple({ids[0], ids[1], std::nullopt});
    EXPECT_EQ(three->get_graphic()->key, ids[0] + "," + ids[1] + "," + ids[1]);
    EXPECT_EQ(three->get_graphic()->bitmap->getPixel32(5, 25), 0xFF000080u)
        << "a missing frame repeats the one before";
}

TEST_F(SkinTest, MissingImagesAndHugeSizesLeaveTheButtonSound) {
    TraceCapture traces;
    Ref<Button> b = Button::create();
    Ref<VxGraphic> before = b->get_graphic();
    // The source size is given so that this call reaches the lookup of the missing image and is
    // not refused as ambiguous.
    b->loadGraphicSlice9(Button::Assets{String("assets/gfx/none.png")}, 80, 20, std::nullopt, 0, -1, false,
                         18, 18);
    b->loadGraphicsUpOverDown(String("assets/gfx/none.png"));
    b->loadGraphicsMultiple({String("assets/gfx/none.png")});
    EXPECT_EQ(b->get_graphic(), before);
    // Each of the three failed loads must leave at least one trace, since the unchanged graphic
    // alone would not tell the caller anything.
    EXPECT_GE(traces.lines.size(), 3u);

    // A strip taller than a bitmap can be is cut to the largest frame that fits.
    traces.lines.clear();
    // Three frames of 100000 rows cannot fit in one bitmap. The frame height becomes MAX_SIZE / 3
    // in whole numbers, so three of them never exceed the limit. The traces were cleared first so
    // that the last check sees only this load.
    b->loadGraphicSlice9(std::nullopt, 80, 100000);
    EXPECT_EQ(b->frameHeight, BitmapData::MAX_SIZE / 3);
    EXPECT_LE(b->get_graphic()->height, BitmapData::MAX_SIZE);
    EXPECT_FALSE(traces.lines.empty());
}

TEST_F(SkinTest, ResizingKeepsTheSkinAndTheResizePoint) {
    Ref<Button> b = Button::create(100, 100);
    b->loadGraphicSlice9(Button::Assets{String(VxUIAssets::IMG_BUTTON)}, 80, 20,
                         Button::SliceLists{Button::Slices{6, 6, 11, 11}}, 0x11, -1, true, 18, 18,
                         std::vector<Int>{0, 1, 2, 0, 1, 2});
    b->resize_point = VxPoint::get(0.5, 0.5);
    // The button grows from 80 by 20 to 100 by 30. With the resize point at the centre, half of
    // each gain is taken off the position: 100 - 10 = 90 and 100 - 5 = 95.
    b->resize(100, 30);
    EXPECT_DOUBLE_EQ(b->x, 90);
    EXPECT_DOUBLE_EQ(b->y, 95);
    EXPECT_EQ(b->tile, 0x11);
    EXPECT_TRUE(b->has_toggle);
    // A resize reloads the skin, so everything given to the original load has to be remembered and
    // passed on, or the button would change its look when resized.
    EXPECT_EQ(*b->get_frame_indeces(), (std::vector<Int>{0, 1, 2, 0, 1, 2}));
    EXPECT_EQ((*b->get_slice9_arrays())[0], (Button::Slices{6, 6, 11, 11}));
    EXPECT_EQ(b->get_graphic()->width, 100);
    EXPECT_EQ(b->get_graphic()->height, 180);
}

// [SECTION] Pointer, handlers and widget events

struct ButtonEngine : WidgetEngine {
    std::vector<std::string> log;
    // At 100, 100 with the default 80 by 20 skin, the button covers x 100 to 180 and y 100 to 120.
    // The pointer position 140, 110 used below is its centre, and 10, 10 is well outside.
    Ref<Button> button = Button::create(100, 100);
    ButtonEngine() {
        button->loadGraphicSlice9();
        // The handlers capture this struct by address, so it must stay where it is for as long as
        // the button can call them.
        button->onUp->callback = [this] { log.push_back("up"); };
        button->onDown->callback = [this] { log.push_back("down"); };
        button->onOver->callback = [this] { log.push_back("over"); };
        button->onOut->callback = [this] { log.push_back("out"); };
        button->set_params(VxUIParams{VxUIValue(7), VxUIValue("seven")});
        state().add(button);
        step();
    }
    // Joins the entries with spaces and empties the log, so each call reports only what happened
    // since the previous one.
    std::string takeLog() {
        std::string all;
        for (const std::string& e : log) all += (all.empty() ? "" : " ") + e;
        log.clear();
        return all;
    }
};

TEST(UITypedButton, APointerSendsTheWidgetEventsWithTheButtonsParams) {
    ButtonEngine t;
    t.click(140, 110);
    EXPECT_EQ(t.takeLog(), "over down up");
    EXPECT_TRUE(t.button->get_mouseIsOver());
    t.step();
    EXPECT_EQ(t.takeLog(), "over") << "still over after the click";
    auto& events = t.state().events;
    // The three events of the click plus the repeated over. The release is reported as
    // click_button, although the button's own handler for it is onUp.
    ASSERT_EQ(events.size(), 4u);
    const char* names[] = {"over_button", "down_button", "click_button", "over_button"};
    for (size_t i = 0; i < events.size(); ++i) {
        const ReceivedEvent& e = events[i];
        EXPECT_EQ(e.name, names[i]);
        // The cast yields the interface part of the button, the same pointer type the sender is
        // stored as, so the two addresses can be compared.
        EXPECT_EQ(e.sender, static_cast<IVxUIWidget*>(t.button.get()));
        EXPECT_TRUE(e.dataIsNull);
        ASSERT_EQ(e.params.size(), 2u);
        EXPECT_EQ(e.params[0].as<Int>(), 7);
        EXPECT_EQ(e.params[1].as<String>(), "seven");
    }
    events.clear();
    t.moveMouse(10, 10);
    t.step();
    EXPECT_EQ(t.state().takeNames(), "out_button");
    // This flag holds only for the update in which the pointer left; later steps keep the out
    // state but clear it.
    EXPECT_TRUE(t.button->get_justMousedOut());
    t.step(2);
    EXPECT_TRUE(t.button->get_mouseIsOut());
    EXPECT_FALSE(t.button->get_justMousedOut());

    // Silenced: the button's own events still fire, no widget event goes out.
    t.button->broadcastToVxUI = false;
    t.click(140, 110);
    // The leading "out" was logged when the pointer left earlier, before broadcasting was switched
    // off. Its widget event has already been taken, so the list of names is empty.
    EXPECT_EQ(t.takeLog(), "out over down up");
    EXPECT_EQ(t.state().takeNames(), "");
}

TEST(UITypedButton, AToggleFlipsBeforeItsEventAndStylesTheNewState) {
    ButtonEngine t;
    Ref<Button>& b = t.button;
    b->loadGraphicSlice9(std::nullopt, 80, 20, std::nullopt, 0, -1, true);
    auto label = makeRef<VxSprite>();
    label->makeGraphic(10, 10);
    b->set_label(label);
    b->up_color = VxColor(0xFF0000FFu);
    b->up_toggle_color = VxColor(0xFFFF0000u);
    bool toggledInCallback = false;
    // Reads the toggle from inside the handler, which shows that the flip is already done when
    // user code runs.
    b->onUp->callback = [&] { toggledInCallback = b->get_toggled(); };

    t.click(140, 110);
    EXPECT_TRUE(b->get_toggled());
    EXPECT_TRUE(toggledInCallback);
    EXPECT_EQ(label->color.value & 0xFFFFFFu, 0xFF0000u) << "the toggled up colour";
    t.step();
    EXPECT_EQ(b->animation->get_name(), "highlight_toggled");
    // The second click is made by hand because the pointer is still over the button. Its release
    // takes effect without another step call, so the state can be checked at once.
    t.left(true);
    t.step();
    t.left(false);
    EXPECT_FALSE(b->get_toggled());
    EXPECT_EQ(label->color.value & 0xFFFFFFu, 0x0000FFu) << "the normal up colour";
    // The over in the middle comes from the single step between the clicks; the second click
    // itself adds only a down and a click.
    EXPECT_EQ(t.state().takeNames(),
              "over_button down_button click_button over_button down_button click_button");

    // A visibility flag hides the label in its state; a null colour leaves the colour. (A
    // toggle shows its label for the toggle state at every update, so this is a plain one.)
    b->has_toggle = false;
    b->down_visible = false;
    b->down_color.reset();
    t.step();
    t.left(true);
    t.step();
    EXPECT_FALSE(label->visible);
    EXPECT_EQ(label->color.value & 0xFFFFFFu, 0x0000FFu);
    t.left(false);
    EXPECT_TRUE(label->visible);
}

TEST(UITypedButton, ASkippedButtonIsDrivenOnlyByItsContainer) {
    ButtonEngine t;
    Ref<Button>& b = t.button;
    b->has_toggle = true;
    b->set_skipButtonUpdate(true);
    // A real click over the button changes neither its status nor either record while its own
    // update is skipped.
    t.click(140, 110);
    EXPECT_EQ(t.takeLog(), "");
    EXPECT_EQ(b->get_status(), 0);
    EXPECT_EQ(t.state().takeNames(), "");

    // Forcing a state takes an event name and does the full work of that event: it flips the
    // toggle, calls the handler and sends the widget event.
    b->forceStateHandler("click_button");
    EXPECT_TRUE(b->get_toggled());
    EXPECT_EQ(t.takeLog(), "up");
    EXPECT_EQ(t.state().takeNames(), "click_button");
    b->forceStateHandler("over_button");
    // An unknown name is ignored, so only the over event before it is recorded.
    b->forceStateHandler("no_such_event");
    EXPECT_EQ(t.state().takeNames(), "over_button");
    EXPECT_TRUE(b->get_mouseIsOver());
}

TEST(UITypedButton, LabelsAreCentredAndRounded) {
    ButtonEngine t;
    Ref<Button>& b = t.button;
    EXPECT_FALSE(b->set_toggle_label(makeRef<VxSprite>())) << "no toggle label without a label";
    auto label = makeRef<VxSprite>();
    label->makeGraphic(20, 10);
    b->set_label(label);
    b->autoCenterLabel();
    Ref<VxPoint> offset = b->getCenterLabelOffset();
    // Half of the space left over on each axis: (80 - 20) / 2 = 30 and (20 - 10) / 2 = 5.
    EXPECT_DOUBLE_EQ(offset->x, 30);
    EXPECT_DOUBLE_EQ(offset->y, 5);
    offset->set(99, 99);
    EXPECT_DOUBLE_EQ(b->getCenterLabelOffset()->x, 30) << "a copy";

    struct Case {
        Float buttonX, centre, labelX;
    };
    // The expected values fit adding 0.5 and cutting off the fraction: 10.5 becomes 11, while -2.7
    // becomes -2.2 and then -2, where rounding to the nearest would give -3.
    for (const Case& c : {Case{10, 0.5, 11}, Case{-3, 0.3, -2}, Case{0, 0, 0}}) {
        b->setCenterLabelOffset(c.centre, 0);
        b->set_x(c.buttonX);
        EXPECT_DOUBLE_EQ(label->x, c.labelX) << c.buttonX << " + " << c.centre;
    }
    b->round_labels = false;
    b->set_x(10);
    EXPECT_DOUBLE_EQ(label->x, 10);
    EXPECT_EQ(label->scrollFactor, b->scrollFactor);
}

// The label shares the button's scroll factor without keeping the button alive through it.
TEST(UITypedButton, AButtonDroppedWithItsLabelFreesBoth) {
    // Counts destructor runs through a pointer, because the number must remain readable after the
    // object is gone.
    struct Counted : VxSprite {
        int* deaths;
        explicit Counted(int* d) : deaths(d) {}
        ~Counted() override { ++*deaths; }
    };
    ButtonEngine t;
    int deaths = 0;
    Ref<Button> b = Button::create();
    auto label = makeRef<Counted>(&deaths);
    label->makeGraphic(20, 10);
    b->set_label(label);
    b->scrollFactor->set(0.5, 0);
    b->set_x(3);
    EXPECT_EQ(label->scrollFactor, b->scrollFactor);
    EXPECT_DOUBLE_EQ(label->scrollFactor->x, 0.5);
    // The local reference goes first, leaving the button as the label's owner. If the shared
    // scroll factor led back to the button, the two would keep each other alive and the count
    // would stay 0. No destroy call is made, so releasing the references must be enough.
    label = nullptr;
    b = nullptr;
    EXPECT_EQ(deaths, 1);
}

TEST(UITypedButton, CopyStyleTakesTheLookNotTheSkin) {
    ButtonEngine t;
    Ref<Button> other = Button::create();
    other->over_toggle_color = VxColor(0xFF111111u);
    other->down_toggle_color = VxColor(0xFF222222u);
    other->down_toggle_visible = false;
    other->labelOffsets[2]->set(3, 4);
    other->labelAlphas = {0.5, 0.6, 0.7};
    other->setCenterLabelOffset(5, 6);
    Ref<VxGraphic> skin = t.button->get_graphic();
    t.button->copyStyle(*other);
    EXPECT_EQ(t.button->down_toggle_color->value, 0xFF222222u);
    EXPECT_EQ(t.button->over_toggle_color->value, 0xFF111111u);
    EXPECT_FALSE(t.button->down_toggle_visible);
    EXPECT_DOUBLE_EQ(t.button->labelOffsets[2]->y, 4);
    // The offsets are points held by reference, so they are copied by value into separate objects;
    // otherwise moving one button's label would move the other's.
    EXPECT_NE(t.button->labelOffsets[2], other->labelOffsets[2]);
    EXPECT_DOUBLE_EQ(t.button->labelAlphas[1], 0.6);
    EXPECT_DOUBLE_EQ(t.button->getCenterLabelOffset()->x, 5);
    // The graphic is the one loaded before the copy, so a style can be applied without reloading
    // the skin.
    EXPECT_EQ(t.button->get_graphic(), skin);
}

TEST(UITypedButton, ClassNamesAndMembersByName) {
    ButtonEngine t;
    // The plain sprite version has the bare class name; another label type is appended to it with
    // its dots turned into underscores.
    EXPECT_EQ(VxClass::of(*t.button).name(), "vexel.addons.ui.VxUITypedButton");
    EXPECT_EQ(VxClass::get<VxUITypedButton<VxUIText>>().name(),
              "vexel.addons.ui.VxUITypedButton_vexel_addons_ui_VxUIText");
    const VxPropertyRegistry& r = t.button->propertyRegistry();
    void* self = t.button->propertySelf();
    // A colour is set by name as a plain integer and must arrive with the same bits, alpha
    // included. Setting null afterwards clears the optional colour instead of making it black.
    r.set(self, "up_color", Int(0xFF123456u));
    EXPECT_EQ(t.button->up_color->value, 0xFF123456u);
    r.set(self, "up_color", nullptr);
    EXPECT_FALSE(t.button->up_color);
    r.set(self, "skipButtonUpdate", true);
    EXPECT_TRUE(t.button->get_skipButtonUpdate());
    r.set(self, "toggled", true);
    EXPECT_TRUE(t.button->get_toggled());
    EXPECT_EQ(r.get<String>(self, "CLICK_EVENT"), "click_button");
    r.setList(self, "params", std::vector<VxValue>{VxValue(String("a"))});
    EXPECT_EQ((*t.button->get_params())[0].as<String>(), "a");
    // The empty value stands for the omitted assets, so the default skin is loaded at 60 by 20,
    // and the arguments not listed take their defaults.
    r.call(self, "loadGraphicSlice9", {VxValue(), 60, 20});
    EXPECT_EQ(t.button->get_graphic()->width, 60);
    // A text given for a flag must raise an error; it is not converted to true.
    EXPECT_NE(errorOf([&] { r.set(self, "has_toggle", String("yes")); }), "");
}

}  // namespace
}  // namespace vexel::test
