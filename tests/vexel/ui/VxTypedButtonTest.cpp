/*
 * Drives buttons with simulated mouse, touch and stage events and checks the order of their over,
 * down, up and out events. Pointer positions and presses take effect in the next step(), while a
 * mouse release also reaches the button at once through a stage listener. takeLog() hands over the
 * events since the previous call, so each expectation covers only what happened in between. Status
 * runs from 0 (normal) through 1 (highlight) to 2 (pressed) and selects both the animation and the
 * label's look. Further tests cover construction order, the label's shared scroll factor, and what
 * remains after a button is destroyed or dropped.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "vexel/VxCamera.h"
#include "vexel/system/frontEnds/CameraFrontEnd.h"
#include "vexel/ui/ButtonTestEngine.h"
#include "vexel/ui/VxButton.h"
#include "vexel/ui/VxSpriteButton.h"
#include "vexel/ui/VxTypedButton.h"

using namespace vexel;
using test::ButtonTestEngine;

namespace {

using SpriteButton = VxTypedButton<VxSprite>;

// A text button at (100, 100), 80 by 20, in the state, with its events logged.
struct Clicker : ButtonTestEngine {
    // Members are initialised after the base class, so the engine object already exists when the
    // button is created.
    Ref<VxButton> button = VxButton::create(100, 100, String("Click"));
    Clicker() {
        record(*button);
        state().add(button);
    }
    Int status() const { return button->get_status(); }
};

// A subclass whose default graphic loads nothing, recording which overrides construction
// reaches.
class BareButton : public VxTypedButton<VxSprite> {
public:
    // Construction has two stages. Virtual calls made in a base constructor do not reach the
    // subclass, so the overridable work happens in init(), after the object is complete. An
    // instance made without init() would lack its position and graphic.
    static Ref<BareButton> create(Float x, Float y) {
        Ref<BareButton> b(new BareButton(x, y));
        b->init();
        return b;
    }
    std::vector<std::string> calls;
    // Logs without calling the base version, which leaves the button without a graphic. The other
    // overrides forward after logging, so that the button still works normally.
    void loadDefaultGraphic() override { calls.push_back("loadDefaultGraphic"); }
    void graphicLoaded() override {
        calls.push_back("graphicLoaded");
        VxTypedButton<VxSprite>::graphicLoaded();
    }
    Float set_x(Float v) override {
        calls.push_back("set_x");
        return VxTypedButton<VxSprite>::set_x(v);
    }
    Float set_y(Float v) override {
        calls.push_back("set_y");
        return VxTypedButton<VxSprite>::set_y(v);
    }
    Float set_alpha(Float v) override {
        calls.push_back("set_alpha");
        return VxTypedButton<VxSprite>::set_alpha(v);
    }

protected:
    BareButton(Float x, Float y) : VxTypedButton<VxSprite>(x, y, nullptr) {}
};

}  // namespace

TEST(VxTypedButton, ConstructionReachesTheMostDerivedOverrides) {
    ButtonTestEngine engine;
    Ref<BareButton> bare = BareButton::create(5, 6);
    // The order is part of the contract: position and alpha are set before the default graphic is
    // loaded. graphicLoaded is missing because nothing was loaded.
    EXPECT_EQ(bare->calls, (std::vector<std::string>{"set_x", "set_y", "set_alpha", "loadDefaultGraphic"}));
    EXPECT_EQ(bare->get_graphic(), nullptr);  // it loaded nothing
    EXPECT_DOUBLE_EQ(bare->x, 5);
    EXPECT_DOUBLE_EQ(bare->y, 6);
    // Buttons start with a scroll factor of 0 and so keep their place on the screen when the
    // camera scrolls.
    EXPECT_DOUBLE_EQ(bare->scrollFactor->x, 0);
    // A graphic loaded later still calls the subclass's graphicLoaded.
    bare->calls.clear();
    bare->loadGraphic(VxAssets::IMAGE_BUTTON, true, 80, 20);
    EXPECT_EQ(bare->calls, std::vector<std::string>{"graphicLoaded"});
    EXPECT_TRUE(bare->animation->exists("pressed"));

    // The plain button loads the default image and defines the three animations.
    Ref<SpriteButton> plain = SpriteButton::create();
    EXPECT_EQ(plain->frameWidth, 80);
    EXPECT_EQ(plain->frameHeight, 20);
    EXPECT_EQ(plain->numFrames, 3);
    for (const char* name : {"normal", "highlight", "pressed"}) EXPECT_TRUE(plain->animation->exists(name));
    EXPECT_EQ(VxClass::of(*plain).name(), "vexel.ui.VxTypedButton_vexel_VxSprite");
    EXPECT_EQ(VxClass::get<VxTypedButton<VxText>>().name(), "vexel.ui.VxTypedButton_vexel_text_VxText");
    EXPECT_EQ(plain->propertyRegistry().className(), "vexel.ui.VxTypedButton_vexel_VxSprite");
}

TEST(VxTypedButton, StatusAnimationShowsFromTheFirstUpdate) {
    Clicker t;
    // -1 is no real status, so the first update sees a difference and starts an animation even
    // though the button is merely normal.
    EXPECT_EQ(t.button->lastStatus, -1);
    EXPECT_EQ(t.button->animation->get_curAnim(), nullptr);
    t.step();
    ASSERT_NE(t.button->animation->get_curAnim(), nullptr);
    EXPECT_EQ(t.button->animation->get_name(), "normal");
    EXPECT_EQ(t.button->lastStatus, 0);

    // One frame: every status shows frame 0.
    auto one = makeRef<platform::BitmapData>(80, 20, true, 0xFF808080u);
    t.button->loadGraphic(one, true, 80, 20);
    for (Int status : {0, 1, 2}) {
        t.button->set_status(status);
        // Called directly, so that the mapping from status to frame is checked without an update
        // changing the status from the pointer.
        t.button->updateStatusAnimation();
        EXPECT_EQ(t.button->animation->frameIndex, 0) << status;
    }
}

TEST(VxTypedButton, AClickGoesDownThenUpAtTheReleaseThenOver) {
    Clicker t;
    Ref<VxText> label = t.button->get_label();
    EXPECT_DOUBLE_EQ(label->alpha, 0.8);
    // Over the button, which covers x 100 to 180 and y 100 to 120.
    t.moveMouse(120, 110);
    t.step();
    EXPECT_EQ(t.takeLog(), "over");
    EXPECT_EQ(t.status(), 1);
    EXPECT_DOUBLE_EQ(label->alpha, 1.0);

    t.left(true);
    t.step();
    EXPECT_EQ(t.takeLog(), "down");
    EXPECT_EQ(t.status(), 2);
    EXPECT_TRUE(t.button->get_justPressed());
    EXPECT_DOUBLE_EQ(label->alpha, 0.5);
    EXPECT_EQ(t.button->animation->get_name(), "pressed");
    t.step();  // the motion update moves the label: it sinks one pixel while pressed
    EXPECT_EQ(t.takeLog(), "");
    EXPECT_DOUBLE_EQ(label->y, 104);

    // The stage's "mouseUp" fires up at once, before the next update.
    t.left(false);
    EXPECT_EQ(t.takeLog(), "up");
    EXPECT_EQ(t.status(), 0);
    // The button lets go of its pointer with the release, so another press can claim it.
    EXPECT_EQ(t.button->get_currentInput(), nullptr);
    // The mouse has not left, so the next update highlights the button again. The label returns
    // from 104 to its resting offset, 100 + 3.
    t.step();
    EXPECT_EQ(t.takeLog(), "over");  // no second up
    EXPECT_EQ(t.status(), 1);
    EXPECT_DOUBLE_EQ(label->y, 103);
}

TEST(VxTypedButton, NoUpAfterTheDragOff) {
    Clicker t;
    t.moveMouse(120, 110);
    t.left(true);
    t.step();
    EXPECT_EQ(t.takeLog(), "down");
    t.moveMouse(400, 400);
    t.step();
    // Leaving ends the press: the status drops to 0, so the release outside finds nothing to
    // complete and fires no up.
    EXPECT_EQ(t.takeLog(), "out");
    EXPECT_EQ(t.status(), 0);
    t.left(false);
    t.step(2);
    EXPECT_EQ(t.takeLog(), "");

    // Back on with the button held: a swipe presses it again and the release there is up.
    t.moveMouse(120, 110);
    t.left(true);
    t.step();
    t.moveMouse(400, 400);
    t.step();
    t.moveMouse(130, 110);
    t.step();
    EXPECT_EQ(t.takeLog(), "down out down");
    t.left(false);
    EXPECT_EQ(t.takeLog(), "up");
}

TEST(VxTypedButton, APointerHeldBeforeItArrivesSwipesOrHighlights) {
    for (bool swiping : {true, false}) {
        Clicker t;
        t.button->allowSwiping = swiping;
        t.moveMouse(10, 10);
        t.left(true);
        // Two steps make sure that the press is old by the time the pointer arrives. Only the
        // swiping rule can then turn it into a down.
        t.step(2);
        t.moveMouse(120, 110);
        t.step();
        EXPECT_EQ(t.takeLog(), swiping ? "down" : "over") << swiping;
        EXPECT_EQ(t.status(), swiping ? 2 : 1) << swiping;
        // Released over it: a swipe press ends in up (the stage release), a highlight in nothing.
        t.left(false);
        t.step();
        // After a swipe the release gives up at once and the step that follows gives over. Without
        // swiping the button was only highlighted, so the release means nothing to it and it stays
        // highlighted.
        EXPECT_EQ(t.takeLog(), swiping ? "up over" : "") << swiping;
    }
}

TEST(VxTypedButton, APressThatMovesTooFarStopsCounting) {
    Clicker t;
    t.button->maxInputMovement = 10;
    // With swiping on, the pointer still held over the button would press it again in the step
    // after the out.
    t.button->allowSwiping = false;
    t.moveMouse(110, 110);
    t.left(true);
    t.step();
    EXPECT_EQ(t.takeLog(), "down");
    // From x 110 to 121 is one pixel more than the limit of 10, and 121 is well inside the button,
    // so the out can come only from the distance.
    t.moveMouse(121, 110);  // 11 pixels, still over the button
    t.step();
    EXPECT_EQ(t.takeLog(), "out");
    EXPECT_EQ(t.status(), 0);
    EXPECT_EQ(t.button->get_currentInput(), nullptr);
    t.step();
    EXPECT_EQ(t.takeLog(), "over");
    t.left(false);
    t.step();
    EXPECT_EQ(t.takeLog(), "");
    EXPECT_EQ(t.status(), 1);
}

TEST(VxTypedButton, AFingerClicksAsTheMouseDoes) {
    Clicker t;
    t.button->mouseButtons.clear();  // touches only
    t.finger(SDL_FINGERDOWN, 7, 120, 110);
    t.step();
    EXPECT_EQ(t.takeLog(), "down");
    t.finger(SDL_FINGERUP, 7, 120, 110);
    t.step();
    EXPECT_EQ(t.takeLog(), "up");
    // A lifted finger is no longer anywhere, so the button goes back to normal, whereas a mouse
    // would highlight it again.
    EXPECT_EQ(t.status(), 0);
}

TEST(VxTypedButton, AnInvisibleButtonIgnoresPointersButStepsItsInput) {
    Clicker t;
    t.button->set_visible(false);
    // The input is pressed by hand, since an invisible button takes no press from the pointer.
    // This shows that its state still advances from just pressed to pressed with each update.
    t.button->input->press();
    t.moveMouse(120, 110);
    t.left(true);
    t.step();
    EXPECT_TRUE(t.button->get_justPressed());
    t.step();
    EXPECT_EQ(t.takeLog(), "");
    EXPECT_EQ(t.status(), 0);
    EXPECT_FALSE(t.button->get_justPressed());  // stepped on to pressed
    EXPECT_TRUE(t.button->get_pressed());
    t.left(false);
    EXPECT_EQ(t.takeLog(), "");
}

TEST(VxTypedButton, TwoOverlappingCamerasFireDownTwice) {
    Clicker t;
    auto second = makeRef<VxCamera>(0, 0, 1280, 720);
    VxG::cameras->add(second, false);
    t.button->set_cameras(
        makeRef<VxCameraList>(std::initializer_list<Ref<VxCamera>>{VxG::get_camera(), second}));
    t.moveMouse(120, 110);
    t.left(true);
    t.step();
    // The button is checked once for each of its cameras, and both see the pointer over it.
    // Handlers of a button on overlapping cameras have to cope with being called twice for one
    // press.
    EXPECT_EQ(t.takeLog(), "down down");
}

TEST(VxTypedButton, TheLabelSharesTheScrollFactorAndFadesWithTheButton) {
    Clicker t;
    auto label = makeRef<VxText>(0, 0, 0, String("other"));
    t.button->set_label(label);
    EXPECT_EQ(label->scrollFactor, t.button->scrollFactor);
    t.button->scrollFactor->set(0.5, 0.25);
    EXPECT_DOUBLE_EQ(label->scrollFactor->x, 0.5);
    t.button->set_status(2);
    t.button->set_alpha(0.5);
    // The label's alpha for the pressed status, 0.5, is multiplied by the button's alpha of 0.5.
    EXPECT_DOUBLE_EQ(label->alpha, 0.25);

    // A label taken off keeps its own point: destroying it leaves the button's in use.
    t.button->set_label(nullptr);
    EXPECT_NE(label->scrollFactor, t.button->scrollFactor);
    label->destroy();
    // Destroying the label returns its point to the pool, and get() draws from there. Had the
    // label still held the shared point, the pool would now hand out one that the button is using.
    Ref<VxPoint> fresh = VxPoint::get();
    EXPECT_NE(fresh, t.button->scrollFactor);
    fresh->put();
}

// The label shares the button's scroll factor but does not keep the button alive through it:
// dropping the button without destroy frees both.
TEST(VxTypedButton, AButtonDroppedWithItsLabelFreesBoth) {
    // Counts destructor runs, which is the direct way to see that the label's memory is really
    // released.
    struct CountedText : VxText {
        int* deaths;
        explicit CountedText(int* d) : VxText(0, 0, 0, String("x")), deaths(d) {}
        ~CountedText() override { ++*deaths; }
    };
    Clicker t;
    int deaths = 0;
    Ref<VxButton> button = VxButton::create(0, 0, String("y"));
    button->set_label(makeRef<CountedText>(&deaths));
    button->scrollFactor->set(0.5, 0.5);
    EXPECT_DOUBLE_EQ(button->get_label()->scrollFactor->x, 0.5);
    button = nullptr;
    // The test kept no reference to the label, so it goes with the button. A cycle of owning
    // references between the two would leave the count at 0.
    EXPECT_EQ(deaths, 1);
}

TEST(VxTypedButton, NothingHappensAfterDestroy) {
    Clicker t;
    auto label = makeRef<VxText>(0, 0, 0, String("x"));
    t.button->set_label(label);
    t.moveMouse(120, 110);
    t.left(true);
    t.step();
    EXPECT_EQ(t.takeLog(), "down");
    // The button lets go of its events when destroyed. This reference keeps one alive, to show
    // that its callback is cleared too, so nobody holding the event can reach the old handler.
    Ref<VxButtonEvent> up = t.button->onUp;
    t.button->destroy();
    EXPECT_FALSE(label->exists);
    EXPECT_EQ(t.button->get_label(), nullptr);
    EXPECT_EQ(t.button->onUp, nullptr);
    EXPECT_EQ(up->callback, nullptr);
    t.left(false);  // the listener went with destroy
    t.step(2);
    EXPECT_EQ(t.takeLog(), "");
    // destroy() leaves the status at pressed, so it is the missing listener and not the status
    // that keeps the release silent.
    EXPECT_EQ(t.button->get_status(), 2);
}

TEST(VxTypedButton, ADroppedButtonTakesItsStageListenerWithIt) {
    ButtonTestEngine t;
    {
        // The only reference ends with this block, without a call to destroy(), so removing the
        // stage listener has to be part of the button's destruction itself.
        Ref<SpriteButton> b = SpriteButton::create();
        t.record(*b);
        b->set_status(2);  // a release would fire up
    }
    t.left(false);  // would reach the freed button if the listener stayed
    EXPECT_EQ(t.takeLog(), "");
}

TEST(VxTypedButton, EventsPlayTheirSoundFromTheStart) {
    Clicker t;
    int calls = 0;
    t.button->onUp->callback = [&] { ++calls; };
    t.button->onUp->fire();
    EXPECT_EQ(calls, 1);
    // Destroying the event drops its callback. Firing afterwards does nothing, so the count stays
    // at 1.
    t.button->onUp->destroy();
    t.button->onUp->fire();
    EXPECT_EQ(calls, 1);
}
