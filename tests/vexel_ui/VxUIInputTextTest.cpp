/*
 * Drives a text input field the way a player does, with clicks, key presses and text input sent
 * through a running engine, and compares the text, the caret and the reported actions. Each edit
 * can be heard in two places: the field's own callback, which the fixture stores as pairs of text
 * and action, and the state's event list, which fills only while broadcasting is on. Keys reach
 * the field only while it has the focus, so the tests click it or set the focus first. Caret
 * indexes and lengths count code points, not bytes.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "FormTestSupport.h"
#include "platform/core/Dynamic.h"
#include "platform/display/Stage.h"
#include "vexel/addons/ui/VxUIInputText.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel::test {
namespace {

// An engine with one field at (100, 100) already added to its state. The callback captures this,
// so a Field has to stay where it was constructed and must not be copied or moved.
struct Field {
    FormEngine t;
    Ref<VxUIInputText> f;
    std::vector<std::pair<String, String>> calls;

    explicit Field(const String& text = "", Int width = 150) {
        f = makeRef<VxUIInputText>(100, 100, width, text);
        f->callback = [this](const String& s, const String& a) { calls.emplace_back(s, a); };
        t.state().add(f);
        t.step();
    }
    void focus() {
        f->set_hasFocus(true);
        t.step();
    }
    void keyPress(SDL_Scancode code) { t.press(code); }
};

TEST(InputText, TypedTextArrivesAsKeyDownPlusTextAndEditsByCodePoint) {
    Field s;
    // The point lies 10 right of and 5 below the field's corner, so the click lands inside and
    // gives it the focus.
    s.t.click(110, 105);
    ASSERT_TRUE(s.f->get_hasFocus());
    s.t.type("h\xC3\xA9llo");           // é
    s.t.textInput("\xF0\x9F\x98\x80");  // outside the BMP
    EXPECT_EQ(s.f->text, "h\xC3\xA9llo\xF0\x9F\x98\x80");
    // The text takes 10 bytes, 2 of them for the é and 4 for the emoji, but counts as 6 code
    // points.
    EXPECT_EQ(s.f->textLength(), 6);
    EXPECT_EQ(s.f->get_caretIndex(), 6);
    // The caret goes from 6 to 5, in front of the emoji, so the backspace takes the o at index 4
    // and leaves the caret there.
    s.keyPress(SDL_SCANCODE_LEFT);
    s.keyPress(SDL_SCANCODE_BACKSPACE);  // removes the o
    EXPECT_EQ(s.f->text, "h\xC3\xA9ll\xF0\x9F\x98\x80");
    EXPECT_EQ(s.f->get_caretIndex(), 4);
    s.keyPress(SDL_SCANCODE_DELETE);  // removes the emoji
    EXPECT_EQ(s.f->text, "h\xC3\xA9ll");
    s.keyPress(SDL_SCANCODE_HOME);
    s.keyPress(SDL_SCANCODE_DELETE);
    EXPECT_EQ(s.f->text, "\xC3\xA9ll");
    // One step right passes the whole é, and the backspace then removes both of its bytes. A caret
    // counted in bytes would split the character.
    s.keyPress(SDL_SCANCODE_RIGHT);
    s.keyPress(SDL_SCANCODE_BACKSPACE);
    EXPECT_EQ(s.f->text, "ll");
    s.keyPress(SDL_SCANCODE_END);
    EXPECT_EQ(s.f->get_caretIndex(), 2);
    s.keyPress(SDL_SCANCODE_TAB);
    EXPECT_EQ(s.f->text, "ll\t") << "a control character is typed from the key-down";
    s.t.textInput("\xFF");
    EXPECT_EQ(s.f->text, "ll\t\xEF\xBF\xBD") << "an invalid byte arrives as one replacement character";

    // Every insertion is one "input" action, with the text after it.
    ASSERT_GE(s.calls.size(), 6u);
    EXPECT_EQ(s.calls[0], (std::pair<String, String>("h", "input")));
    EXPECT_EQ(s.calls[1], (std::pair<String, String>("h\xC3\xA9", "input")));
}

TEST(InputText, EditingKeysAndTheirEvents) {
    Field s("abcd");
    s.focus();
    // Index 3 lies between c and d. Backspace takes the c and moves the caret to 2, while delete,
    // tried next from the same place, takes the d and leaves the caret at 3.
    s.f->set_caretIndex(3);
    s.keyPress(SDL_SCANCODE_BACKSPACE);
    EXPECT_EQ(s.f->text, "abd");
    EXPECT_EQ(s.f->get_caretIndex(), 2);
    s.f->set_text("abcd");
    s.f->set_caretIndex(3);
    // Events from the edits so far are dropped, so that the names read below belong to the delete
    // key alone.
    s.t.state().events.clear();
    s.keyPress(SDL_SCANCODE_DELETE);
    EXPECT_EQ(s.f->text, "abc");
    EXPECT_EQ(s.f->get_caretIndex(), 3);
    EXPECT_EQ(s.t.state().takeNames(), "delete_input_text change_input_text");

    s.t.type("x");
    // The count of 2 holds because takeNames emptied the list above. One typed character
    // broadcasts the input event first and one more after it.
    ASSERT_EQ(s.t.state().events.size(), 2u);
    EXPECT_EQ(s.t.state().events[0].name, "input_input_text");
    EXPECT_EQ(s.t.state().events[0].data.value(), Dynamic("abcx"));
    EXPECT_EQ(s.t.state().events[0].sender, s.f.get());
    s.t.state().events.clear();

    s.keyPress(SDL_SCANCODE_RETURN);
    EXPECT_EQ(s.t.state().takeNames(), "enter_input_text");
    EXPECT_EQ(s.calls.back().second, "enter");
    EXPECT_EQ(s.f->text, "abcx");

    // Ignored keys, and refused edits, report nothing.
    const size_t before = s.calls.size();
    for (SDL_Scancode k : {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_LCTRL, SDL_SCANCODE_ESCAPE,
                           SDL_SCANCODE_BACKSLASH, SDL_SCANCODE_UP, SDL_SCANCODE_F1})
        s.keyPress(k);
    s.keyPress(SDL_SCANCODE_END);
    // With the caret at the end there is nothing after it to delete, and after HOME nothing before
    // it for the backspace.
    s.keyPress(SDL_SCANCODE_DELETE);
    s.keyPress(SDL_SCANCODE_HOME);
    s.keyPress(SDL_SCANCODE_BACKSPACE);
    EXPECT_EQ(s.f->text, "abcx");
    EXPECT_EQ(s.calls.size(), before);
    EXPECT_TRUE(s.t.state().events.empty());

    // Without broadcasting the callback still hears.
    s.f->broadcastToVxUI = false;
    // The caret still stands at 0 from the HOME key, which is why the y lands in front of the
    // text.
    s.t.type("y");
    EXPECT_EQ(s.calls.back(), (std::pair<String, String>("yabcx", "input")));
    EXPECT_TRUE(s.t.state().events.empty());

    // Without focus keys do nothing.
    s.f->set_hasFocus(false);
    s.t.type("z");
    EXPECT_EQ(s.f->text, "yabcx");
}

TEST(InputText, MaximumLengthFiltersAndCase) {
    Field s("abcd");
    s.focus();
    s.f->set_maxLength(5);
    // Four characters are there and five are allowed, so the e is taken and the f refused.
    s.t.type("ef");
    EXPECT_EQ(s.f->text, "abcde") << "up to maxLength typed characters";
    // Lowering the maximum cuts the text already in the field, keeping its beginning.
    s.f->set_maxLength(3);
    EXPECT_EQ(s.f->text, "abc");
    // A maximum of 0 empties the field but does not stop later text: the cases below run with it
    // still set and keep what they type.
    s.f->set_maxLength(0);
    EXPECT_EQ(s.f->text, "");

    // The start text is set unfiltered, then mode and case are applied to it, then the typed text
    // is added. For example "a1b2" under ONLY_ALPHA shrinks to "ab", and of the typed "c3é" only
    // the c passes, which gives "abc".
    struct Case {
        Int mode, cases;
        const char* start;
        const char* typed;
        const char* want;
    } cases[] = {
        {VxInputText::ONLY_NUMERIC, VxInputText::ALL_CASES, "", "1.-2a", "12"},
        {VxInputText::ONLY_ALPHA, VxInputText::ALL_CASES, "a1b2", "c3\xC3\xA9", "abc"},
        {VxInputText::ONLY_ALPHANUMERIC, VxInputText::ALL_CASES, "a-1", "b_2", "a1b2"},
        {VxInputText::NO_FILTER, VxInputText::UPPER_CASE, "", "a\xC3\xA9z", "A\xC3\x89Z"},
        {VxInputText::NO_FILTER, VxInputText::LOWER_CASE, "AB", "C", "abc"},
    };
    for (const Case& c : cases) {
        // Both settings go back to neutral before the start text is set, or the previous case
        // would filter or recase it. Applying the new ones afterwards also tests that they change
        // existing text.
        s.f->set_filterMode(VxInputText::NO_FILTER);
        s.f->set_forceCase(VxInputText::ALL_CASES);
        s.f->set_text(c.start);
        s.f->set_filterMode(c.mode);
        s.f->set_forceCase(c.cases);
        // The typed text has to be appended for the wanted results to hold, so the caret is moved
        // to the end first.
        s.keyPress(SDL_SCANCODE_END);
        s.t.type(c.typed);
        EXPECT_EQ(s.f->text, c.want) << c.mode << "/" << c.cases << " " << c.typed;
    }
}

TEST(InputText, BadFilterModesAndHostilePatternsLeaveTheFieldUsable) {
    Field s("ab");
    s.focus();
    s.f->set_filterMode(VxInputText::ONLY_ALPHA);
    try {
        // An unknown mode throws before anything changes: ONLY_ALPHA stays in force, as the
        // refused 1 in the typed "c1" shows.
        s.f->set_filterMode(9);
        FAIL() << "no error";
    } catch (const platform::Error& e) {
        EXPECT_STREQ(e.what(), "VxInputText: Unknown filterMode (9)");
    }
    EXPECT_EQ(s.f->get_filterMode(), VxInputText::ONLY_ALPHA);
    s.t.type("c1");
    EXPECT_EQ(s.f->text, "abc");

    // No pattern: nothing is filtered.
    s.f->set_customFilterPattern(nullptr);
    EXPECT_EQ(s.f->get_filterMode(), VxInputText::CUSTOM_FILTER);
    s.t.type("1");
    EXPECT_EQ(s.f->text, "abc1");

    // The new pattern is applied to the present text at once, so the 1 typed before disappears.
    // What matches the pattern is removed, not kept.
    s.f->set_customFilterPattern(std::make_shared<platform::Regex>("[0-9]"));
    EXPECT_EQ(s.f->text, "abc");
    s.t.type("x7y");
    EXPECT_EQ(s.f->text, "abcxy");

    // Catastrophic backtracking stops at the match limit.
    s.f->set_text(String(40, 'a') + "!");
    const auto start = std::chrono::steady_clock::now();
    s.f->set_customFilterPattern(std::make_shared<platform::Regex>("(a|aa)+$"));
    s.t.type("b");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 5.0);
    // The 41 characters set above plus the typed b.
    EXPECT_EQ(s.f->textLength(), 42) << "a limit hit filters nothing";

    // A caret without a position types at the end.
    s.f->set_filterMode(VxInputText::NO_FILTER);
    s.f->set_text("ab");
    // Index 9 lies past the two characters, so the caret gets -1, no position, instead of being
    // clamped to 2.
    EXPECT_EQ(s.f->set_caretIndex(9), -1);
    s.t.type("c");
    EXPECT_EQ(s.f->text, "abc");
}

TEST(InputText, CaretPlacementClicksAndBlink) {
    Field s("");
    // The field's corner at 100 plus an inset of 2. An empty field has no character to measure,
    // yet its caret is placed too.
    EXPECT_DOUBLE_EQ(s.f->caret->x, 102);
    EXPECT_DOUBLE_EQ(s.f->caret->y, 102);
    EXPECT_FALSE(s.f->caret->visible);

    s.f->set_text("abcdef");
    // Character boundaries are relative to the field, so 100 is added to turn them into positions
    // on the stage.
    const platform::Rectangle b2 = *s.f->getCharBoundaries(2);
    s.t.click(int(100 + b2.x + 1), 105);
    EXPECT_TRUE(s.f->get_hasFocus());
    EXPECT_EQ(s.f->get_caretIndex(), 6) << "the first click puts the caret at the end";
    s.t.click(int(100 + b2.x), 105);
    EXPECT_EQ(s.f->get_caretIndex(), 2);
    EXPECT_DOUBLE_EQ(s.f->caret->x, 100 + b2.x);
    // The field reaches from 100 to 250, so 240 is still inside it but beyond the last character.
    s.t.click(240, 105);
    EXPECT_EQ(s.f->get_caretIndex(), 6) << "right of the text: the end";

    // Blink: 0.5 s shown, 0.5 s hidden; a game step is 1/120 s.
    s.f->set_hasFocus(false);
    s.f->set_hasFocus(true);
    EXPECT_TRUE(s.f->caret->visible);
    s.t.step(59);
    EXPECT_TRUE(s.f->caret->visible);
    s.t.step(2);
    EXPECT_FALSE(s.f->caret->visible);
    s.t.step(60);
    EXPECT_TRUE(s.f->caret->visible);

    // A press elsewhere takes the focus.
    int lost = 0;
    s.f->focusLost = [&] { ++lost; };
    s.t.click(600, 600);
    EXPECT_FALSE(s.f->get_hasFocus());
    EXPECT_FALSE(s.f->caret->visible);
    EXPECT_EQ(lost, 1);
}

TEST(InputText, BoundariesMatchMeasuringEachPrefixAndLongTextScrolls) {
    // The sample mixes letter pairs that a font may kern, a two-byte character, a repeated letter
    // and tabs, where adding up single character widths could differ from measuring the whole.
    const String text = "Wa VAT\xC3\xA9 ff\tx";
    Field s(text, 60);
    std::vector<char32_t> cps;
    platform::utf8::decode(text, cps);
    // An independent text field with the same format measures each prefix. A character's left edge
    // is the width of the text before it plus the inset of 2, and its width is what the prefix
    // gains by it.
    platform::TextField probe;
    probe.set_defaultTextFormat(s.f->textField->get_defaultTextFormat());
    String prefix;
    for (size_t i = 0; i < cps.size(); ++i) {
        // The probe still holds the prefix of the previous round here, so this has to be read
        // before the next character is appended.
        const Float before = i == 0 ? 0 : probe.get_textWidth();
        platform::utf8::append(prefix, cps[i]);
        probe.set_text(prefix);
        const platform::Rectangle b = *s.f->getCharBoundaries(Int(i));
        EXPECT_DOUBLE_EQ(b.x, before + 2) << i;
        EXPECT_DOUBLE_EQ(b.width, probe.get_textWidth() - before) << i;
    }

    s.focus();
    s.f->set_text("");
    s.t.type("abcdefghijklmnopqrstuvwxyz");
    const platform::Rectangle last = *s.f->getCharBoundaries(25);
    EXPECT_GT(s.f->textField->get_scrollH(), 0);
    // The field is 60 wide, so the text scrolls just far enough to bring the last character's
    // right edge plus the inset of 2 to the field's edge, cut to a whole number.
    EXPECT_EQ(s.f->textField->get_scrollH(), num::toInt(last.get_right() + 2 - 60));
    s.keyPress(SDL_SCANCODE_HOME);
    EXPECT_EQ(s.f->textField->get_scrollH(), 0);
}

TEST(InputText, SettersBackgroundAndParams) {
    FormEngine t;
    auto plain = makeRef<VxInputText>(0, 0, 150, std::nullopt, 8, 0xFF000000u, 0u);
    EXPECT_FALSE(plain->backgroundSprite);
    EXPECT_FALSE(plain->fieldBorderSprite);
    EXPECT_EQ(plain->text, "");

    auto f = makeRef<VxUIInputText>(10, 10, 100, String("hi"));
    ASSERT_TRUE(f->backgroundSprite && f->fieldBorderSprite);
    // The border picture starts one pixel outside the field and is two wider, which leaves one
    // pixel on either side.
    EXPECT_DOUBLE_EQ(f->fieldBorderSprite->x, 9);
    EXPECT_EQ(f->fieldBorderSprite->get_graphic()->width, num::toInt(f->width + 2));
    // The setter returns the 0 it was given, but the line count stays at 1.
    EXPECT_EQ(f->set_lines(0), 0);
    EXPECT_EQ(f->get_lines(), 1);
    f->set_fieldBorderThickness(0);
    EXPECT_FALSE(f->fieldBorderSprite->visible);
    // The field adds an entry of its own with its name and text after the given ones, so one
    // parameter reads back as two.
    f->set_params(VxUIParams{VxUIValue(3)});
    ASSERT_EQ(f->get_params()->size(), 2u);
    EXPECT_EQ((*f->get_params())[1].value(), (Dynamic{{"name", "value"}, {"value", "hi"}}));
    // The index counts code points: 2 lies behind the é, which is byte 3.
    EXPECT_EQ(VxInputText::insertSubstring("h\xC3\xA9llo", "X", 2), "h\xC3\xA9Xllo");
    EXPECT_EQ(VxInputText::insertSubstring("ab", "X", 2), "abX");
    EXPECT_EQ(f->propertyRegistry().get(f->propertySelf(), "ENTER_EVENT"), Dynamic("enter_input_text"));
    EXPECT_EQ(VxClass::of(*f).name(), "vexel.addons.ui.VxUIInputText");

    // Two fields with carets alike share one cached caret picture.
    auto g = makeRef<VxUIInputText>(10, 40, 100, String("x"));
    EXPECT_EQ(f->caret->get_graphic(), g->caret->get_graphic());
}

TEST(InputText, DestroyingAFocusedFieldLeavesNoListenerOrTimer) {
    Field s("abc");
    s.focus();
    platform::Stage& stage = s.t.app.stage();
    // Holding a reference keeps the timer readable after the field has let go of it, so the test
    // can see that it was stopped.
    Ref<VxTimer> timer = s.f->get_caretTimer();
    ASSERT_TRUE(timer && timer->active);
    s.f->destroy();
    EXPECT_FALSE(timer->active);
    EXPECT_FALSE(s.f->caret);
    // A second destroy must be harmless, because the state and the test can each end the field's
    // life.
    s.f->destroy();
    s.t.type("x");
    s.keyPress(SDL_SCANCODE_BACKSPACE);
    s.t.step(60);
    EXPECT_TRUE(s.calls.empty());
    // The stage's own key manager listens too; none of ours remains.
    s.t.state().remove(s.f);
    s.f = nullptr;
    s.t.type("y");
    (void)stage;
}

}  // namespace
}  // namespace vexel::test
