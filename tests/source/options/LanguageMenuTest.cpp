/*
 * These tests drive the language page through real frames, input events and a save, and compare
 * the page's fields with the saved settings and with the loaded strings. The fixture writes small
 * JSON language files, boots the engine on a save, and then switches to the page with a code for
 * where it was opened from. A test stores its files and settings before the page opens, because
 * the page builds its list and finds the saved language at that point. The page is left either
 * through `finish`, which stores a changed choice, or through Escape, which writes nothing.
 */
#include "platform/core/Dynamic.h"
#include "source/menus/WidgetButton.h"
#include "source/options/LanguageMenu.h"

#include <cstdio>

#include "source/menus/FirstLaunchState.h"
#include "source/options/OptionsMenu.h"
#include "source/shell/QuillexEngineData.h"
#include "tests/source/options/OptionsFixture.h"
#include "vexel/addons/transition/TransitionData.h"
#include "vexel/util/VxPropertyRegistry.h"

using game::FirstLaunchState;
using game::Language;
using game::LanguageMenu;
using game::MainMenuState;
using game::OptionsMenu;
using platform::Dynamic;
using platform::makeRef;

namespace {

class LanguageMenuTest : public OptionsFixture {
protected:
    // The page opened last. Setting it to null makes the next `open` boot the engine again, and
    // loops over cases do this to start each case afresh.
    LanguageMenu* page = nullptr;

