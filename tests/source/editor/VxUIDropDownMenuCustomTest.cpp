/*
 * Plays the drop-down menu through a FormEngine, which feeds it clicks, wheel turns and keys, and
 * checks the menu's open state, selection, row positions and events. Input reaches a menu after it
 * has been added to the engine's state, while plain selection and look-up calls work on a menu
 * that was never added. Most coordinates follow from one layout: a 20 px header with 20 px rows
 * below it, so for a menu at y 100 the unscrolled row n starts at 120 + 20 * n. A change to either
 * height therefore breaks the click points as well as the position checks.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "platform/display/BitmapData.h"
#include "source/editor/VxUIDropDownMenuCustom.h"
#include "vexel/addons/ui/VxUI9SliceSprite.h"
#include "vexel/addons/ui/VxUIButton.h"
#include "vexel/addons/ui/VxUIDropDownMenu.h"
#include "vexel/addons/ui/VxUISpriteButton.h"
#include "vexel/addons/ui/VxUIText.h"
#include "vexel/ui/VxButton.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel_ui/FormTestSupport.h"

using game::VxUIDropDownMenuCustom;
using Direction = game::VxUIDropDownMenuDropDirection;
using platform::Float;
using platform::Int;
using platform::Ref;
using platform::String;
using vexel::test::FormEngine;
using vexel::test::FormEvent;

// The game's classes are types of their own beside the widget library's.
static_assert(!std::is_same_v<game::VxUIDropDownHeader, vexel::VxUIDropDownHeader>);
static_assert(!std::is_same_v<game::VxUIDropDownMenuDropDirection, vexel::VxUIDropDownMenuDropDirection>);
// The menu can't be passed where the library's drop-down is expected, so code that handles one
// does not silently accept the other.
static_assert(!std::is_base_of_v<vexel::VxUIDropDownMenu, VxUIDropDownMenuCustom>);

namespace {

// With indexIds left true the entries are named "0", "1" and so on, and callbacks and
// get_selectedId deal in those numbers. Passing false makes each label its own id. An empty label
// vector gives a menu without entries.
Ref<VxUIDropDownMenuCustom> dropDown(Float x, Float y, std::vector<String> labels,
                                     VxUIDropDownMenuCustom::Callback cb = nullptr, bool indexIds = true) {
    return platform::makeRef<VxUIDropDownMenuCustom>(
        x, y, VxUIDropDownMenuCustom::makeStrIdLabelArray(labels, indexIds), std::move(cb));
}

// Labels run from "entry 0" to "entry n-1"; n of 0 gives an empty vector.
std::vector<String> numbered(int n) {
    std::vector<String> out;
    for (int i = 0; i < n; ++i) out.push_back("entry " + std::to_string(i));
    return out;
}

// The y of every entry button.
std::vector<Float> rows(const VxUIDropDownMenuCustom& m) {
    std::vector<Float> out;
    for (const Ref<vexel::VxUIButton>& b : m.list) out.push_back(b->y);
    return out;
}

// The callback records what it can see at the moment it runs, which is how the order of closing,
// calling back and sending is proved.
TEST(GameDropDown, PickingClosesThenCallsBackThenSendsTheEvent) {
    FormEngine t;
    std::vector<String> order;
    // Declared apart from its assignment because the callback captures m by reference and asks it
    // whether it is open. By the time an entry is picked, m holds the finished menu.
    Ref<VxUIDropDownMenuCustom> m;
    m = dropDown(100, 100, {"Easy", "Normal", "Hard"}, [&](const String& name) {
        order.push_back("callback " + name + (m->isOpen() ? " open" : " closed"));
        // Counted from inside the callback: 0 here and 1 after the click together show that the
        // event follows the callback.
        order.push_back("events so far " + std::to_string(t.state().named("click_dropdown").size()));
    });
    m->set_params(vexel::VxUIParams{vexel::VxUIValue(String("difficulty"))});
    t.state().add(m);
    t.step();
    EXPECT_EQ(m->get_dropDirection(), Direction::Down);
    EXPECT_EQ(m->get_selectedId(), std::optional<String>("0"));
    EXPECT_EQ(m->header->text->text, "Easy");
    EXPECT_FALSE(m->isOpen());

    t.click(104, 110);  // far left of the drop mark
    ASSERT_TRUE(m->isOpen());
    EXPECT_TRUE(m->list[2]->visible);
    ASSERT_FALSE(t.state().focus.empty());
    EXPECT_EQ(t.state().focus.back(), (std::pair<platform::Bool, vexel::IVxUIWidget*>(true, m.get())));
    // The header covers 100 to 120, so the three rows start at 120, 140 and 160.
    EXPECT_EQ(rows(*m), (std::vector<Float>{120, 140, 160}));

    t.state().events.clear();  // the header's own button reports its click
    // y 165 falls in the third row, 160 to 180, which has index 2.
    t.click(130, 165);         // "Hard"
    EXPECT_FALSE(m->isOpen());
    EXPECT_FALSE(m->list[0]->visible);
    EXPECT_EQ(t.state().focus.back().first, false);
    EXPECT_EQ(m->get_selectedId(), std::optional<String>("2"));
    EXPECT_EQ(m->get_selectedLabel(), std::optional<String>("Hard"));
    EXPECT_EQ(m->header->text->text, "Hard");
    // The callback receives the entry's id "2" and not its label "Hard", and the event's data
    // below carries the same id.
    EXPECT_EQ(order, (std::vector<String>{"callback 2 closed", "events so far 0"}));
    const std::vector<FormEvent> clicks = t.state().named("click_dropdown");
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].sender, m.get());
    EXPECT_EQ(clicks[0].data.as<std::string>(), "2");
    ASSERT_TRUE(clicks[0].params);
    EXPECT_EQ((*clicks[0].params)[0].as<std::string>(), "difficulty");
    EXPECT_TRUE(t.state().named("click_button").empty()) << "entry buttons send nothing themselves";

    // Silent when it does not broadcast; a press outside the widget closes the list.
    m->broadcastToVxUI = false;
    t.click(104, 110);
    t.click(130, 125);
    EXPECT_EQ(m->get_selectedLabel(), std::optional<String>("Easy"));
    // The one event left is that of the earlier "Hard" pick. The list of events was not cleared in
    // between, so a second one would show up here.
    EXPECT_EQ(t.state().named("click_dropdown").size(), 1u);
    t.click(104, 110);
    ASSERT_TRUE(m->isOpen());
    t.click(600, 600);
    EXPECT_FALSE(m->isOpen());
}

// Automatic compares the lower edge with the game's height: at y 600 it is 600 + 20 + 100 = 720
// and the list still drops down, at 600.5 it is 720.5 and the list goes up. The fixed directions
// ignore the edges, so Down at 700 runs past the bottom and Up at 0 runs past the top.
TEST(GameDropDown, OpensDownUpOrByItselfNearTheBottom) {
    FormEngine t;
    // Five entries of 20 under a 20 px header: y + 120 may reach 720 and no further.
    const struct {
        Float y;
        std::optional<Direction> dir;  // none: the default
        bool up;
    } cases[] = {{700, std::nullopt, false},
                 {0, Direction::Up, true},
                 {600, Direction::Automatic, false},
                 {600.5, Direction::Automatic, true},
                 {700, Direction::Down, false}};
    for (const auto& c : cases) {
        Ref<VxUIDropDownMenuCustom> m = dropDown(10, c.y, numbered(5));
        if (c.dir) m->set_dropDirection(*c.dir);
        // No frame is stepped after this, so the positions checked below have to be right as soon
        // as the direction is set and the menu is added.
        t.state().add(m);
        SCOPED_TRACE(testing::Message() << "y " << c.y);
        EXPECT_EQ(m->dropsUp(), c.up);
        EXPECT_DOUBLE_EQ(m->getPanelHeight(), 100);
        if (c.up) {
            // For y 600.5 the 100 px panel starts at 500.5, and the first entry starts with it.
            EXPECT_DOUBLE_EQ(m->dropPanel->y + 100, c.y) << "the panel ends where the header begins";
            EXPECT_DOUBLE_EQ(m->list[0]->y, c.y - 100);
        } else {
            EXPECT_DOUBLE_EQ(m->dropPanel->y, c.y + 20);
            // The fifth entry sits below the header and four rows: y + 20 + 4 * 20.
            EXPECT_DOUBLE_EQ(m->list[4]->y, c.y + 100);
        }
    }
}

TEST(GameDropDown, TheWheelAndTheKeysScrollOneEntryPerFrameWithinTheEnds) {
    FormEngine t;
    Ref<VxUIDropDownMenuCustom> m = dropDown(100, 100, numbered(4));
    t.state().add(m);
    t.step();
    t.wheel(-1);  // closed: nothing scrolls
    t.step();
    EXPECT_EQ(m->currentScroll, 0);
    m->showList(true);

    // Entries scrolled past the top are parked at this y rather than hidden, so they keep their
    // visible flag.
    const Float far = -99999;
    const struct {
        const char* input;
        Int scroll;
    } steps[] = {
        {"wheel down", 1}, {"wheel down", 2}, {"Down", 3},     {"wheel down", 3}, {"Down", 3},
        {"Up", 2},         {"wheel up", 1},   {"wheel up", 0}, {"Up", 0},         {"wheel up and Down", 0}};
    // Each row starts from the scroll the row before it left, so the rows can't be reordered or
    // removed on their own. The repeated 3 and the repeated 0 are the two clamps: four entries
    // allow a scroll of 0 to 3.
    for (const auto& s : steps) {
        const String input = s.input;
        if (input == "wheel down") t.wheel(-1);
        if (input == "wheel up" || input == "wheel up and Down") t.wheel(1);
        // In the combined row the wheel turns up at scroll 0, where it can't move. Down in the
        // same frame must not add a step of its own, so the expected scroll stays 0 and not 1.
        if (input == "Down" || input == "wheel up and Down") t.key(SDL_SCANCODE_DOWN, true);
        if (input == "Up") t.key(SDL_SCANCODE_UP, true);
        t.step();
        // Both keys are let go after each row, so that a key pressed in this row is not still held
        // while a later one is measured.
        t.key(SDL_SCANCODE_DOWN, false);
        t.key(SDL_SCANCODE_UP, false);
        EXPECT_EQ(m->currentScroll, s.scroll) << s.input;
    }
    // Scrolled by three: the first three out of sight, the last one at the panel's top.
    m->currentScroll = 3;
    // currentScroll is assigned directly, so the rows have to be placed again by hand before they
    // are read.
    m->updateButtonPositions();
    EXPECT_EQ(rows(*m), (std::vector<Float>{far, far, far, 120}));
    EXPECT_DOUBLE_EQ(m->dropPanel->y, 120);

    // Closing and opening again shows the list from its first entry.
    m->showList(false);
    EXPECT_EQ(m->currentScroll, 0);
    EXPECT_EQ(rows(*m), (std::vector<Float>{120, 140, 160, 180}));
    // The scroll is spoiled while the list is closed, which shows that opening resets it too and
    // does not rely on the reset done by closing.
    m->currentScroll = 2;
    m->showList(true);
    EXPECT_EQ(m->currentScroll, 0);
    EXPECT_DOUBLE_EQ(m->list[0]->y, 120);

    // One entry, or scrolling switched off, never scrolls.
    Ref<VxUIDropDownMenuCustom> one = dropDown(400, 100, {"only"});
    t.state().add(one);
    one->showList(true);
    m->canScroll = false;
    // One wheel turn tries both open menus at once: the first has a single entry, the other has
    // four but may not scroll.
    t.wheel(-1);
    t.step();
    EXPECT_EQ(one->currentScroll, 0);
    EXPECT_EQ(m->currentScroll, 0);
}

TEST(GameDropDown, ALongListUpdatesTheEntriesInsideTheGameAreaAndWakesTheOthersAsTheyScrollIn) {
    FormEngine t;
    // 60 entries of 20 px from y 120 in a 720-px game: entries 0..29 lie inside it.
    std::vector<String> picked;
    Ref<VxUIDropDownMenuCustom> m =
        dropDown(100, 100, numbered(60), [&](const String& name) { picked.push_back(name); });
    t.state().add(m);
    t.step();
    // Collects the indexes of the entries that are active, in list order, to be compared with a
    // range.
    auto activeEntries = [&] {
        std::vector<Int> out;
        for (size_t i = 0; i < m->list.size(); ++i)
            if (m->list[i]->active) out.push_back(Int(i));
        return out;
    };
    // Both ends are included, so range(0, 29) holds 30 indexes.
    auto range = [](Int from, Int to) {
        std::vector<Int> out;
        for (Int i = from; i <= to; ++i) out.push_back(i);
        return out;
    };

    t.click(104, 110);
    ASSERT_TRUE(m->isOpen());
    for (const Ref<vexel::VxUIButton>& b : m->list) EXPECT_TRUE(b->visible);
    // Entry 29 covers 700 to 720 and is the last one inside; entry 30 would start at 720, just
    // outside. All 60 are visible, so it is the active flag that tells them apart.
    EXPECT_EQ(activeEntries(), range(0, 29));
    // The last entry on screen behaves as before: it lights up under the mouse and picks.
    t.moveMouse(130, 705);
    t.step();
    EXPECT_EQ(m->list[29]->get_status(), vexel::VxButton::HIGHLIGHT);
    t.click(130, 705);
    EXPECT_EQ(picked, (std::vector<String>{"29"}));
    EXPECT_FALSE(m->isOpen());
    EXPECT_TRUE(activeEntries().empty()) << "a closed list is hidden and inactive";

    // Ten steps down: entries 10..39 are shown from the panel's top, the parked ones and those
    // below the game area rest, and the one that came in at the bottom picks.
    t.click(104, 110);
    for (int i = 0; i < 10; ++i) {
        t.wheel(-1);
        t.step();
    }
    EXPECT_EQ(m->currentScroll, 10);
    // A further frame passes before the flags are read, so the check does not ask them to follow
    // the last scroll within the same frame.
    t.step();
    EXPECT_EQ(activeEntries(), range(10, 39));
    // Scrolled by ten, entry 39 stands 29 rows below the panel's top: 120 + 29 * 20 = 700. The
    // click at y 705 that picked entry 29 before now picks this one.
    EXPECT_DOUBLE_EQ(m->list[39]->y, 700);
    t.click(130, 705);
    EXPECT_EQ(picked, (std::vector<String>{"29", "39"}));

    // Back up: the scrolled-out entries come back as they reappear.
    t.click(104, 110);
    EXPECT_EQ(m->currentScroll, 0) << "opening shows the list from its first entry";
    t.step();
    EXPECT_EQ(activeEntries(), range(0, 29));
}

TEST(GameDropDown, SetDataReusesButtonsAddsHiddenOnesAndDestroysTheSurplusFromTheEnd) {
    FormEngine t;
    Ref<VxUIDropDownMenuCustom> m = dropDown(100, 100, numbered(4));
    t.state().add(m);
    m->showList(true);
    // The list is opened, drawn and closed once before anything is counted, so that first-time
    // drawing is over by then.
    t.step();
    m->showList(false);
    t.step();
    // These references keep the button objects alive, so the destroyed ones can still be examined
    // after the menu has dropped them.
    const std::vector<Ref<vexel::VxUIButton>> before = m->list;

    // As many entries: the same buttons, relabelled and renamed; opening again makes no bitmap.
    m->currentScroll = 1;
    m->setData(VxUIDropDownMenuCustom::makeStrIdLabelArray({"a", "b", "c", "d"}));
    EXPECT_EQ(m->list, before);
    EXPECT_EQ(m->currentScroll, 1) << "setData leaves the scroll alone";
    EXPECT_EQ(m->list[1]->name, "b");
    EXPECT_EQ(m->list[1]->get_label()->text, "b");
    // New data moves the selection to its first entry, and the header's text follows.
    EXPECT_EQ(m->get_selectedId(), std::optional<String>("a"));
    EXPECT_EQ(m->header->text->text, "a");
    // Taken after setData, so the count covers opening, stepping and closing but not the
    // relabelling itself.
    const uint64_t bitmaps = platform::BitmapData::get_createdCount();
    m->showList(true);
    t.step();
    m->showList(false);
    m->showList(true);
    t.step();
    EXPECT_EQ(platform::BitmapData::get_createdCount(), bitmaps);

    // Fewer: the last two destroyed and gone from the group.
    const Int members = m->get_length();
    m->setData(VxUIDropDownMenuCustom::makeStrIdLabelArray({"x", "y"}));
    ASSERT_EQ(m->list.size(), 2u);
    EXPECT_EQ(m->list[0], before[0]);
    EXPECT_EQ(m->get_length(), members - 2);
    EXPECT_FALSE(before[2]->exists);
    EXPECT_FALSE(before[3]->exists);
    EXPECT_FALSE(m->hasThis(before[3].get()));
    EXPECT_DOUBLE_EQ(m->dropPanel->get_height(), 40);

    // More: new buttons hidden (the list is closed) and in place.
    m->showList(false);
    m->setData(VxUIDropDownMenuCustom::makeStrIdLabelArray({"p", "q", "r"}));
    ASSERT_EQ(m->list.size(), 3u);
    EXPECT_FALSE(m->list[2]->visible);
    EXPECT_TRUE(m->hasThis(m->list[2].get()));
    EXPECT_DOUBLE_EQ(m->list[2]->y, 160);
    EXPECT_DOUBLE_EQ(m->dropPanel->get_height(), 60);
    t.click(104, 110);
    t.click(130, 165);
    EXPECT_EQ(m->get_selectedLabel(), std::optional<String>("r"));

    // An empty list keeps the selection; null keeps everything.
    m->setData(VxUIDropDownMenuCustom::Items{});
    // With no first entry to move to, the selection stays on "r" although its button is gone.
    EXPECT_TRUE(m->list.empty());
    EXPECT_EQ(m->get_selectedLabel(), std::optional<String>("r"));
    m->setData(std::nullopt);
    EXPECT_TRUE(m->list.empty());
}

TEST(GameDropDown, SelectionAndLookUps) {
    FormEngine t;
    // makeStrIdLabelArray leaves indexIds off by default, unlike the dropDown helper above, so
    // true is passed here to get numbers as ids.
    const VxUIDropDownMenuCustom::Items ids = VxUIDropDownMenuCustom::makeStrIdLabelArray({"a", "b"}, true);
    EXPECT_EQ(ids[0]->name, "0");
    EXPECT_EQ(ids[1]->name, "1");
    EXPECT_EQ(ids[1]->label, "b");
    EXPECT_EQ(VxUIDropDownMenuCustom::makeStrIdLabelArray({"a"})[0]->name, "a");

    Ref<VxUIDropDownMenuCustom> m = dropDown(0, 0, {"bf", "dad", "gf"}, nullptr, false);
    m->set_selectedId("gf");
    EXPECT_EQ(m->get_selectedLabel(), std::optional<String>("gf"));
    EXPECT_EQ(m->header->text->text, "gf");
    // An unknown id or label is ignored, and the selection stays on "gf".
    m->set_selectedId("nobody");
    m->set_selectedLabel("nobody");
    EXPECT_EQ(m->get_selectedId(), std::optional<String>("gf"));
    m->set_selectedLabel("dad");
    EXPECT_EQ(m->get_selectedId(), std::optional<String>("dad"));

    // Relabelling leaves the id alone, which is why getBtnById still finds the button under "bf"
    // below.
    m->changeLabelById("bf", "Boyfriend");
    m->changeLabelByIndex(2, "Girlfriend");
    // Valid indexes are 0 to 2. One past the end and a negative one are both ignored.
    m->changeLabelByIndex(3, "none");
    m->changeLabelByIndex(-1, "none");
    EXPECT_EQ(m->getBtnById("bf")->get_label()->text, "Boyfriend");
    EXPECT_EQ(m->getBtnByIndex(2)->get_label()->text, "Girlfriend");
    EXPECT_EQ(m->getBtnByIndex(3), nullptr);
    EXPECT_EQ(m->getBtnById("nobody"), nullptr);

    // An empty list selects nothing; buttons given in place of entries are sized to the header.
    Ref<VxUIDropDownMenuCustom> empty = dropDown(0, 0, {});
    EXPECT_FALSE(empty->get_selectedId());
    Ref<vexel::VxUIButton> given = vexel::VxUIButton::create(0, 0, String("given"));
    Ref<VxUIDropDownMenuCustom> buttons = platform::makeRef<VxUIDropDownMenuCustom>(
        0, 0, std::nullopt, nullptr, nullptr, nullptr, VxUIDropDownMenuCustom::Buttons{given, nullptr});
    // Two buttons were given, but the null one is skipped.
    ASSERT_EQ(buttons->list.size(), 1u);
    EXPECT_DOUBLE_EQ(given->width, 120);
    EXPECT_DOUBLE_EQ(given->height, 20);
    // The button is placed one pixel to the right of the menu's own x of 0.
    EXPECT_DOUBLE_EQ(given->x, 1);
}

TEST(GameDropDown, HidingTheWidgetKeepsTheListAsItWas) {
    FormEngine t;
    Ref<VxUIDropDownMenuCustom> m = dropDown(0, 0, numbered(3));
    t.state().add(m);
    m->showList(true);
    // Hiding the menu hides the header but leaves the open state and the entries' own visible
    // flags as they are.
    m->set_visible(false);
    EXPECT_FALSE(m->header->visible);
    EXPECT_TRUE(m->isOpen());
    EXPECT_TRUE(m->list[1]->visible);
    // The list can be closed while the menu is hidden; showing the menu again brings back the
    // header without reopening the list.
    m->showList(false);
    m->set_visible(true);
    EXPECT_TRUE(m->header->visible);
    EXPECT_FALSE(m->isOpen());
    EXPECT_FALSE(m->list[1]->visible);

    m->destroy();
    EXPECT_TRUE(m->list.empty());
    EXPECT_EQ(m->dropPanel, nullptr);
}

}  // namespace
