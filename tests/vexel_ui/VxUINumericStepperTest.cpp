/*
 * Exercises a numeric stepper through its buttons, through typed text and through its setters, and
 * compares the stored value with the text shown. Every route ends in one value that has to stay
 * finite and within the limits, while the text is a rounded view of it and may differ. Clicks and
 * key presses report event pairs to the state. Layout checks cover the buttons beside the field
 * and stacked vertically.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "FormTestSupport.h"
#include "vexel/addons/ui/VxUIInputText.h"
#include "vexel/addons/ui/VxUINumericStepper.h"

namespace vexel::test {
namespace {

// Usable only while the stepper's text field really is a VxUIInputText. With another kind of field
// the cast yields null, which must not be dereferenced.
VxUIInputText& fieldOf(VxUINumericStepper& s) { return *dynamic_cast<VxUIInputText*>(s.text_field.get()); }

TEST(NumericStepper, DefaultsButtonsAndTheirEvents) {
    FormEngine t;
    auto s = makeRef<VxUINumericStepper>(100, 100);
    t.state().add(s);
    t.step();
    EXPECT_EQ(s->text_field->text, "0");
    EXPECT_DOUBLE_EQ(s->text_field->x, 100);
    // The plus button starts one pixel right of the field and one pixel above it, and is two
    // pixels taller, so it stands out by one pixel at the top and the bottom. The minus button
    // follows without a gap.
    EXPECT_DOUBLE_EQ(s->button_plus->x, 100 + s->text_field->get_width() + 1);
    EXPECT_DOUBLE_EQ(s->button_plus->y, 99);
    EXPECT_DOUBLE_EQ(s->button_minus->x, s->button_plus->x + s->button_plus->width);
    EXPECT_DOUBLE_EQ(s->button_plus->height, num::toInt(s->text_field->get_height()) + 2);
    // The field must not report by itself, or typing would send its events next to the stepper's.
    EXPECT_FALSE(fieldOf(*s).broadcastToVxUI);

    auto clickOn = [&](VxSprite& b) { t.click(int(b.x + b.width / 2), int(b.y + b.height / 2)); };
    clickOn(*s->button_plus);
    clickOn(*s->button_plus);
    EXPECT_DOUBLE_EQ(s->get_value(), 2);
    EXPECT_EQ(s->text_field->text, "2");
    ASSERT_EQ(t.state().events.size(), 4u);
    EXPECT_EQ(t.state().takeNames(),
              "click_numeric_stepper change_numeric_stepper click_numeric_stepper change_numeric_stepper");

    // Setting the value from code sends no event, so the two counted below come from the click
    // alone.
    s->set_value(-999);
    clickOn(*s->button_minus);
    EXPECT_DOUBLE_EQ(s->get_value(), -999);
    ASSERT_EQ(t.state().events.size(), 2u) << "at the minimum both events still go out";
    EXPECT_EQ(t.state().events[0].data.as<Float>(), -999.0);
    EXPECT_EQ(t.state().events[0].sender, s.get());

    // Two steppers share their button skins through the cache.
    auto other = makeRef<VxUINumericStepper>(0, 0);
    EXPECT_EQ(other->button_plus->get_graphic(), s->button_plus->get_graphic());
}

TEST(NumericStepper, RoundingPercentAndLimits) {
    FormEngine t;
    auto s = makeRef<VxUINumericStepper>(0, 0, 0.1, 0, 0, 1, 1);
    // Adding 0.1 ten times in binary floating point does not reach exactly 1. The sum is kept
    // unrounded, and only the text is rounded to one decimal.
    for (int i = 0; i < 10; ++i) s->onPlus();
    EXPECT_EQ(s->text_field->text, "1");
    EXPECT_DOUBLE_EQ(s->get_value(), 0.9999999999999999);

    s->set_decimals(2);
    s->set_isPercent(true);
    s->set_value(0.1234);
    // Percent mode multiplies by 100 for display only: 0.1234 is shown as 12.34%.
    EXPECT_EQ(s->text_field->text, "12.34%");

    s->set_isPercent(false);
    s->set_decimals(-2);
    EXPECT_EQ(s->get_decimals(), 0);
    s->set_min(0.5);
    EXPECT_DOUBLE_EQ(s->get_value(), 0.5);
    // The maximum now lies below the minimum of 0.5. The limit set last decides, and the value
    // follows it down.
    s->set_max(0.2);
    EXPECT_DOUBLE_EQ(s->get_value(), 0.2);

    struct Case {
        Float f;
        Int digits;
        // Trailing zeros are dropped, so 1.0049 becomes "1". Halves round upwards, towards
        // positive numbers: 0.125 gives 0.13, but -1.5 gives -1. The two large values would not
        // fit a 32-bit integer while being rounded.
        const char* want;
    } cases[] = {{1.0, 2, "1"},
                 {2.5, 2, "2.5"},
                 {1.0049, 2, "1"},
                 {0.125, 2, "0.13"},
                 {-1.5, 0, "-1"},
                 {3e9, 2, "3000000000"},
                 {1e12 + 0.5, 0, "1000000000001"}};
    for (const Case& c : cases) EXPECT_EQ(VxUINumericStepper::decimalize(c.f, c.digits), c.want) << c.f;

    s->set_value(std::nan(""));
    EXPECT_TRUE(std::isfinite(s->get_value()));
}

TEST(NumericStepper, TypedTextSetsTheValue) {
    FormEngine t;
    auto s = makeRef<VxUINumericStepper>(100, 100, 1, 0, -999, 999, 1);
    t.state().add(s);
    t.step();
    VxUIInputText& f = fieldOf(*s);
    f.set_hasFocus(true);
    f.set_text("");
    f.set_caretIndex(0);
    t.type("2.");
    // The unfinished text is left alone. Rewriting it as "2" would make it impossible to go on to
    // "2.5".
    EXPECT_EQ(f.text, "2.");
    EXPECT_DOUBLE_EQ(s->get_value(), 2);
    t.state().events.clear();
    t.type("5");
    EXPECT_DOUBLE_EQ(s->get_value(), 2.5);
    EXPECT_EQ(t.state().takeNames(), "edit_numeric_stepper change_numeric_stepper");

    // Whatever is typed, the value stays finite and within the limits.
    struct Case {
        const char* text;
        Float want;
    } cases[] = {{"-", 2.5}, {"abc", 2.5}, {"12abc", 12}, {"1.2.3", 1.2}, {"1e999", 999}, {"-5000", -999}};
    // Each case starts from 2.5, so a text without a leading number is seen to keep the old value.
    // Otherwise the leading number counts, as in "1.2.3" giving 1.2, and is then limited: "1e999"
    // overflows and ends at 999.
    for (const Case& c : cases) {
        s->set_value(2.5);
        s->onInputTextEvent(c.text, "input");
        EXPECT_DOUBLE_EQ(s->get_value(), c.want) << c.text;
        EXPECT_TRUE(std::isfinite(s->get_value()));
        EXPECT_EQ(f.text, VxUINumericStepper::decimalize(c.want, 1)) << c.text;
    }

    // Deleting everything gives the minimum.
    s->set_value(7);
    // The caret goes behind the single digit so that backspace empties the field.
    f.set_caretIndex(1);
    t.press(SDL_SCANCODE_BACKSPACE);
    EXPECT_DOUBLE_EQ(s->get_value(), -999);
    EXPECT_EQ(f.text, "-999");

    // In percent mode the typed text is the value itself.
    s->set_isPercent(true);
    s->onInputTextEvent("50", "input");
    EXPECT_DOUBLE_EQ(s->get_value(), 50);
}

TEST(NumericStepper, VerticalStackColourAndSkipping) {
    FormEngine t;
    auto s = makeRef<VxUINumericStepper>(10, 10, 1, 0, -9, 9, 0, VxUINumericStepper::STACK_VERTICAL);
    const Float h = s->text_field->get_height();
    EXPECT_DOUBLE_EQ(s->button_plus->height, 1 + num::toInt(h / 2));
    EXPECT_DOUBLE_EQ(s->button_minus->x, s->button_plus->x);
    // The lower button ends one pixel below the field. With a field height of 20 it is 11 high,
    // starts at 10 + 20 - 11 + 1 = 20 and ends at 31.
    EXPECT_DOUBLE_EQ(s->button_minus->y, 10 + h - s->button_minus->height + 1);
    s->set_color(VxColor(0xFF112233u));
    EXPECT_EQ(fieldOf(*s).get_backgroundColor(), 0xFF112233u);
    s->set_skipButtonUpdate(true);
    EXPECT_TRUE(s->button_plus->get_skipButtonUpdate());
    EXPECT_TRUE(s->button_minus->get_skipButtonUpdate());
    s->destroy();
    // A second destroy has to be harmless; the reference still keeps the object itself alive.
    s->destroy();
}

}  // namespace
}  // namespace vexel::test
