#include "platform/core/Dynamic.h"
#include "source/options/KeyBindMenu.h"

#include <memory>
#include <sstream>

#include "platform/app/GameInput.h"
#include "source/controls/KeyBinds.h"
#include "support/VirtualPad.h"
#include "tests/source/options/LegacyOptionsFixture.h"
#include "vexel/input/gamepad/VxGamepadManager.h"
#include "vexel/util/VxPropertyRegistry.h"

using namespace game;
using platform::Dynamic;
using Lines = std::vector<std::string>;

namespace {

class KeyBindMenuTest : public LegacyOptionsFixture {
protected:
    std::unique_ptr<VirtualPad> pad;

    void SetUp() override {
        LegacyOptionsFixture::SetUp();
        KeyBinds::gamepad = false;
    }
    void TearDown() override {
        KeyBinds::gamepad = false;
        if (pad) {
            pad->detach();
            VirtualPad::pump();
            pad.reset();
        }
        LegacyOptionsFixture::TearDown();
    }

    // The list, its "Gameplay" category, then its first row, "Key Bindings".
    KeyBindMenu* openMenu() {
        if (!list) openList();
        if (!list->isCat) tap(SDL_SCANCODE_RETURN);
        tap(SDL_SCANCODE_RETURN);
        return menu();
    }
    KeyBindMenu* menu() const { return dynamic_cast<KeyBindMenu*>(list->subState.get()); }
    // Leaves and waits for the fade-out to close the sub-state.
    void leave() {
        tap(SDL_SCANCODE_ESCAPE);
        ASSERT_TRUE(until([&] { return !menu(); }, 200));
    }

    // The listed lines, without the two empty ones above them.
    Lines lines() const {
        Lines out;
        std::istringstream in(menu()->keyTextDisplay->text);
        for (std::string l; std::getline(in, l);)
            if (!l.empty()) out.push_back(l);
        return out;
    }
    static std::string stored(const char* field) {
        if (!saved::has(field)) return "<missing>";
        return saved::getString(field).value_or(saved::text(field));
    }
    // Captures on slot `slot`: the cursor goes there, Enter, then the key.
    void capture(int slot, SDL_Scancode k) {
        while (menu()->curSelected != slot) tap(SDL_SCANCODE_DOWN);
        tap(SDL_SCANCODE_RETURN);
        ASSERT_EQ(menu()->state, "waiting");
        tap(k);
    }
    // The record as a fresh start reads it back from its file.
    static Dynamic reread() {
        platform::SharedObject::setSaveRoot(platform::SharedObject::get_saveRoot());
        return platform::SharedObject::getLocal("zorble", "tessmorrow")->data();
    }

