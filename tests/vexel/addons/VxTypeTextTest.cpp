#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/text/TextField.h"
#include "platform/text/Utf8.h"
#include "vexel/addons/text/VxTypeText.h"
#include "vexel/input/InputTestEngine.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/system/VxSoundTestSupport.h"
#include "vexel/text/VxTextFormat.h"
#include "vexel/text/VxTextFormatMarkerPair.h"

using namespace vexel;

namespace {

// Updates the text as one engine step would: input first, then the text.
struct Typing {
    test::InputTestEngine& engine;
    VxTypeText& t;
    void step(Float seconds) {
        VxG::keys->update();
        t.update(seconds);
    }
};

// The breaks made the long way: each space, from the last to the first, is turned into a
// line break and the whole text laid out again; kept where the line count stays.
String breaksByWholeLayouts(const platform::TextField& like, const String& prefix, const String& text) {
    platform::TextField f;
    f.set_defaultTextFormat(like.get_defaultTextFormat());
    f.set_width(like.get_width());
    f.set_wordWrap(like.get_wordWrap());
    f.set_displayAsPassword(like.get_displayAsPassword());
    std::vector<char32_t> chars;
    platform::utf8::decode(text, chars);
    auto encode = [](const std::vector<char32_t>& cs) {
        String out;
        for (char32_t c : cs) platform::utf8::append(out, c);
        return out;
    };
    f.set_text(prefix + encode(chars));
    const Int before = f.get_numLines();
    for (size_t i = chars.size(); i-- > 1;) {
        if (chars[i] != ' ') continue;
        chars[i] = '\n';
        f.set_text(prefix + encode(chars));
        if (f.get_numLines() != before) chars[i] = ' ';
    }
    return encode(chars);
}

}  // namespace

TEST(TypeText, ALongFrameTypesSeveralCharactersInOneStep) {
    test::InputTestEngine engine;
    VxTypeText t(0, 0, 0, "Hello world");
    EXPECT_EQ(t.text, "");
    int completed = 0;
    t.start(std::nullopt, false, false, std::nullopt, [&] { ++completed; });
    t.update(0.16);
    EXPECT_EQ(t.text, "Hel");
    EXPECT_NEAR(t.get_timer(), 0.01, 1e-9);
    for (int i = 0; i < 20 && !completed; ++i) t.update(0.05);
    EXPECT_EQ(t.text, "Hello world");
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(t.get_typing());

    // A forced restart empties what is shown; without it, typing goes on from where it is.
    t.start(0.05, true);
    EXPECT_EQ(t.text, "");
    t.update(0.05);
    EXPECT_EQ(t.text, "H");
    t.resetText("Again");
    t.start();
    t.update(0.1);
    EXPECT_EQ(t.text, "Ag");

    // Erasing steps back at its own delay.
    t.erase(0.02, true);
    EXPECT_EQ(t.text, "Again");
    t.update(0.04);
    EXPECT_EQ(t.text, "Aga");  // two characters erased
}

TEST(TypeText, AnEmptyTextNeverCompletesAndZeroDelaysDoNotDivide) {
    test::InputTestEngine engine;
    VxTypeText empty(0, 0, 0, "");
    int completed = 0;
    empty.start(std::nullopt, false, false, std::nullopt, [&] { ++completed; });
    for (int i = 0; i < 10; ++i) empty.update(0.1);
    EXPECT_EQ(completed, 0);

    VxTypeText now(0, 0, 0, "All at once");
    int erased = 0;
    now.start(0.0, false, true, std::nullopt, [&] { ++completed; });
    now.waitTime = 0;
    now.eraseDelay = 0;
    now.eraseCallback = [&] { ++erased; };
    now.update(1.0 / 60);
    EXPECT_EQ(now.text, "All at once");
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(now.get_erasing());
    now.update(1.0 / 60);
    EXPECT_EQ(now.text, "");
    EXPECT_EQ(erased, 1);
}

