/*
 * Builds menus from real button widgets, drives them with simulated mouse input and checks what
 * they report, how they look and what they leave in the caches. Input reaches the widgets only
 * through the engine object: the pointer is moved or pressed, a step lets the buttons react, and
 * their events collect in the state until a test reads or clears them. One test uses a group of
 * differently skinned buttons, one of them driven by its container. The other uses a themed
 * button, scaled and then resized, whose hitbox has to follow its picture.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "WidgetTestSupport.h"

#include "vexel/addons/ui/VxUI.h"
#include "vexel/addons/ui/VxUIButton.h"
#include "vexel/addons/ui/VxUIGroup.h"
#include "vexel/addons/ui/VxUISpriteButton.h"
#include "vexel/addons/ui/VxUITypedButton.h"

namespace vexel::test {
namespace {

// Shaped like the game's themed menu button: its own strip of three frames of the image's
// width, the click on the down event, no swiping, drawn 2.5 times as large, a text label a
// little higher in every state, and a label colour per state.
class ThemedButton : public VxUITypedButton<VxSprite> {
public:
    static Ref<ThemedButton> create(Float x, Float y, const String& image, Int width, const String& text,
                                    std::function<void()> onClick) {
        // Plain new is used because the constructor is protected and makeRef could not reach it.
        // The reference takes the object before init runs, so whatever init does happens on an
        // owned object.
        Ref<ThemedButton> b(new ThemedButton(x, y));
        b->init();
        b->onDown->callback = std::move(onClick);
        b->allowSwiping = false;
        b->loadGraphicSlice9(Assets{image}, width, 20, SliceLists{Slices{0, 0, width, 20}}, 0, -1, false,
                             width, 20);
        b->scale->set(2.5, 2.5);
        // Setting the scale alone leaves width and height as they were. This call takes the scale
        // into them: a 150 by 20 frame becomes 375 by 50. It has to come before the label is made,
        // because the label takes its width from b->width.
        b->updateHitbox();
        b->labelOffsets[0]->y = -5;
        // The entries are references, so all three states now share one point. Changing y through
        // any of them moves the label in every state.
        b->labelOffsets[1] = b->labelOffsets[0];
        b->labelOffsets[2] = b->labelOffsets[0];
        auto label = makeRef<VxText>(0, 0, b->width, text);
        label->setFormat(std::nullopt, 16, VxColor(0xFFFFFFFFu), String("center"));
        b->set_label(label);
        b->up_color = VxColor(0xFFFFFFFFu);
        b->over_color = VxColor(0xFFFFFF00u);
        b->down_color = VxColor(0xFFFF8000u);
        // Centring comes last, once the label has its final width, font size and alignment.
        b->autoCenterLabel();
        return b;
    }

protected:
    ThemedButton(Float x, Float y) : VxUITypedButton<VxSprite>(x, y, nullptr) {}
};

// A three-frame strip 150 wide: dark, light and mid grey frames.
Ref<BitmapData> menuStrip() {
    auto strip = makeRef<BitmapData>(150, 60, true, 0);
    const uint32_t shades[3] = {0xFF303030u, 0xFFA0A0A0u, 0xFF606060u};
    // Frame f fills rows f * 20 to f * 20 + 19, so row 30 lies in frame 1 (light) and row 45 in
    // frame 2 (mid grey). The pixel checks on the themed button rely on these rows.
    for (Int f = 0; f < 3; ++f) strip->fillRect(platform::Rectangle(0, f * 20, 150, 20), shades[f]);
    return strip;
}

TEST(UIMenu, AGroupOfSkinnedButtonsIsClickedAndReportsInOrder) {
    WidgetEngine t;
    auto menu = makeRef<VxUIGroup>(100, 100);
    menu->name = "menu";
    Ref<VxUIButton> plain = VxUIButton::create(0, 0, String("Plain"));
    Ref<VxUIButton> toggle = VxUIButton::create(0, 30, String("Toggle"));
    // The last argument makes this a toggle button, and its picture comes from a different image
    // than the plain button's. That is why two skins are looked for in the caches at the end.
    toggle->loadGraphicSlice9(std::nullopt, 80, 20, std::nullopt, 0, -1, true);
    Ref<VxUIButton> icon = VxUIButton::create(0, 60, String("Icon"));
    auto mark = makeRef<VxSprite>();
    mark->makeGraphic(8, 8, 0xFF00FF00u);
    icon->addIcon(mark.get(), 2, 2, false);
    auto arrow = makeRef<VxSprite>();
    arrow->makeGraphic(12, 6, 0xFF0000FFu);
    Ref<VxUISpriteButton> sprite = VxUISpriteButton::create(0, 90, arrow);
    sprite->loadGraphicSlice9();
    Ref<VxUIButton> silenced = VxUIButton::create(0, 120, String("Driven"));
    // Two switches are needed. The first stops the button from reacting to the pointer, and the
    // second keeps it from reporting the click that is later forced on it. Without the second, a
    // click_button from this button would appear in the list before menu_pick.
    silenced->set_skipButtonUpdate(true);
    silenced->broadcastToVxUI = false;
    int silencedClicks = 0;
    silenced->onUp->callback = [&] { ++silencedClicks; };
    // The buttons have different classes, so the list is typed by their common base to let one
    // loop add them in order.
    for (const Ref<VxSprite>& b : std::vector<Ref<VxSprite>>{plain, toggle, icon, sprite, silenced})
        menu->add(b);
    // The label text travels as a parameter with each event, which gives names such as
    // "plain:over_button(Plain)". The sprite button gets no parameters, so its events are expected
    // without brackets.
    for (auto* b : {plain.get(), toggle.get(), icon.get()})
        b->set_params(VxUIParams{VxUIValue(b->getLabel()->text)});
    t.state().add(menu);
    // The members are 80 wide and start at 0, 30, 60, 90 and 120. The last one is 20 high, so the
    // group spans 120 + 20 = 140.
    EXPECT_DOUBLE_EQ(menu->get_width(), 80);
    EXPECT_DOUBLE_EQ(menu->get_height(), 140);
    EXPECT_NE(icon->get_graphic(), plain->get_graphic()) << "the icon is stamped on a copy";
    EXPECT_EQ(plain->get_graphic(), silenced->get_graphic()) << "identical buttons share one picture";
    t.step();

    // The container drives its silenced button itself and reports for it.
    auto drive = [&] {
        if (VxG::mouse->overlaps(silenced.get())) {
            // Forcing the state runs the button's onUp callback although its own update is
            // switched off. This is the one place where silencedClicks can grow.
            silenced->forceStateHandler("click_button");
            VxUI::event("menu_pick", menu.get(), VxUIValue(4));
        }
    };
    struct Expect {
        int y;
        VxSprite* button;
    };
    std::vector<ReceivedEvent> all;
    // Each y is the middle of a button: group at 100, plus the button's offset, plus half of its
    // height of 20. The toggle at offset 30 gives 140. It is listed twice so that it ends up
    // switched off again.
    for (const Expect& e :
         {Expect{110, plain.get()}, Expect{140, toggle.get()}, Expect{170, icon.get()},
          Expect{200, sprite.get()}, Expect{140, toggle.get()}, Expect{230, silenced.get()}}) {
        t.click(150, e.y);
        // The pointer leaves before drive runs, so the overlap test fails on this first call. For
        // the silenced button it is brought back below, which makes drive act exactly once for the
        // whole list.
        t.moveMouse(5, 5);
        t.step();
        drive();
        if (e.button == silenced.get()) {
            t.moveMouse(150, e.y);
            t.step();
            drive();
        }
        all.insert(all.end(), t.state().events.begin(), t.state().events.end());
        // Events are moved out after every round. Without clearing them, the next round would
        // append the earlier ones again.
        t.state().events.clear();
    }
    std::vector<std::string> got;
    for (const ReceivedEvent& e : all) {
        // Senders are told apart by identity through the widget interface. An unexpected sender
        // becomes "?" and so breaks the comparison with the expected list.
        std::string who = e.sender == static_cast<IVxUIWidget*>(plain.get())    ? "plain"
                          : e.sender == static_cast<IVxUIWidget*>(toggle.get()) ? "toggle"
                          : e.sender == static_cast<IVxUIWidget*>(icon.get())   ? "icon"
                          : e.sender == static_cast<IVxUIWidget*>(sprite.get()) ? "sprite"
                          : e.sender == static_cast<IVxUIWidget*>(menu.get())   ? "menu"
                                                                                : "?";
        got.push_back(who + ":" + e.name +
                      (e.params.empty() ? "" : "(" + e.params[0].as<String>().value_or("") + ")"));
    }
    // A click leaves the button normal, so leaving it afterwards sends no out.
    const std::vector<std::string> expected = {"plain:over_button(Plain)",    "plain:down_button(Plain)",
                                               "plain:click_button(Plain)",   "toggle:over_button(Toggle)",
                                               "toggle:down_button(Toggle)",  "toggle:click_button(Toggle)",
                                               "icon:over_button(Icon)",      "icon:down_button(Icon)",
                                               "icon:click_button(Icon)",     "sprite:over_button",
                                               "sprite:down_button",          "sprite:click_button",
                                               "toggle:over_button(Toggle)",  "toggle:down_button(Toggle)",
                                               "toggle:click_button(Toggle)", "menu:menu_pick"};
    EXPECT_EQ(got, expected);
    EXPECT_FALSE(toggle->get_toggled()) << "toggled twice";
    EXPECT_EQ(silencedClicks, 1);
    // The forced click does not change the status either.
    EXPECT_EQ(silenced->get_status(), 0) << "the pointer never moved it";

    // When the last of them goes, the caches hold nothing of theirs.
    const String skin = *plain->get_graphic()->key;
    // The key was copied beforehand because the button's graphic can't be asked for it once the
    // group is destroyed. Destroying the group has to release the pictures of its members too,
    // including the icon button's own copy.
    menu->destroy();
    EXPECT_FALSE(VxG::bitmap->checkCache(skin));
    for (const auto& [key, graphic] : VxG::bitmap->get_cache())
        EXPECT_EQ(key.find("vexel-ui/img/button"), String::npos) << key;
    EXPECT_TRUE(cachesHoldNothingOf("vexel/vexel-ui/img/button.png:0"));
    EXPECT_TRUE(cachesHoldNothingOf("vexel/vexel-ui/img/button_toggle.png:0"));
}

TEST(UIMenu, AThemedMenuButtonBuildsResizesAndClicks) {
    WidgetEngine t;
    // The image must be in the library before the button is created, since the button loads it by
    // this path during creation.
    ASSERT_TRUE(t.library->addBytes("assets/images/qzButton/button_medium.png", platform::AssetType::IMAGE,
                                    menuStrip()->encodePNG()));
    int clicks = 0;
    Ref<ThemedButton> b = ThemedButton::create(200, 200, "assets/images/qzButton/button_medium.png", 150,
                                               "Options", [&] { ++clicks; });
    t.state().add(b);
    EXPECT_EQ(b->numFrames, 3);
    EXPECT_EQ(b->frameWidth, 150);
    EXPECT_DOUBLE_EQ(b->width, 375);
    EXPECT_DOUBLE_EQ(b->height, 50);
    EXPECT_EQ(b->get_graphic()->bitmap->getPixel32(75, 30), 0xFFA0A0A0u) << "frames kept as drawn";
    t.step();

    // Over the scaled hitbox, far from the unscaled picture: highlight, then a press clicks.
    t.moveMouse(560, 240);
    t.step();
    EXPECT_EQ(b->get_status(), 1);
    // The mask drops the alpha byte, so only red, green and blue are compared.
    EXPECT_EQ(b->get_label()->color.value & 0xFFFFFFu, 0xFFFF00u);
    EXPECT_EQ(b->animation->frameIndex, 1);
    t.left(true);
    t.step();
    // The click is counted while the mouse button is still held, because the callback sits on the
    // down event.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(b->get_label()->color.value & 0xFFFFFFu, 0xFF8000u);
    t.left(false);
    EXPECT_EQ(t.state().takeNames(), "over_button down_button click_button");
    // The label sits 5 pixels higher in every state.
    EXPECT_DOUBLE_EQ(b->get_label()->y, num::toInt(b->y + b->getCenterLabelOffset()->y - 5 + 0.5));

    // Resized wider: the strip is made again from the same image, the hitbox follows.
    b->resize(200, 20);
    // As at creation, the hitbox is brought up to date by hand after the picture changes: 200 *
    // 2.5 = 500.
    b->updateHitbox();
    EXPECT_EQ(b->get_graphic()->width, 200);
    EXPECT_EQ(b->get_graphic()->height, 60);
    EXPECT_DOUBLE_EQ(b->width, 500);
    EXPECT_EQ(b->get_graphic()->bitmap->getPixel32(199, 45), 0xFF606060u);
    // Leaving the button and stepping ends the first press, so that the second one starts with a
    // fresh hover.
    t.moveMouse(5, 5);
    t.step();
    // The old hitbox ended at x = 200 + 375 = 575 and the new one ends at 700. A click at 680
    // therefore counts only if the hitbox has grown.
    t.moveMouse(680, 240);
    t.step();
    t.left(true);
    t.step();
    t.left(false);
    EXPECT_EQ(clicks, 2);
}

}  // namespace
}  // namespace vexel::test
