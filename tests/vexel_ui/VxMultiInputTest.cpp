/*
 * Checks how key, gamepad button and analog stick inputs answer pressed, just pressed and just
 * released, including with required and forbidden companion inputs. The frame-driven tests bring
 * the device into a known state, step, and then ask the inputs, because an answer depends on the
 * frame in which a change fell. Their table rows list what is held beforehand apart from what
 * changes in the checked frame. The tests of equality, stick names and absent pads start no game
 * and build any pad they need by hand. The tests on a virtual SDL pad are skipped where no such
 * pad is available.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "CursorTestSupport.h"
#include "vexel/addons/ui/VxMultiGamepad.h"
#include "vexel/addons/ui/VxMultiGamepadAnalogStick.h"
#include "vexel/addons/ui/VxMultiKey.h"
#include "vexel/input/gamepad/VxGamepad.h"

namespace vexel::test {
namespace {

using K = VxKey;
using ID = VxGamepadInputID;
using Codes = VxBaseMultiInput::Codes;

// The answers are gathered together before any is compared, so they describe the same frame.
struct Answers {
    bool pressed, justPressed, justReleased;
};

// Braced initialisation evaluates from left to right, so the input is asked in the order of the
// fields of Answers.
template <class I>
Answers ask(I& input) {
    return {input.pressed(), input.justPressed(), input.justReleased()};
}

// GoogleTest wants one fixture class per suite, so the tests that need no fixture go under the
// separate suite name VxMultiInput.
class VxMultiInputTest : public CursorTest {};

// Each case: keys held from earlier frames, keys going down and up in the checked frame.
TEST_F(VxMultiInputTest, KeyCombinationsAndForbiddenKeysTable) {
    start();
    struct Case {
        const char* what;
        Codes combos, forbiddens;
        std::vector<Int> held, down, up;
        Answers expected;
    };
    // With two codes in the list, holding one of them is enough: the rows with Control alone and
    // with Shift alone both expect Tab to fire.
    const std::vector<Int> shift{K::SHIFT}, shiftOrControl{K::SHIFT, K::CONTROL};
    const Case cases[] = {
        {"plain Tab pressed", {}, {}, {}, {K::TAB}, {}, {true, true, false}},
        {"plain Tab held", {}, {}, {K::TAB}, {}, {}, {true, false, false}},
        {"Shift+Tab with Shift held", shift, {}, {K::SHIFT}, {K::TAB}, {}, {true, true, false}},
        {"Shift+Tab without Shift", shift, {}, {}, {K::TAB}, {}, {false, false, false}},
        {"Shift+Tab, Shift pressed with Tab", shift, {}, {}, {K::SHIFT, K::TAB}, {}, {true, true, false}},
        {"either modifier: Control", shiftOrControl, {}, {K::CONTROL}, {K::TAB}, {}, {true, true, false}},
        {"either modifier: Shift", shiftOrControl, {}, {K::SHIFT}, {K::TAB}, {}, {true, true, false}},
        {"either modifier: neither", shiftOrControl, {}, {K::ALT}, {K::TAB}, {}, {false, false, false}},
        {"Tab without Shift, alone", {}, shift, {}, {K::TAB}, {}, {true, true, false}},
        {"Tab without Shift, Shift held", {}, shift, {K::SHIFT}, {K::TAB}, {}, {false, false, false}},
        // The combination is not asked on release; a forbidden key still vetoes it.
        {"Shift+Tab released after Shift", shift, {}, {K::TAB}, {}, {K::TAB}, {false, false, true}},
        {"Tab without Shift released, Shift held",
         {},
         shift,
         {K::TAB, K::SHIFT},
         {},
         {K::TAB},
         {false, false, false}},
        {"Tab without Shift released", {}, shift, {K::TAB}, {}, {K::TAB}, {false, false, true}},
        {"other key", {}, {}, {}, {K::ENTER}, {}, {false, false, false}},
    };
    // Holds each key that a row above uses. A row with a new key must add it here, or that key
    // stays down into the rows after it.
    const std::set<Int> all{K::TAB, K::SHIFT, K::CONTROL, K::ALT, K::ENTER};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (Int k : all) key(k, false);
        // The second step takes the releases out of the just released frame, so they can't show up
        // in this row's answers.
        step(2);
        for (Int k : c.held) key(k, true);
        // Again two steps, so that a held key is past its just pressed frame: "plain Tab held"
        // expects pressed without just pressed.
        step(2);
        for (Int k : c.down) key(k, true);
        // Downs and ups share the single step below. That is why Shift going down together with
        // Tab already counts as held for the combination.
        for (Int k : c.up) key(k, false);
        step();
        // Built only after the step, so the answers must come from the keyboard's state and not
        // from anything the input noted in earlier frames.
        VxMultiKey input(K::TAB, c.combos, c.forbiddens);
        const Answers a = ask(input);
        EXPECT_EQ(a.pressed, c.expected.pressed);
        EXPECT_EQ(a.justPressed, c.expected.justPressed);
        EXPECT_EQ(a.justReleased, c.expected.justReleased);
        // Compares the joint check with its two parts, where a list that was not given counts as
        // passed. This pins that they agree, not which value they have in a given row.
        EXPECT_EQ(input.passCombosAndForbiddens(),
                  (!c.combos || input.checkCombos(true)) && (!c.forbiddens || input.checkForbiddens(false)));
    }
    // A destroyed input has no lists left: Tab alone passes.
    VxMultiKey destroyed(K::TAB, shift, shift);
    // Shift is both required and forbidden here, so with its lists this input could not fire:
    // without Shift the combination fails, with Shift the veto applies. The last row left Tab up,
    // so the press below is a fresh one.
    destroyed.destroy();
    key(K::TAB, true);
    step();
    EXPECT_TRUE(destroyed.justPressed());
}

// Containment runs one way, from the receiver's lists to the argument's: {Shift} equals {Shift,
// Control}, but {Shift, Control} does not equal {Shift}. The pad and the stick's axis and
// direction take no part, as the rows with other pads and another axis show.
TEST(VxMultiInput, EqualsIsContainmentOfSameClassAndInput) {
    auto padA = makeRef<VxGamepad>(0, nullptr), padB = makeRef<VxGamepad>(1, nullptr);
    const std::vector<Int> shift{K::SHIFT}, both{K::SHIFT, K::CONTROL};
    auto left = VxMultiGamepadAnalogStick::getStickInput("left_analog_stick_x_minus");
    auto up = VxMultiGamepadAnalogStick::getStickInput("left_analog_stick_y_minus");
    auto right = VxMultiGamepadAnalogStick::getStickInput("right_analog_stick_x_minus");
    struct Case {
        const char* what;
        // Held by the base type so that a row can pair different classes. Swapping a and b can
        // change the result.
        Ref<VxBaseMultiInput> a, b;
        bool equal;
    };
    const Case cases[] = {
        {"combos contained", makeRef<VxMultiKey>(K::TAB, shift), makeRef<VxMultiKey>(K::TAB, both), true},
        {"combos not contained", makeRef<VxMultiKey>(K::TAB, both), makeRef<VxMultiKey>(K::TAB, shift),
         false},
        {"forbiddens contained", makeRef<VxMultiKey>(K::TAB, Codes{}, shift),
         makeRef<VxMultiKey>(K::TAB, Codes{}, both), true},
        {"forbiddens not contained", makeRef<VxMultiKey>(K::TAB, Codes{}, both),
         makeRef<VxMultiKey>(K::TAB, Codes{}, shift), false},
        {"only one has combos", makeRef<VxMultiKey>(K::TAB), makeRef<VxMultiKey>(K::TAB, shift), false},
        {"only the other has combos", makeRef<VxMultiKey>(K::TAB, shift), makeRef<VxMultiKey>(K::TAB), false},
        {"empty combos against none", makeRef<VxMultiKey>(K::TAB, std::vector<Int>{}),
         makeRef<VxMultiKey>(K::TAB), false},
        {"other input", makeRef<VxMultiKey>(K::TAB), makeRef<VxMultiKey>(K::ENTER), false},
        {"key against button of the same number", makeRef<VxMultiKey>(0), makeRef<VxMultiGamepad>(padA, 0),
         false},
        {"same button, other pads", makeRef<VxMultiGamepad>(padA, ID::A),
         makeRef<VxMultiGamepad>(padB, ID::A), true},
        {"button against stick of the same id", makeRef<VxMultiGamepad>(padA, ID::LEFT_ANALOG_STICK),
         makeRef<VxMultiGamepadAnalogStick>(padA, left), false},
        {"one stick, other axis", makeRef<VxMultiGamepadAnalogStick>(padA, left),
         makeRef<VxMultiGamepadAnalogStick>(padA, up), true},
        {"other stick", makeRef<VxMultiGamepadAnalogStick>(padA, left),
         makeRef<VxMultiGamepadAnalogStick>(padA, right), false},
        {"null", makeRef<VxMultiKey>(K::TAB), nullptr, false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.a->equals(c.b.get()), c.equal) << c.what;
}

TEST(VxMultiInput, StickNames) {
    struct Case {
        const char* name;
        // When this is false the fields after it are mere fillers, since the loop leaves the row
        // before comparing them.
        bool found;
        Int id;
        XY axis;
        bool positive;
    };
    const Case cases[] = {
        {"left_analog_stick_x_minus", true, ID::LEFT_ANALOG_STICK, XY::X, false},
        {"Left_Analog_Stick_X_Plus", true, ID::LEFT_ANALOG_STICK, XY::X, true},
        {"left_analog_stick_y_minus", true, ID::LEFT_ANALOG_STICK, XY::Y, false},
        {"LEFT_ANALOG_STICK_Y_PLUS", true, ID::LEFT_ANALOG_STICK, XY::Y, true},
        {"right_analog_stick_x_minus", true, ID::RIGHT_ANALOG_STICK, XY::X, false},
        {"right_analog_stick_x_plus", true, ID::RIGHT_ANALOG_STICK, XY::X, true},
        {"right_analog_stick_y_minus", true, ID::RIGHT_ANALOG_STICK, XY::Y, false},
        {"right_analog_stick_y_plus", true, ID::RIGHT_ANALOG_STICK, XY::Y, true},
        {"left_analog_stick_z_plus", false, 0, XY::X, false},
        {"left_analog_stick", false, 0, XY::X, false},
        {" left_analog_stick_x_plus", false, 0, XY::X, false},
        {"", false, 0, XY::X, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<StickInput> s = VxMultiGamepadAnalogStick::getStickInput(c.name);
        // An assertion and not an expectation: a mismatch ends the test here, so a name wrongly
        // not found is never dereferenced below. Names match in any letter case but must match
        // whole, so a leading space or an absent direction gives null.
        ASSERT_EQ(s != nullptr, c.found);
        if (!s) continue;
        EXPECT_EQ(s->id, c.id);
        EXPECT_EQ(s->axis, c.axis);
        EXPECT_EQ(s->positive, c.positive);
        // A stick input takes the stick's id as its input.
        EXPECT_EQ(VxMultiGamepadAnalogStick(nullptr, s).input, c.id);
    }
}

TEST(VxMultiInput, WithoutAGamepadOrStickNothingFires) {
    auto pad = makeRef<VxGamepad>(0, nullptr);
    // Presses the button object directly, with no device or frame involved. With A down, the stick
    // inputs below can't stay silent merely because the pad is idle.
    pad->getButton(pad->mapping->getRawID(ID::A))->press();
    VxMultiGamepad noPad(nullptr, ID::A, std::vector<Int>{ID::B});
    // NONE on a connected pad with nothing down answers true to all three questions, so the false
    // answers here come from the absent pad.
    VxMultiGamepad none(nullptr, ID::NONE);
    VxMultiGamepadAnalogStick noStick(pad, nullptr);
    // A stick input whose id names a button: A is down on this pad, yet it must not count as a
    // stick direction.
    VxMultiGamepadAnalogStick notAStick(pad, makeRef<StickInput>(ID::A, XY::X, true));
    for (VxBaseMultiInput* input :
         std::initializer_list<VxBaseMultiInput*>{&noPad, &none, &noStick, &notAStick}) {
        EXPECT_FALSE(input->pressed());
        EXPECT_FALSE(input->justPressed());
        EXPECT_FALSE(input->justReleased());
    }
    // Without a pad the checks themselves fail, even for the second input, which was given no
    // lists at all.
    for (VxBaseMultiInput* input : std::initializer_list<VxBaseMultiInput*>{&noPad, &none}) {
        EXPECT_FALSE(input->checkCombos(false));
        EXPECT_FALSE(input->checkForbiddens(false));
    }
    // With the pad, the same button input fires; destroyed, it lost its pad.
    VxMultiGamepad a(pad, ID::A);
    EXPECT_TRUE(a.justPressed());
    a.destroy();
    // A is still down on the pad itself, so this false answer comes from the input having let go
    // of it.
    EXPECT_FALSE(a.pressed());
}

class VxMultiInputPadTest : public CursorTest {
protected:
    std::unique_ptr<VirtualPad> vpad;
    Ref<VxGamepad> pad;

    void SetUp() override {
        std::string why;
        // Skipping returns from SetUp and keeps the test body from running, but TearDown still
        // runs, with both members empty.
        if (!VirtualPad::available(&why)) GTEST_SKIP() << "no SDL game controllers here: " << why;
        start(true);
        vpad = std::make_unique<VirtualPad>();
        // The new device has to pass through a step before it is looked up by id below.
        step();
        pad = Ref<VxGamepad>(VxG::gamepads->getByID(0));
        ASSERT_NE(pad, nullptr);
    }
    void TearDown() override {
        pad = nullptr;
        vpad.reset();
    }
    void button(int sdl, bool down) { vpad->setButton(sdl, down); }
    // Maps -1..1 to SDL's signed 16-bit axis range, cutting off the fraction: 0.2 gives 6553. At
    // -1 it gives -32767, which still fits.
    void axis(int sdl, Float value) { vpad->setAxis(sdl, static_cast<int>(value * 32767)); }
};

TEST_F(VxMultiInputPadTest, ButtonsWithCombinationsAnyAndNone) {
    struct Case {
        const char* what;
        // The input and its lists use VxGamepadInputID values, while the buttons to move use SDL's
        // numbering; the two must not be mixed in a row.
        Int input;
        Codes combos, forbiddens;
        std::vector<int> held, down, up;  // SDL buttons
        Answers expected;
    };
    const std::vector<Int> lb{ID::LEFT_SHOULDER};
    // NONE asks for the absence of an event, question by question. With B held since earlier
    // frames pressed is false, but no button went down or up in the checked frame, so the other
    // two are true.
    const Case cases[] = {
        {"A pressed", ID::A, {}, {}, {}, {SDL_CONTROLLER_BUTTON_A}, {}, {true, true, false}},
        {"A held", ID::A, {}, {}, {SDL_CONTROLLER_BUTTON_A}, {}, {}, {true, false, false}},
        {"A released",
         ID::A,
         {},
         {},
         {SDL_CONTROLLER_BUTTON_A},
         {},
         {SDL_CONTROLLER_BUTTON_A},
         {false, false, true}},
        {"A with the shoulder",
         ID::A,
         lb,
         {},
         {SDL_CONTROLLER_BUTTON_LEFTSHOULDER},
         {SDL_CONTROLLER_BUTTON_A},
         {},
         {true, true, false}},
        {"A without the shoulder", ID::A, lb, {}, {}, {SDL_CONTROLLER_BUTTON_A}, {}, {false, false, false}},
        {"A, shoulder forbidden",
         ID::A,
         {},
         lb,
         {SDL_CONTROLLER_BUTTON_LEFTSHOULDER},
         {SDL_CONTROLLER_BUTTON_A},
         {},
         {false, false, false}},
        {"ANY with B", ID::ANY, {}, {}, {}, {SDL_CONTROLLER_BUTTON_B}, {}, {true, true, false}},
        {"ANY with nothing", ID::ANY, {}, {}, {}, {}, {}, {false, false, false}},
        {"NONE with nothing", ID::NONE, {}, {}, {}, {}, {}, {true, true, true}},
        {"NONE with B", ID::NONE, {}, {}, {SDL_CONTROLLER_BUTTON_B}, {}, {}, {false, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Releases the whole SDL button range, because a button left down by an earlier row would
        // change the ANY and NONE answers.
        for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) button(b, false);
        step(2);
        for (int b : c.held) button(b, true);
        step(2);
        for (int b : c.down) button(b, true);
        for (int b : c.up) button(b, false);
        step();
        VxMultiGamepad input(pad, c.input, c.combos, c.forbiddens);
        const Answers a = ask(input);
        EXPECT_EQ(a.pressed, c.expected.pressed);
        EXPECT_EQ(a.justPressed, c.expected.justPressed);
        EXPECT_EQ(a.justReleased, c.expected.justReleased);
    }
}

TEST_F(VxMultiInputPadTest, StickDirectionsAtTheDeadZone) {
    // The values in the table are chosen around this threshold: 0.1 lies inside it and 0.2
    // outside. With another dead zone the expectations would no longer hold.
    ASSERT_DOUBLE_EQ(pad->get_deadZone(), 0.15);
    auto input = [&](const char* name) {
        return VxMultiGamepadAnalogStick(pad, VxMultiGamepadAnalogStick::getStickInput(name));
    };
    // These inputs live through the whole loop and are asked again in later frames, unlike the
    // button inputs, which are made anew for each row.
    VxMultiGamepadAnalogStick right = input("left_analog_stick_x_plus"),
                              left = input("left_analog_stick_x_minus");
    VxMultiGamepadAnalogStick down = input("left_analog_stick_y_plus"),
                              otherStick = input("right_analog_stick_x_plus");
    struct Case {
        Float x;
        bool right, left;
    };
    for (const Case& c : {Case{0.1, false, false}, Case{0.2, true, false}, Case{-0.2, false, true},
                          Case{-0.1, false, false}, Case{1.0, true, false}}) {
        SCOPED_TRACE(c.x);
        axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
        // Lets the return to the centre settle, so the next move starts from inside the dead zone
        // and counts as a new press.
        step(2);
        axis(SDL_CONTROLLER_AXIS_LEFTX, c.x);
        step();
        EXPECT_EQ(right.pressed(), c.right);
        EXPECT_EQ(left.pressed(), c.left);
        // The axis just moved past the dead zone: only the direction it went is just pressed.
        EXPECT_EQ(right.justPressed(), c.right);
        EXPECT_EQ(left.justPressed(), c.left);
        // Neither the other axis of the same stick nor the same axis of the other stick may react
        // to this move.
        EXPECT_FALSE(down.pressed());
        EXPECT_FALSE(otherStick.pressed());
        // The axis keeps its value for another frame: the direction stays pressed but is no longer
        // just pressed.
        step();
        EXPECT_EQ(right.pressed(), c.right);
        EXPECT_FALSE(right.justPressed());
        // Letting go is a release of the axis for both directions.
        axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
        step();
        // At 0.2 only right was pressed, yet left reports the release too. At 0.1 the axis never
        // left the dead zone, so centring it releases nothing.
        const bool moved = c.right || c.left;
        EXPECT_EQ(right.justReleased(), moved);
        EXPECT_EQ(left.justReleased(), moved);
        EXPECT_FALSE(down.justReleased());
    }
}

}  // namespace
}  // namespace vexel::test