TEST(TypeText, SkipKeysFinishTypingAndErasingInTheSameUpdate) {
    test::InputTestEngine engine;
    VxTypeText t(0, 0, 0, "Skip me");
    Typing run{engine, t};
    int completed = 0, erased = 0;
    t.start(std::nullopt, false, false, std::vector<Int>{VxKey::SPACE}, [&] { ++completed; });
    run.step(0.05);
    EXPECT_EQ(t.text, "S");
    engine.key(SDL_SCANCODE_SPACE, true);
    run.step(0.001);
    EXPECT_EQ(t.text, "Skip me");
    EXPECT_EQ(completed, 1);
    engine.key(SDL_SCANCODE_SPACE, false);
    run.step(0.001);

    t.erase(std::nullopt, false, std::nullopt, [&] { ++erased; });
    run.step(0.02);
    EXPECT_EQ(t.text, "Skip m");
    engine.key(SDL_SCANCODE_SPACE, true);
    run.step(0.001);
    EXPECT_EQ(t.text, "");
    EXPECT_EQ(erased, 1);

    // A direct skip takes effect at the next update.
    t.resetText("Later");
    t.start();
    t.skip();
    EXPECT_EQ(t.text, "");
    t.update(0);
    EXPECT_EQ(t.text, "Later");
}

TEST(TypeText, AutoEraseWaitsUnpausedTimeThenErases) {
    test::InputTestEngine engine;
    VxTypeText t(0, 0, 0, "Wait");
    int erased = 0;
    t.start(0.0, false, true);
    t.eraseCallback = [&] { ++erased; };
    t.update(0.01);
    ASSERT_TRUE(t.get_waiting());
    t.paused = true;
    t.update(5);
    EXPECT_TRUE(t.get_waiting());
    t.paused = false;
    t.update(0.5);
    EXPECT_TRUE(t.get_waiting());
    // The frame that ends the wait already counts towards the first erasing step.
    t.update(0.52);
    EXPECT_FALSE(t.get_waiting());
    EXPECT_EQ(t.text, "");  // 0.52 s at 0.02 per step erases all four
    EXPECT_EQ(erased, 1);
    EXPECT_FALSE(t.get_erasing());
}

TEST(TypeText, TheCursorBlinksButNotBeforeALineBreak) {
    test::InputTestEngine engine;
    VxTypeText t(0, 0, 0, "ab\ncd");
    t.showCursor = true;
    t.start(1.0);
    t.update(0.2);
    EXPECT_EQ(t.text, "");  // first half of the period: hidden
    t.update(0.1);
    EXPECT_EQ(t.text, "|");
    t.update(0.25);  // still shown in the frame that ends the period
    EXPECT_EQ(t.text, "|");
    t.update(0.1);
    EXPECT_EQ(t.text, "");

    // Neither resetText nor start resets the timers: a fresh text for the line-break rule.
    VxTypeText u(0, 0, 0, "ab\ncd");
    u.showCursor = true;
    u.start(0.1);
    u.update(0.2);  // "ab" typed; the cursor phase is hidden
    EXPECT_EQ(u.text, "ab");
    u.update(0.06);  // shown phase, but the next character is the line break
    EXPECT_EQ(u.text, "ab");
    u.update(0.05);
    EXPECT_EQ(u.text, "ab\n|");

    t.setTypingVariation(2);
    EXPECT_EQ(t.get_typeVarPercent(), 1.0);
    t.setTypingVariation(-1);
    EXPECT_EQ(t.get_typeVarPercent(), 0.0);
}

TEST(TypeText, LineBreaksGoWhereTheFieldWraps) {
    test::InputTestEngine engine;
    VxTypeText probe(0, 0, 0, "");
    probe.set_text("wordone wordtwo");
    const Float twoWords = probe.textField->get_textWidth();
    // A field that fits two words but not three.
    VxTypeText t(0, 0, Int(twoWords + 10), "wordone wordtwo wordthree");
    t.start();
    EXPECT_EQ(t.get_finalText(), "wordone wordtwo\nwordthree");
    VxTypeText oneLine(0, 0, 400, "short text");
    oneLine.start();
    EXPECT_EQ(oneLine.get_finalText(), "short text");
}