    // [SECTION] Pads
    bool plug() {
        std::string why;
        if (!VirtualPad::available(&why)) return false;
        pad = std::make_unique<VirtualPad>();
        VirtualPad::pump();
        frames(1);
        return pad->attached() && vexel::VxG::gamepads->lastActive;
    }
    void button(int b) {
        pad->setButton(b, true);
        VirtualPad::pump();
        frames(1);
        pad->setButton(b, false);
        VirtualPad::pump();
        frames(1);
    }
    void trigger(int axis) {
        pad->setAxis(axis, 32767);
        VirtualPad::pump();
        frames(1);
        pad->setAxis(axis, 0);
        VirtualPad::pump();
        frames(1);
    }
};

// Engines started by these tests read SDL's game controllers.
class KeyBindMenuPadTest : public KeyBindMenuTest {
protected:
    void SetUp() override {
        KeyBindMenuTest::SetUp();
        vexel::VxGamepadManager::set_gameInput(
            platform::makeRef<platform::GameInput>(platform::GameInput::Backend::SDL));
    }
};

#define NEED_PAD()                                                   \
    do {                                                             \
        openList();                                                  \
        if (!plug()) GTEST_SKIP() << "no SDL game controllers here"; \
    } while (0)

TEST_F(KeyBindMenuTest, OpensOverTheListAndHoldsItsInputUntilLeft) {
    ASSERT_TRUE(openMenu());
    EXPECT_FALSE(list->acceptInput);
    EXPECT_EQ(lines(), (Lines{"> LEFT: A / LEFT ARROW", "  DOWN: S / DOWN ARROW", "  UP: W / UP ARROW",
                              "  RIGHT: D / RIGHT ARROW", "  REGEN. POTION: E / REGEN. POTION ARROW",
                              "  FULLSCREEN: F11 / FULLSCREEN ARROW"}));
    EXPECT_EQ(
        menu()->infoText->text,
        "Current Mode: KEYBOARD. Press TAB to switch\n(Escape to save and leave, Backspace to reset the "
        "keyboard keys. )");
    seconds(1.5);
    EXPECT_DOUBLE_EQ(menu()->blackBox->alpha, 0.7);
    EXPECT_DOUBLE_EQ(menu()->infoText->alpha, 1);

    // The list below neither moves nor writes.
    const Int writes = list->get_writes();
    hold(SDL_SCANCODE_RIGHT, 5);
    EXPECT_EQ(saved::getFloat("offset"), 0.0);
    EXPECT_EQ(list->get_writes(), writes);

    leave();
    EXPECT_TRUE(list->acceptInput);
    hold(SDL_SCANCODE_RIGHT, 5);
    EXPECT_NEAR(saved::getFloat("offset").value_or(-999), 0.5, 1e-9);
}

TEST_F(KeyBindMenuTest, TheCursorWrapsThroughTheUnlistedKillSlot) {
    openMenu();
    tap(SDL_SCANCODE_UP);
    EXPECT_EQ(menu()->curSelected, 6);
    for (const std::string& l : lines()) EXPECT_EQ(l.rfind("> ", 0), std::string::npos) << l;
    tap(SDL_SCANCODE_UP);
    EXPECT_EQ(menu()->curSelected, 5);
    EXPECT_EQ(lines()[5], "> FULLSCREEN: F11 / FULLSCREEN ARROW");
    tap(SDL_SCANCODE_DOWN);
    tap(SDL_SCANCODE_DOWN);
    EXPECT_EQ(menu()->curSelected, 0);
}

TEST_F(KeyBindMenuTest, KeyboardCaptures) {
    struct Case {
        const char* name;
        int slot;
        SDL_Scancode key;
        // Slot names afterwards, from slot 0; the save holds the same.
        std::vector<std::optional<std::string>> after;
        const char* sound;
    };
    using N = std::optional<std::string>;
    const N none;
    const Case cases[] = {
        {"a free key is bound", 0, SDL_SCANCODE_K, {N("K"), N("S"), N("W"), N("D")}, "scrollMenu"},
        {"a held key moves", 0, SDL_SCANCODE_S, {N("S"), none, N("W"), N("D")}, "scrollMenu"},
        {"a keypad key empties the slot", 2, SDL_SCANCODE_KP_PLUS, {N("A"), N("S"), none, N("D")}, nullptr},
        {"Enter binds the default", 0, SDL_SCANCODE_RETURN, {N("A"), N("S"), N("W"), N("D")}, "scrollMenu"},
        // Refused names keep the slot as it was; a later capture still binds.
        {"Backspace is refused", 1, SDL_SCANCODE_BACKSPACE, {N("A"), N("S"), N("W"), N("D")}, nullptr},
        {"Tab is refused", 3, SDL_SCANCODE_TAB, {N("A"), N("S"), N("W"), N("D")}, nullptr},
        {"Escape cancels", 0, SDL_SCANCODE_ESCAPE, {N("A"), N("S"), N("W"), N("D")}, "confirmMenu"},
    };
    const char* fields[] = {"leftBind", "downBind", "upBind", "rightBind"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyBinds::resetBinds();
        if (c.key == SDL_SCANCODE_RETURN) SaveValue::set("leftBind", Dynamic("K"));
        openMenu();
        ASSERT_TRUE(menu());
        capture(c.slot, c.key);
        ASSERT_TRUE(menu()) << "a capture never leaves";
        EXPECT_EQ(menu()->state, "select");
        for (size_t i = 0; i < c.after.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(menu()->keys[i], c.after[i]);
            // A refused name, a cancel and a keypad key change nothing on the lanes' save
            // (an emptied lane is put back by the bindings' repair).
            if (c.after[i]) {
                EXPECT_EQ(stored(fields[i]), *c.after[i]);
            }
        }
        if (c.sound) {
            EXPECT_GE(playing("assets/sounds/" + std::string(c.sound) + ".ogg"), 1u);
        }
        EXPECT_EQ(savedText().find("\"?\""), std::string::npos);
        leave();
    }
    // The emptied slot shows as null.
    KeyBinds::resetBinds();
    openMenu();
    capture(0, SDL_SCANCODE_S);
    EXPECT_EQ(lines()[1], "  DOWN: null / DOWN ARROW");
}

// Each slot reads and writes its own fields: a save right after opening changes nothing,
// a reset touches only the listed slots' keyboard names, and the kill slot is its own.
TEST_F(KeyBindMenuTest, SlotsRoundTripThroughTheSaveFile) {
    const std::pair<const char*, const char*> custom[] = {
        {"regenPotionBind", "Q"},  {"actionKeyBind", "SPACE"}, {"fullScreenBind", "F9"}, {"killBind", "K"},
        {"gregenPotionBind", "X"}, {"gfullScreenBind", "Y"},   {"screenShotBind", "F2"},
    };
    openList();
    for (const auto& [field, name] : custom) SaveValue::set(field, Dynamic(name));
    openMenu();
    EXPECT_EQ(lines()[4], "  REGEN. POTION: Q / REGEN. POTION ARROW");
    EXPECT_EQ(lines()[5], "  FULLSCREEN: F9 / FULLSCREEN ARROW");
    leave();
    Dynamic disk = reread();
    for (const auto& [field, name] : custom) EXPECT_EQ(disk.value(field, ""), name) << field;

    vexel::VxG::save->bind("zorble", "tessmorrow");
    openMenu();
    tap(SDL_SCANCODE_BACKSPACE);
    ASSERT_TRUE(until([&] { return !menu(); }, 200));
    disk = reread();
    EXPECT_EQ(disk.value("regenPotionBind", ""), "E");
    EXPECT_EQ(disk.value("fullScreenBind", ""), "F11");
    EXPECT_EQ(disk.value("actionKeyBind", ""), "SPACE");
    EXPECT_EQ(disk.value("killBind", ""), "K");
    EXPECT_EQ(disk.value("gregenPotionBind", ""), "X");

    vexel::VxG::save->bind("zorble", "tessmorrow");
    openMenu();
    tap(SDL_SCANCODE_UP);
    capture(6, SDL_SCANCODE_J);
    EXPECT_EQ(reread().value("killBind", ""), "J");
}

TEST_F(KeyBindMenuTest, TabSwitchesTheModeTheHelpAndTheListAndTheModeStays) {
    openMenu();
    tap(SDL_SCANCODE_TAB);
    EXPECT_TRUE(KeyBinds::gamepad);
    EXPECT_EQ(menu()->infoText->text,
              "Current Mode: GAMEPAD. Press TAB to switch\n(LEFT Trigger to save and leave, RIGHT Trigger to "
              "reset the keyboard keys. START To change a keybind)");
    EXPECT_EQ(lines()[0], "> LEFT: DPAD_LEFT");
    EXPECT_EQ(lines()[4], "  REGEN. POTION: A");
    EXPECT_EQ(lines()[5], "  FULLSCREEN: B");

    // Without a pad the capture takes a keyboard key; the pad slot keeps its name.
    capture(0, SDL_SCANCODE_K);
    EXPECT_EQ(menu()->keys[0], "K");
    EXPECT_EQ(menu()->gpKeys[0], "DPAD_LEFT");
    EXPECT_EQ(stored("gpleftBind"), "DPAD_LEFT");
    EXPECT_EQ(savedText().find("\"?\""), std::string::npos);

    leave();
    openMenu();
    EXPECT_TRUE(KeyBinds::gamepad);
    EXPECT_EQ(lines()[0], "> LEFT: DPAD_LEFT");
}

TEST_F(KeyBindMenuPadTest, ThePadMovesCapturesAndLeaves) {
    NEED_PAD();
    openMenu();
    tap(SDL_SCANCODE_TAB);
    // START does nothing in the first ten updates, so the press that led here cannot capture.
    button(SDL_CONTROLLER_BUTTON_START);
    EXPECT_EQ(menu()->state, "select");
    button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(menu()->curSelected, 1);
    EXPECT_EQ(lines()[1], "> DOWN: DPAD_DOWN");
    frames(10);

    button(SDL_CONTROLLER_BUTTON_START);
    ASSERT_EQ(menu()->state, "waiting");
    EXPECT_EQ(menu()->gpKeys[1], "?");
    button(SDL_CONTROLLER_BUTTON_Y);
    EXPECT_EQ(menu()->state, "select");
    EXPECT_EQ(menu()->gpKeys[1], "Y");
    EXPECT_EQ(menu()->keys[1], "S") << "the keyboard name is not the capture's";
    EXPECT_EQ(reread().value("gpdownBind", ""), "Y");
    EXPECT_EQ(reread().value("downBind", ""), "S");
    vexel::VxG::save->bind("zorble", "tessmorrow");

    // Escape on the keyboard cancels: both names come back and nothing is stored.
    button(SDL_CONTROLLER_BUTTON_START);
    tap(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(menu()->gpKeys[1], "Y");
    EXPECT_EQ(menu()->keys[1], "S");
    // START binds the slot's own pad default, once.
    button(SDL_CONTROLLER_BUTTON_START);
    button(SDL_CONTROLLER_BUTTON_START);
    EXPECT_EQ(menu()->gpKeys[1], "DPAD_DOWN");
    // A trigger is refused: the slot keeps its name.
    button(SDL_CONTROLLER_BUTTON_START);
    trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    EXPECT_EQ(menu()->gpKeys[1], "DPAD_DOWN");
    EXPECT_EQ(menu()->state, "select");
    EXPECT_EQ(savedText().find("\"?\""), std::string::npos);

    // A button held by another slot moves.
    button(SDL_CONTROLLER_BUTTON_START);
    button(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    EXPECT_EQ(menu()->gpKeys[1], "DPAD_LEFT");
    EXPECT_EQ(menu()->gpKeys[0], std::nullopt);

    // The left trigger saves and leaves.
    trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    EXPECT_EQ(menu()->state, "exiting");
    EXPECT_TRUE(list->acceptInput);
    ASSERT_TRUE(until([&] { return !menu(); }, 200));
}

TEST_F(KeyBindMenuPadTest, TheRightTriggerPutsTheKeyboardDefaultsBack) {
    NEED_PAD();
    SaveValue::set("leftBind", Dynamic("K"));
    SaveValue::set("gpleftBind", Dynamic("X"));
    openMenu();
    frames(12);
    trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    EXPECT_EQ(menu()->state, "exiting");
    EXPECT_EQ(stored("leftBind"), "A");
    EXPECT_EQ(stored("gpleftBind"), "X");
}

}  // namespace
