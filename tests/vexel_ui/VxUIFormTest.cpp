/*
 * Drives a form of four widgets with injected clicks and key presses and checks the events that
 * reach the state. The widgets are added to the engine's state, each input is injected in turn,
 * and the recorded events are then filtered by name and compared in order, together with their
 * payloads and the widgets' final values.
 */
#include <gtest/gtest.h>

#include "FormTestSupport.h"
#include "platform/core/Dynamic.h"
#include "vexel/addons/ui/VxUICheckBox.h"
#include "vexel/addons/ui/VxUIDropDownMenu.h"
#include "vexel/addons/ui/VxUIInputText.h"
#include "vexel/addons/ui/VxUINumericStepper.h"

namespace vexel::test {
namespace {

// A small form filled in with injected mouse and keyboard events only.
TEST(Form, IsFilledInWithInjectedEventsAndReportsInOrder) {
    FormEngine t;
    FormState& s = t.state();
    auto check =
        makeRef<VxUICheckBox>(20, 20, VxUICheckBox::Picture{}, VxUICheckBox::Picture{}, String("Subscribe"));
    auto name = makeRef<VxUIInputText>(20, 60, 120);
    name->name = "name";
    name->set_params(std::nullopt);
    auto volume = makeRef<VxUINumericStepper>(20, 100, 1, 5, 0, 10);
    auto level = makeRef<VxUIDropDownMenu>(20, 140, VxUIDropDownMenu::makeStrIdLabelArray({"Low", "High"}));
    for (const Ref<VxSprite>& w : std::initializer_list<Ref<VxSprite>>{check, name, volume, level}) s.add(w);
    t.step();
    // Adding the widgets and the first step may raise events of their own, so the record starts
    // here.
    s.events.clear();

    // Keeps the listed names in the order they arrived, so events the test does not care about
    // cannot upset the comparison.
    auto keep = [&](std::initializer_list<const char*> names) {
        std::vector<FormEvent> out;
        for (const FormEvent& e : s.events)
            for (const char* n : names)
                if (e.name == n) out.push_back(e);
        return out;
    };

    t.click(24, 24);
    t.click(30, 65);
    // Three characters in four bytes, the last being a two-byte UTF-8 letter. It must count as one
    // character: three input and change pairs are expected below.
    t.type("Zo\xC3\xAB");
    t.press(SDL_SCANCODE_RETURN);
    t.click(int(volume->button_plus->x + 3), int(volume->button_plus->y + 3));
    t.click(40, 150);
    t.click(40, 185);  // the second item, under the first

    const std::vector<FormEvent> got =
        keep({"click_check_box", "input_input_text", "change_input_text", "enter_input_text",
              "click_numeric_stepper", "change_numeric_stepper", "click_dropdown"});
    std::vector<std::string> names;
    for (const FormEvent& e : got) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{
                         "click_check_box", "input_input_text", "change_input_text", "input_input_text",
                         "change_input_text", "input_input_text", "change_input_text", "enter_input_text",
                         "click_numeric_stepper", "change_numeric_stepper", "click_dropdown"}));
    ASSERT_EQ(got.size(), 11u);
    EXPECT_EQ(got[0].data.value(), Dynamic(true));
    EXPECT_EQ(got[5].data.value(), Dynamic("Zo\xC3\xAB"));
    EXPECT_EQ(got[7].data.value(), Dynamic("Zo\xC3\xAB"));
    ASSERT_TRUE(got[7].params);
    EXPECT_EQ((*got[7].params)[0].value(), (Dynamic{{"name", "value"}, {"value", ""}}));
    // The stepper starts at 5 with step 1, so one press of plus gives 6.
    EXPECT_EQ(got[9].data.value(), Dynamic(6.0));
    EXPECT_EQ(got[10].data.value(), Dynamic("High"));
    EXPECT_TRUE(check->get_checked());
    EXPECT_EQ(name->text, "Zo\xC3\xAB");
    EXPECT_DOUBLE_EQ(volume->get_value(), 6);
    EXPECT_EQ(level->get_selectedLabel(), std::optional<String>("High"));
    EXPECT_FALSE(name->get_hasFocus()) << "clicks elsewhere took the focus away";
}

}  // namespace
}  // namespace vexel::test