    // Starts the engine on the save, so the page then opens on what the test stored.
    void boot() {
        openOn<Blank>([] { return makeRef<Blank>(); });
    }
    // `from` is the code of the screen to return to: 0 for the options, 1 for the main menu, 2 for
    // the first launch screen. The engine boots only when no page is held, so a test that has
    // called `boot` itself must still leave `page` null or accept the second boot.
    LanguageMenu* open(int from = 0) {
        if (!page) boot();
        vexel::VxG::switchState(makeRef<LanguageMenu>(from));
        frames(2);
        page = state<LanguageMenu>();
        return page;
    }
    // n languages "lx-00".., named "Lang 00".. (so sorted as made).
    void languages(int n) {
        // Removing the fixture's English file leaves exactly n files in the list, so n = 0 gives
        // an empty page.
        defaults->remove("assets/languages/en-us.json");
        for (int i = 0; i < n; ++i) {
            char code[16], name[16];
            std::snprintf(code, sizeof code, "lx-%02d", i);
            std::snprintf(name, sizeof name, "Lang %02d", i);
            // The "done" text repeats the code, so `Language::done` tells which file was loaded.
            text(std::string("assets/languages/") + code + ".json",
                 std::string(R"({"languageName": ")") + name + R"(", "done": "Done )" + code + "\"}");
        }
    }
    // A negative y moves the list towards its end, a positive y back towards its start.
    void wheel(int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = y;
        sdl(e);
        frames(1);
    }
    // Ten pixels inside the bar's left edge, so that a press here lands on the bar and not on its
    // border.
    int thumbX() const { return int(page->scrollBar->x + 10); }
    // The bar's y counts from the list camera, which starts 70 pixels down the window. With the
    // bar at y 0 the pointer goes to window y 80.
    int thumbY() const { return int(70 + page->scrollBar->y + 10); }
    std::vector<std::string> rows() const {
        std::vector<std::string> out;
        for (const auto& t : page->menuItems->members) out.push_back(t->text);
        return out;
    }
};

// Covers which files become entries, which are skipped with a trace, and how the rest are ordered.
TEST_F(LanguageMenuTest, DiscoveryListsJsonFilesOfTheFolderSortedByName) {
    text("assets/languages/de-de.json", R"({"languageName": "deutsch", "usesUnicode": false})");
    text("assets/languages/EN-GB.JSON", R"j({"languageName": "English (UK)"})j");
    text("assets/languages/ja-jp.json", R"({"languageName": "Nihongo", "usesUnicode": true})");
    // A folder whose name ends in .json must neither be listed itself nor have its contents
    // listed.
    text("assets/languages/x.json/inner.json", R"({"languageName": "inside"})");
    text("assets/languages/readme.txt", "not a language");
    // A file without a languageName stays in the list under the name "null". Its numeric 1 counts
    // as true for usesUnicode.
    text("assets/languages/nameless.json", R"({"usesUnicode": 1})");
    text("assets/languages/broken.json", R"({"languageName": )");
    text("assets/languages/list.json", "[1, 2]");
    text("assets/languages/two words.json", R"({"languageName": "Spaced"})");
    text("assets/languages/no-lang.png.txt", "{}");
    ASSERT_TRUE(open());
    using Entry = LanguageMenu::Entry;
    // An entry holds the code, the shown name and "1" or "0" for Unicode. The code keeps the case
    // of the file name, as EN-GB does. The order ignores case: "deutsch" precedes "English",
    // although a plain byte comparison would put the lower-case d after the capital E.
    const std::vector<Entry> want = {
        {"de-de", "deutsch", "0"}, {"en-us", "English", "0"}, {"EN-GB", "English (UK)", "0"},
        {"ja-jp", "Nihongo", "1"}, {"nameless", "null", "1"},
    };
    EXPECT_EQ(page->langList, want);
    EXPECT_EQ(rows(), (std::vector<std::string>{"deutsch", "English", "English (UK)", "Nihongo", "null"}));
    // The ID has to equal the row's position, since rows and `langList` entries are matched by
    // index.
    for (size_t i = 0; i < page->menuItems->members.size(); ++i)
        EXPECT_EQ(page->menuItems->members[i]->ID, int(i));
    // Only the start of the message is compared, because the rest comes from the JSON parser.
    EXPECT_TRUE(std::any_of(traces.begin(), traces.end(), [](const std::string& t) {
        return t.rfind("skipped assets/languages/broken.json: ", 0) == 0;
    }));
    EXPECT_TRUE(traced("skipped assets/languages/list.json: it is not a JSON object"));
    EXPECT_TRUE(traced("skipped assets/languages/two words.json: its name is no language code"));
    // The saved en-us is marked and loaded.
    EXPECT_EQ(page->curSelected, 1);
    EXPECT_EQ(page->curLoaded, 1);
}

TEST_F(LanguageMenuTest, CodesThatWouldChangeThePathAreRefused) {
    // Separators, dots, spaces and non-ASCII letters are refused, and so is the empty code. The
    // last string has 33 characters, one more than the limit.
    for (const char* bad :
         {"", "..", "a/b", "a\\b", "en us", "é", "x.y", "123456789012345678901234567890123"})
        EXPECT_FALSE(LanguageMenu::isCode(bad)) << bad;
    // Exactly 32 characters still pass.
    for (const char* good : {"en-us", "EN-US", "pt_BR", "x", "12345678901234567890123456789012"})
        EXPECT_TRUE(LanguageMenu::isCode(good)) << good;
}

// Sixteen rows fit on the page, so the largest scroll is the count minus 16 and turns negative for
// a short list.
TEST_F(LanguageMenuTest, TheListOpensAroundTheSavedLanguageForAnyCount) {
    struct Case {
        int count, saved;
        double scroll, maxScroll;
        bool thumb;
    };
    // With 40 languages and number 30 saved, the scroll is 30 - 8 = 22, within the limit of 24.
    // With 16 languages, 10 - 8 = 2 is cut down to the limit of 0. Five languages give 5 - 16 =
    // -11, whichever one is saved.
    for (const Case c : {Case{0, 0, -16, -16, false}, Case{5, 3, -11, -11, true}, Case{16, 10, 0, 0, true},
                         Case{40, 30, 22, 24, true}}) {
        SCOPED_TRACE(c.count);
        page = nullptr;
        boot();
        languages(c.count);
        char code[16];
        std::snprintf(code, sizeof code, "lx-%02d", c.saved);
        game::SaveValue::set("language", Dynamic(std::string(code)));
        ASSERT_TRUE(open());
        ASSERT_EQ(page->langList.size(), size_t(c.count));
        EXPECT_DOUBLE_EQ(page->maxScroll, c.maxScroll);
        EXPECT_DOUBLE_EQ(page->get_scroll(), c.scroll);
        EXPECT_EQ(page->scrollBar->visible, c.thumb);
        // With 16 languages the largest scroll is 0, and the bar's position is the scroll divided
        // by that number, so a plain division would give NaN here.
        EXPECT_TRUE(std::isfinite(page->scrollBar->y));
        if (c.maxScroll <= 0) {
            EXPECT_DOUBLE_EQ(page->scrollBar->y, 0);
        }
        if (c.count == 0) continue;
        EXPECT_EQ(page->curSelected, c.saved);
        vexel::VxText* marked = page->menuItems->members[size_t(c.saved)].get();
        // Rows are 33 pixels apart. For language 30 at scroll 22 this is 8 * 33 + 80 = 344, which
        // puts the selection box at 274.
        EXPECT_DOUBLE_EQ(marked->y, (c.saved - c.scroll) * 33 + 80);
        EXPECT_DOUBLE_EQ(page->selectionBox->y, marked->y - 70);
        if (c.count == 40) {
            // The ninth visible line.
            EXPECT_DOUBLE_EQ((marked->y - 80) / 33, 8);
            // The bar covers the same share of its track as the scroll does of its range, here 22
            // of 24.
            EXPECT_DOUBLE_EQ(page->scrollBar->y, 22 * (720 - 170 - page->scrollBar->get_height()) / 24);
        }
        if (c.count == 5) {
            // Fewer than a screenful: the rows sit at the bottom of the sixteen.
            EXPECT_DOUBLE_EQ(page->menuItems->members[4]->y, (4 + 11) * 33 + 80);
        }
    }
}

// Follows the scroll value through the wheel first and then through a drag of the bar, including
// both ends of the range.
TEST_F(LanguageMenuTest, TheWheelMovesHalfARowAndDraggingTheBarScrolls) {
    boot();
    languages(40);
    game::SaveValue::set("language", Dynamic("lx-00"));
    ASSERT_TRUE(open());
    EXPECT_DOUBLE_EQ(page->get_scroll(), 0);
    moveMouse(640, 300);
    frames(1);
    wheel(-1);
    EXPECT_DOUBLE_EQ(page->get_scroll(), 0.5);
    wheel(-3);
    EXPECT_DOUBLE_EQ(page->get_scroll(), 2);
    wheel(1);
    EXPECT_DOUBLE_EQ(page->get_scroll(), 1.5);
    // Five notches would take 2.5 off a scroll of 1.5, so this checks the stop at 0.
    for (int i = 0; i < 5; ++i) wheel(1);
    EXPECT_DOUBLE_EQ(page->get_scroll(), 0);
    EXPECT_DOUBLE_EQ(page->darkDirtBG->y, 0);

    // The bar's travel: the window's height less the 170 pixels outside the track, less the bar's
    // own height.
    const double range = 720 - 170 - page->scrollBar->get_height();
    // The pointer gets a frame on the bar before the button goes down, so the press starts there.
    moveMouse(thumbX(), thumbY());
    frames(1);
    mouseButton(true);
    frames(1);
    EXPECT_TRUE(page->mouseClickScroll);
    moveMouse(thumbX(), thumbY() + 100);
    frames(1);
    EXPECT_DOUBLE_EQ(page->scrollBar->y, 100);
    // A hundred pixels of travel stand for 100 / range of the 24 rows of scroll.
    EXPECT_DOUBLE_EQ(page->get_scroll(), 100 * 24 / range);
    // The background moves with the rows, 33 pixels up for each row scrolled.
    EXPECT_DOUBLE_EQ(page->darkDirtBG->y, page->get_scroll() * -33);
    // The wheel does nothing while the bar is held; the bar stops at the track's end.
    wheel(-1);
    EXPECT_DOUBLE_EQ(page->get_scroll(), 100 * 24 / range);
    moveMouse(thumbX(), 719);
    frames(1);
    EXPECT_DOUBLE_EQ(page->scrollBar->y, range);
    EXPECT_DOUBLE_EQ(page->get_scroll(), 24);
    mouseButton(false);
    frames(1);
    EXPECT_FALSE(page->mouseClickScroll);
    // Letting go stores where the bar stands, here the end of the track, as the offset for the
    // next drag.
    EXPECT_DOUBLE_EQ(page->startBarOffset, range);
}

// Neither the bar nor the wheel may move a list that fits on the page. The counts cover an empty
// list, a partly filled page and an exactly full one.
TEST_F(LanguageMenuTest, WithNoMoreLanguagesThanRowsTheBarCannotBeDragged) {
    for (int count : {0, 5, 16}) {
        SCOPED_TRACE(count);
        page = nullptr;
        boot();
        languages(count);
        ASSERT_TRUE(open());
        const double before = page->get_scroll();
        // Window y 80 is ten pixels into a bar that stands at the top of its track.
        moveMouse(int(page->scrollBar->x + 10), 80);
        frames(1);
        mouseButton(true);
        frames(1);
        moveMouse(int(page->scrollBar->x + 10), 400);
        frames(1);
        wheel(-2);
        mouseButton(false);
        frames(1);
        EXPECT_FALSE(page->mouseClickScroll);
        EXPECT_DOUBLE_EQ(page->get_scroll(), before);
        EXPECT_DOUBLE_EQ(page->scrollBar->y, 0);
    }
}

// Goes through the three origins, with and without a new choice, and checks the save, the loaded
// strings and the screen that follows.
TEST_F(LanguageMenuTest, AClickMarksARowAndDoneSavesOnlyAChange) {
    struct Case {
        int from;
        bool change;
    };
    for (const Case c :
         {Case{0, false}, Case{0, true}, Case{1, false}, Case{1, true}, Case{2, false}, Case{2, true}}) {
        SCOPED_TRACE(testing::Message() << c.from << " " << c.change);
        page = nullptr;
        boot();
        languages(3);
        game::SaveValue::set("language", Dynamic("lx-00"));
        // The setting is flushed first, so that the save text taken further down already holds it
        // and a later difference can come only from `finish`.
        if (vexel::VxG::save) vexel::VxG::save->flush();
        Language::regenerateLang();
        ASSERT_EQ(Language::done, "Done lx-00");
        ASSERT_TRUE(open(c.from));
        // Opened from the main menu, the page plays no click of its own.
        EXPECT_EQ(playing("assets/sounds/click_stereo.ogg"), c.from == 1 ? 0u : 1u);
        // The default transition is set just for the temporary page on the next line, then cleared
        // so that the later state switches run without it.
        vexel::VxTransitionableState::defaultTransIn = makeRef<vexel::TransitionData>();
        EXPECT_EQ(LanguageMenu(c.from).transIn != nullptr, c.from == 1);
        vexel::VxTransitionableState::defaultTransIn = nullptr;
        const std::string before = savedText();
        if (c.change) {
            // Row 2 is drawn 73 pixels above its place, in the list's camera at y 70.
            vexel::VxText* row = page->menuItems->members[2].get();
            // With three languages the scroll is 3 - 16 = -13, so row 2 has y 15 * 33 + 80 = 575.
            // The click lands at 70 + 575 - 73 + 5 = 577, five pixels into the drawn row.
            click(640, int(70 + row->y - 73 + 5));
            ASSERT_EQ(page->curSelected, 2);
            EXPECT_DOUBLE_EQ(page->selectionBox->y, row->y - 70);
            // A click only marks the row; the setting stays as it was until `finish`.
            EXPECT_EQ(saved::getString("language"), "lx-00");
        }
        page->finish();
        // A second call while the page is already leaving must not alter the outcome.
        page->finish();
        const std::string code = c.change ? "lx-02" : "lx-00";
        EXPECT_EQ(saved::getString("language"), code);
        EXPECT_EQ(Language::done, "Done " + code);
        if (!c.change) {
            EXPECT_EQ(savedText(), before);
        }
        // A separate save object bound to the same name must see the choice too, not just the one
        // the game holds.
        vexel::VxSave reader;
        ASSERT_TRUE(reader.bind("zorble", "tessmorrow"));
        EXPECT_EQ((*reader.data)["language"], Dynamic(code));
        frames(2);
        switch (c.from) {
            case 0: {
                OptionsMenu* hub = state<OptionsMenu>();
                ASSERT_TRUE(hub);
                // The options page is told it comes from the main menu only after a change, but it
                // plays its sound either way.
                EXPECT_EQ(hub->fromMainMenu, c.change);
                EXPECT_TRUE(hub->playDaSound);
                break;
            }
            case 1: EXPECT_TRUE(state<MainMenuState>()); break;
            default: {
                FirstLaunchState* first = state<FirstLaunchState>();
                ASSERT_TRUE(first);
                // Here both flags go the other way: they are set when nothing changed and cleared
                // after a change.
                EXPECT_EQ(first->fromMenu, !c.change);
                EXPECT_EQ(first->playDaSound, !c.change);
            }
        }
    }
}

// The code has to survive in the case of its file name, through the list, the save, the loading
// and the next start, even when the extension is in capitals.
TEST_F(LanguageMenuTest, AChosenLanguageLoadsWhateverTheCaseOfItsCodeAndKeepsThatCode) {
    struct Case {
        const char* file;
        const char* code;  // as the page lists it
    };
    const Case cases[] = {{"assets/languages/EN-GB.json", "EN-GB"},
                          {"assets/languages/fr-FR.JSON", "fr-FR"},
                          {"assets/languages/Pt_Br.Json", "Pt_Br"},
                          {"assets/languages/nl-nl.json", "nl-nl"},
                          {"assets/languages/en-us.json", "en-us"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        page = nullptr;
        boot();
        for (const Case& f : cases)
            if (std::string(f.code) != "en-us")
                text(f.file,
                     std::string(R"({"languageName": ")") + f.code + R"(", "done": "Done )" + f.code + "\"}");
        // Start from another language, so that done has a change to save.
        const std::string from = std::string(c.code) == "nl-nl" ? "EN-GB" : "nl-nl";
        game::SaveValue::set("language", Dynamic(from));
        Language::regenerateLang();
        ASSERT_EQ(Language::done, "Done " + from);
        ASSERT_TRUE(open());
        // The row is looked up by code, because the page sorts by name and not in the order of
        // `cases`.
        size_t row = 0;
        while (row < page->langList.size() && page->langList[row][0] != c.code) ++row;
        ASSERT_LT(row, page->langList.size());
        vexel::VxText* item = page->menuItems->members[row].get();
        click(640, int(70 + item->y - 73 + 5));
        ASSERT_EQ(page->curSelected, int(row));
        // Emptied so that a reset message from an earlier load cannot be mistaken for one from
        // this `finish`.
        traces.clear();
        page->finish();
        // The fixture's own English file says plain "Done", without a code.
        const std::string done = std::string(c.code) == "en-us" ? "Done" : "Done " + std::string(c.code);
        EXPECT_EQ(Language::done, done);
        EXPECT_EQ(saved::getString("language"), c.code);
        EXPECT_FALSE(traced(std::string("reset to en-us, cause ") + c.code + " is missing"));
        // The next start checks the save and loads it again.
        Language::done.clear();
        // `done` was emptied just before, so the text can match only if this second load fills it
        // again.
        game::QuillexEngineData::initSave();
        Language::regenerateLang();
        EXPECT_EQ(Language::done, done);
        EXPECT_EQ(saved::getString("language"), c.code);
        frames(2);
    }
}

// Leaving with Escape returns to the same three screens as `finish`, but without their sound.
TEST_F(LanguageMenuTest, BackLeavesWithoutWritingAndDoneWithNoLanguagesChangesNothing) {
    for (int from : {0, 1, 2}) {
        SCOPED_TRACE(from);
        page = nullptr;
        boot();
        ASSERT_TRUE(open(from));
        game::SaveValue::set("forceUnicode", Dynamic(false));
        // Taken after the setting was stored, so the comparison covers what Escape does and
        // nothing earlier.
        const std::string before = savedText();
        tap(SDL_SCANCODE_ESCAPE);
        frames(1);
        EXPECT_EQ(savedText(), before);
        if (from == 0) {
            ASSERT_TRUE(state<OptionsMenu>());
            EXPECT_FALSE(state<OptionsMenu>()->playDaSound);
        } else if (from == 1) {
            EXPECT_TRUE(state<MainMenuState>());
        } else {
            ASSERT_TRUE(state<FirstLaunchState>());
            EXPECT_TRUE(state<FirstLaunchState>()->fromMenu);
            EXPECT_FALSE(state<FirstLaunchState>()->playDaSound);
        }
    }
    page = nullptr;
    boot();
    languages(0);
    ASSERT_TRUE(open());
    // With an empty list there is no entry to take a code from, so the saved language stays and
    // the page still closes.
    page->finish();
    EXPECT_EQ(saved::getString("language"), "en-us");
    frames(2);
    EXPECT_TRUE(state<OptionsMenu>());
}

// The font of a row depends on its own language as well as on the setting, while the page's font
// depends on the setting and the loaded language.
TEST_F(LanguageMenuTest, ForcingUnicodeRefontsEveryTextButUnicodeRowsKeepTheirs) {
    text("assets/languages/ja-jp.json",
         R"({"languageName": "Nihongo", "usesUnicode": true, "done": "Kanryo"})");
    boot();
    ASSERT_TRUE(open());
    auto fontOf = [](const vexel::VxText* t) { return t->get_font().value_or(""); };
    // "English" sorts before "Nihongo", which gives rows 0 and 1. These pointers are used across
    // the button clicks, so the page has to change the font of the existing texts and not build
    // new ones.
    const vexel::VxText* english = page->menuItems->members[0].get();
    const vexel::VxText* nihongo = page->menuItems->members[1].get();
    vexel::VxText* button = page->unicodeButton()->get_label().get();
    EXPECT_EQ(button->text, "Unicode: OFF");
    EXPECT_NE(fontOf(english).find("terravox.ttf"), std::string::npos);
    EXPECT_NE(fontOf(nihongo).find("unifont.ttf"), std::string::npos);
    clickOn(*page->unicodeButton());
    EXPECT_EQ(saved::getBool("forceUnicode"), true);
    EXPECT_EQ(button->text, "Unicode: ON");
    EXPECT_EQ(page->fontUsed, "unifont.ttf");
    EXPECT_EQ(Language::fontUsed, "unifont.ttf");
    for (const vexel::VxText* t : {english, nihongo, static_cast<const vexel::VxText*>(button)})
        EXPECT_NE(fontOf(t).find("unifont.ttf"), std::string::npos);
    vexel::VxSave reader;
    ASSERT_TRUE(reader.bind("zorble", "tessmorrow"));
    EXPECT_EQ((*reader.data)["forceUnicode"], Dynamic(true));
    // Switching back restores the normal font for the English row and the button, but the Nihongo
    // row needs Unicode whatever the setting says.
    clickOn(*page->unicodeButton());
    EXPECT_EQ(page->fontUsed, "terravox.ttf");
    EXPECT_NE(fontOf(english).find("terravox.ttf"), std::string::npos);
    EXPECT_NE(fontOf(button).find("terravox.ttf"), std::string::npos);
    EXPECT_NE(fontOf(nihongo).find("unifont.ttf"), std::string::npos);

    // With a language that needs Unicode loaded, turning it off keeps the Unicode font.
    game::SaveValue::set("language", Dynamic("ja-jp"));
    Language::regenerateLang();
    // This replaces the page, so the row and the button are fetched again instead of through the
    // earlier pointers.
    ASSERT_TRUE(open());
    clickOn(*page->unicodeButton());
    clickOn(*page->unicodeButton());
    EXPECT_EQ(saved::getBool("forceUnicode"), false);
    EXPECT_EQ(page->fontUsed, "unifont.ttf");
    // The English row follows its own file and gets the normal font, although the page itself
    // stays on the Unicode one.
    EXPECT_NE(fontOf(page->menuItems->members[0].get()).find("terravox.ttf"), std::string::npos);
}

}  // namespace

namespace {

// Checks the callers' side of the codes: the main menu passes 1 and the first launch screen 2.
TEST_F(LanguageMenuTest, TheMainMenuAndTheFirstLaunchScreenOpenThePageWithTheirCodes) {
    boot();
    vexel::VxG::switchState(makeRef<MainMenuState>());
    frames(2);
    MainMenuState* menu = state<MainMenuState>();
    ASSERT_TRUE(menu);
    menu->chooseLanguage();
    // The page is waited for and not expected after a fixed two frames, since the menu opens it in
    // its own time.
    ASSERT_TRUE(until([&] { return state<LanguageMenu>() != nullptr; }, 600));
    EXPECT_EQ(state<LanguageMenu>()->fromMainMenu, 1);

    vexel::VxG::switchState(makeRef<FirstLaunchState>());
    frames(2);
    FirstLaunchState* first = state<FirstLaunchState>();
    ASSERT_TRUE(first);
    first->openLanguage();
    ASSERT_TRUE(until([&] { return state<LanguageMenu>() != nullptr; }, 600));
    EXPECT_EQ(state<LanguageMenu>()->fromMainMenu, 2);
}

}  // namespace