TEST(TypeText, LineBreaksMatchLayingOutTheWholeTextForEachSpace) {
    test::InputTestEngine engine;
    String lorem;
    while (lorem.size() < 400) lorem += "lorem ipsum dolor sit amet ";
    struct Case {
        const char* name;
        String text;
        Int width;
        String prefix;
        Int size = 8;
        bool password = false;
    };
    const Case cases[] = {
        {"one long paragraph", lorem, 300, ""},
        {"hard breaks and an empty paragraph", "one two three\nfour five six seven eight\n\nnine ten eleven",
         80, ""},
        {"carriage returns, one before a space", "alpha beta\r gamma delta\r\nepsilon zeta eta theta\rx y",
         60, ""},
        {"a word wider than the line", "a supercalifragilisticexpialidocious word here and there", 60, ""},
        {"UTF-8 and ideographs",
         "h\u00e9llo w\u00f6rld \u00fcn\u00efc\u00f6d\u00e9 \u65e5\u672c\u8a9e\u306e "
         "\u30c6\u30ad\u30b9\u30c8 \u3068 mixed text here",
         70, ""},
        {"hyphens", "well-known -dash a- b - c self-evident truths - are here", 60, ""},
        {"runs of spaces, leading and trailing", "  two  spaces   between  words  and   more  ", 50, ""},
        {"tabs", "tab\tseparated words\tand more\twords to wrap", 60, ""},
        {"a prefix with a line break", "some words that wrap around the box", 70, "> line\nhead "},
        {"a prefix cut inside a character", "x y z words go here and wrap", 50, "\xE2\x82"},
        {"spaces before breaks and at the end", "ends with a space \nnext line words \n more ", 50, ""},
        {"no wrapping", "no wrap at all here", 0, ""},
        {"a larger font", lorem.substr(0, 150), 200, "", 16},
        {"a password field", "hidden words wrap just the same here", 60, "", 8, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VxTypeText t(0, 0, c.width, c.text, c.size);
        t.prefix = c.prefix;
        t.textField->set_displayAsPassword(c.password);
        const String expected = breaksByWholeLayouts(*t.textField, c.prefix, t.get_finalText());
        t.insertBreakLines();
        EXPECT_EQ(t.get_finalText(), expected);
    }
}

TEST(TypeText, MarkupBecomesTheTextToType) {
    test::InputTestEngine engine;
    VxTypeText t(0, 0, 0, "");
    auto rule = makeRef<VxTextFormatMarkerPair>(makeRef<VxTextFormat>(0xFFFF0000u), "*");
    t.applyMarkup("a *red* word", {rule});
    EXPECT_EQ(t.text, "");
    EXPECT_EQ(t.get_finalText(), "a red word");
}

class TypeTextSound : public test::SoundFixture {};

TEST_F(TypeTextSound, TheDefaultTickIsHeardOncePerStep) {
    VxTypeText t(0, 0, 0, "tick tock");
    t.useDefaultSound = true;
    t.start();
    ASSERT_TRUE(t.get_sound());
    t.update(0.16);  // one step of three characters: one tick
    float peak = 0;
    for (float s : mix(2048)) peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 0.05f);
    // Completion stops the tick.
    t.update(1);
    EXPECT_FALSE(t.get_typing());
    EXPECT_FALSE(t.get_sound()->get_playing());

    // An empty list of sounds plays nothing and does not fail.
    VxTypeText quiet(0, 0, 0, "quiet");
    quiet.sounds = std::vector<Ref<VxSound>>();
    quiet.start();
    quiet.update(0.2);
    EXPECT_EQ(quiet.text, "quie");
}
