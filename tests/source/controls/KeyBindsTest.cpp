/*
 * Checks how key names in the save turn into control bindings: loading a keyboard scheme repairs
 * the save, traces the result and binds the named keys beside fixed ones such as the arrows. Tests
 * build a ControlsTestEngine first, because the save, the collected traces and the simulated key
 * presses come from it. Names have to be stored before a Controls is constructed or handed a
 * scheme again, since that is when they are read. The later tests cover restoring the defaults,
 * running with a destroyed save, and the lane table that ClientPrefs derives from the same names.
 */
#include "platform/core/Dynamic.h"
#include "source/controls/KeyBinds.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "source/controls/ClientPrefs.h"
#include "source/controls/Controls.h"
#include "source/controls/ControlsTestEngine.h"
#include "source/controls/PlayerSettings.h"
#include "vexel/input/gamepad/VxGamepadInputID.h"
#include "vexel/input/keyboard/VxKey.h"

using namespace game;
using game::test::ControlsTestEngine;
using ID = vexel::VxGamepadInputID;
using K = vexel::VxKey;
using Codes = std::vector<Int>;
using Lines = std::vector<std::string>;

namespace {

// A file that cannot be opened yields an empty string, so a search in the result fails its
// expectation instead of throwing.
std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// The order matters: fillDefaults pairs these names with its values by index. killBind and
// chatBind are left out because the repair does not write them.
const char* const SAVED_NAMES[] = {"upBind",          "downBind",       "leftBind",       "rightBind",
                                   "regenPotionBind", "screenShotBind", "fullScreenBind", "actionKeyBind",
                                   "gpupBind",        "gpdownBind",     "gpleftBind",     "gprightBind"};

// Every name the repair would write, at its default.
void fillDefaults(platform::Dynamic& save) {
    // Starting from a fresh object drops what an earlier case stored. A leftover killBind would
    // otherwise survive, as none of the defaults below overwrites it.
    save = platform::Dynamic::object();
    const char* const values[] = {"W",   "S",     "A",       "D",         "E",         "F2",
                                  "F11", "SPACE", "DPAD_UP", "DPAD_DOWN", "DPAD_LEFT", "DPAD_RIGHT"};
    // Index 8, for example, joins gpupBind to DPAD_UP, so both lists must change together.
    for (size_t i = 0; i < std::size(values); ++i) save[SAVED_NAMES[i]] = values[i];
}

}  // namespace

TEST(KeyBinds, EmptySaveIsRepairedInOrderAndFlushedAtTheEnd) {
    ControlsTestEngine t;
    const std::string file = ControlsTestEngine::saveFile();
    // A file left from an earlier run would make the very first entry of writtenAt true and hide
    // when the flush happens.
    ASSERT_FALSE(exists(file));
    // What the disk holds as each line is traced: nothing until the last line, then every name.
    std::vector<bool> writtenAt;
    std::string finalText;
    // Installing a null sink hands back the current one, the engine's collector. The new sink
    // forwards to it, otherwise t.traces would stay empty.
    platform::TraceSink collect = platform::setTraceSink(nullptr);
    platform::setTraceSink([&](const platform::TraceLine& line) {
        collect(line);
        // Sampling the disk while the line is being traced is what reveals the order of flush and
        // trace; a look after init would only show the end state.
        writtenAt.push_back(exists(file));
        if (writtenAt.back()) finalText = fileText(file);
    });

    PlayerSettings::init();
    // Eight of the twelve repaired names are announced. The potion, screenshot, full screen and
    // action keys are filled in without a line. The closing line joins the key names in the order
    // left, down, up, right.
    EXPECT_EQ(t.traces, (Lines{"No UP", "No DOWN", "No LEFT", "No RIGHT", "No GUP", "No GDOWN", "No GLEFT",
                               "No GRIGHT", "A-S-W-D"}));
    // There is one flag per traced line: the eight repair lines come before the file exists, and
    // the scheme line comes after it was written.
    EXPECT_EQ(writtenAt, (std::vector<bool>{false, false, false, false, false, false, false, false, true}));
    // The quotes are part of the search, so upBind cannot be satisfied by the tail of gpupBind.
    for (const char* key : SAVED_NAMES)
        EXPECT_NE(finalText.find(std::string("\"") + key + "\""), std::string::npos) << key;

    const struct {
        const char* key;
        const char* value;
    } stored[] = {{"upBind", "W"},
                  {"downBind", "S"},
                  {"leftBind", "A"},
                  {"rightBind", "D"},
                  {"regenPotionBind", "E"},
                  {"screenShotBind", "F2"},
                  {"fullScreenBind", "F11"},
                  {"actionKeyBind", "SPACE"},
                  {"gpupBind", "DPAD_UP"},
                  {"gpdownBind", "DPAD_DOWN"},
                  {"gpleftBind", "DPAD_LEFT"},
                  {"gprightBind", "DPAD_RIGHT"}};
    for (const auto& s : stored) EXPECT_EQ(t.save()[s.key], s.value) << s.key;
    // The kill and chat keys are not repaired.
    EXPECT_FALSE(t.save().contains("killBind"));
    EXPECT_FALSE(t.save().contains("chatBind"));

    // A second load finds nothing to repair.
    t.traces.clear();
    // Setting a scheme reads the names again. With all of them in place, just the closing line is
    // traced.
    PlayerSettings::get_player1()->setKeyboardScheme(KeyboardScheme::Duo(true));
    EXPECT_EQ(t.traces, Lines{"A-S-W-D"});
}

TEST(KeyBinds, SavedNamesBindWhatTheyName) {
    ControlsTestEngine t;
    struct Case {
        const char* what;
        const char* key;
        platform::Dynamic value;
        platform::Dynamic stored;  // after the repair
        Control control;
        Codes keys;
        const char* trace;  // a repair line, or null
    };
    // One character over the limit. Being made of W, it also differs from the A default of the
    // left lane, so a name that was merely cut short would fail the row.
    const std::string tooLong(KeyBinds::MAX_NAME_LENGTH + 1, 'W');
    // Text that names no key stays in the save and just adds no key, while a non-text, null or
    // overlong value is replaced and traced. A numpad name in capitals is replaced by the lane's
    // default without a trace, yet the lower case spelling is kept and bound. killBind is outside
    // the repair: the number 82 stays stored and binds nothing.
    const Case cases[] = {
        {"upper case", "upBind", "I", "I", Control::UP, {K::I, K::UP}, nullptr},
        {"lower case", "upBind", "w", "w", Control::UP, {K::W, K::UP}, nullptr},
        {"numpad name", "upBind", "NUMPADEIGHT", "W", Control::UP, {K::W, K::UP}, nullptr},
        {"numpad name, lower case",
         "upBind",
         "numpadeight",
         "numpadeight",
         Control::UP,
         {K::NUMPADEIGHT, K::UP},
         nullptr},
        {"numpad name on another lane",
         "rightBind",
         "NUMPADSIX",
         "D",
         Control::RIGHT,
         {K::D, K::RIGHT},
         nullptr},
        {"the lane's own arrow", "leftBind", "LEFT", "LEFT", Control::LEFT, {K::LEFT, K::LEFT}, nullptr},
        {"unknown name", "upBind", "NOTAKEY", "NOTAKEY", Control::UP, {K::UP}, nullptr},
        {"empty name", "downBind", "", "", Control::DOWN, {K::DOWN}, nullptr},
        {"not text", "upBind", 87, "W", Control::UP, {K::W, K::UP}, "No UP"},
        {"null", "downBind", nullptr, "S", Control::DOWN, {K::S, K::DOWN}, "No DOWN"},
        {"too long", "leftBind", tooLong, "A", Control::LEFT, {K::A, K::LEFT}, "No LEFT"},
        {"kill key", "killBind", "r", "r", Control::RESET, {K::R}, nullptr},
        {"unknown kill key", "killBind", "NOTAKEY", "NOTAKEY", Control::RESET, {}, nullptr},
        {"kill key not text", "killBind", 82, 82, Control::RESET, {}, nullptr},
    };
    for (const Case& k : cases) {
        fillDefaults(t.save());
        // The override goes in after the defaults and before the constructor, which does the
        // repair and the binding.
        t.save()[k.key] = k.value;
        t.traces.clear();
        Controls c("p", KeyboardScheme::Solo());
        EXPECT_EQ(t.save()[k.key], k.stored) << k.what;
        EXPECT_EQ(c.getInputsFor(k.control, Device::Keys()), k.keys) << k.what;
        // The next line steps back one from the end, which needs at least one trace.
        ASSERT_FALSE(t.traces.empty());
        // The last trace is the scheme's own line, so what precedes it is exactly the repair
        // output for the single name under test.
        EXPECT_EQ(Lines(t.traces.begin(), t.traces.end() - 1), k.trace ? Lines{k.trace} : Lines{}) << k.what;
    }

    struct PadCase {
        platform::Dynamic value;
        Codes buttons;
    };
    // Button names match in either case. An unknown name leaves UP without a button, while a value
    // that is not text falls back to DPAD_UP.
    const PadCase pads[] = {{"dpad_left", {ID::DPAD_LEFT}},
                            {"X", {ID::X}},
                            {"NOTABUTTON", {}},
                            {platform::Dynamic::array(), {ID::DPAD_UP}}};
    for (const PadCase& k : pads) {
        fillDefaults(t.save());
        t.save()["gpupBind"] = k.value;
        Controls c("p", KeyboardScheme::Solo());
        EXPECT_EQ(c.getInputsFor(Control::UP, Device::Gamepad(0)), k.buttons) << k.value.dump();
        // Pad 0 is listed once, even in the row where the up name bound no button.
        EXPECT_EQ(c.get_gamepadsAdded(), Codes{0});
    }
}

TEST(KeyBinds, SavedNamesAreNeverFormats) {
    ControlsTestEngine t;
    // The two names hold printf and brace placeholders. Passed on as a format they would be
    // altered, for instance %% would shrink to %, so the trace has to show them character for
    // character. W and D are the repaired defaults of the lanes left unset.
    t.save()["leftBind"] = "%s%n%x{}";
    t.save()["downBind"] = "%%";
    Controls c("p", KeyboardScheme::Solo());
    EXPECT_EQ(t.traces.back(), "%s%n%x{}-%%-W-D");
    // The text names no key, so the arrow is all that remains.
    EXPECT_EQ(c.getInputsFor(Control::LEFT, Device::Keys()), Codes{K::LEFT});
}

TEST(KeyBinds, RebindingMovesTheControl) {
    ControlsTestEngine t;
    PlayerSettings::init();
    Controls& c = *PlayerSettings::get_player1()->controls;
    // Player 1 already holds W from init. The new names take effect through the setKeyboardScheme
    // call below, which reads the save again.
    t.save()["upBind"] = "I";
    t.save()["killBind"] = "K";
    c.setKeyboardScheme(KeyboardScheme::Solo());
    struct Case {
        SDL_Scancode key;
        bool up, reset;
    };
    const Case cases[] = {{SDL_SCANCODE_I, true, false},
                          {SDL_SCANCODE_W, false, false},
                          {SDL_SCANCODE_UP, true, false},
                          {SDL_SCANCODE_K, false, true}};
    for (const Case& k : cases) {
        t.key(k.key, true);
        t.step();
        EXPECT_EQ(c.get_UP(), k.up) << SDL_GetScancodeName(k.key);
        EXPECT_EQ(c.get_UP_P(), k.up) << SDL_GetScancodeName(k.key);
        EXPECT_EQ(c.get_RESET(), k.reset) << SDL_GetScancodeName(k.key);
        t.key(k.key, false);
        // The first step after the release carries the just-released state; the second clears it,
        // so the next case starts with idle controls.
        t.step(2);
    }

    // A binding replaced in place answers at once, and the old key no longer does.
    c.replaceBinding(Control::UP, Device::Keys(), K::O, K::I);
    for (auto [key, up] : {std::pair{SDL_SCANCODE_O, true}, std::pair{SDL_SCANCODE_I, false}}) {
        t.key(key, true);
        t.step();
        EXPECT_EQ(c.get_UP(), up) << SDL_GetScancodeName(key);
        t.key(key, false);
        t.step(2);
    }
}

TEST(KeyBinds, ResetBindsWritesTheDefaultsAndReloads) {
    ControlsTestEngine t;
    // NOTAKEY is text, so the repair keeps it. That leaves UP with its arrow alone and RESET with
    // no key, a state clearly different from the defaults expected later.
    for (const char* key : SAVED_NAMES) t.save()[key] = "NOTAKEY";
    t.save()["killBind"] = "NOTAKEY";
    PlayerSettings::init();
    Controls& c = *PlayerSettings::get_player1()->controls;
    EXPECT_EQ(c.getInputsFor(Control::UP, Device::Keys()), Codes{K::UP});
    EXPECT_TRUE(c.getInputsFor(Control::RESET, Device::Keys()).empty());

    // Besides writing the save, this rebinds player 1 in place: the reference c taken earlier
    // shows the new keys without being fetched again.
    KeyBinds::resetBinds();
    const struct {
        const char* key;
        const char* value;
    } defaults[] = {{"upBind", "W"},
                    {"downBind", "S"},
                    {"leftBind", "A"},
                    {"rightBind", "D"},
                    {"regenPotionBind", "E"},
                    {"actionKeyBind", "SPACE"},
                    {"screenShotBind", "F2"},
                    {"fullScreenBind", "F11"},
                    {"chatBind", "T"},
                    {"killBind", "R"},
                    {"gpupBind", "DPAD_UP"},
                    {"gpdownBind", "DPAD_DOWN"},
                    {"gpleftBind", "DPAD_LEFT"},
                    {"gprightBind", "DPAD_RIGHT"}};
    for (const auto& d : defaults) EXPECT_EQ(t.save()[d.key], d.value) << d.key;
    EXPECT_EQ(c.getInputsFor(Control::UP, Device::Keys()), (Codes{K::W, K::UP}));
    EXPECT_EQ(c.getInputsFor(Control::RESET, Device::Keys()), Codes{K::R});
    EXPECT_EQ(c.getInputsFor(Control::UP, Device::Gamepad(0)), Codes{ID::DPAD_UP});
    // killBind is not among the repaired names, so finding it on disk shows that resetBinds
    // flushed its own values.
    EXPECT_NE(fileText(ControlsTestEngine::saveFile()).find("\"killBind\""), std::string::npos);

    t.key(SDL_SCANCODE_R, true);
    t.step();
    EXPECT_TRUE(c.get_RESET());
}

TEST(KeyBinds, ResetBindsWithoutAPlayerStillStoresTheNames) {
    ControlsTestEngine t;
    KeyBinds::resetBinds();
    std::string order;
    // The save starts empty here, so walking its items gives the order in which the names were
    // stored.
    for (const auto& [key, value] : t.save().items()) order += key + "=" + value.get<std::string>() + ",";
    EXPECT_EQ(order,
              "upBind=W,downBind=S,leftBind=A,rightBind=D,regenPotionBind=E,actionKeyBind=SPACE,"
              "screenShotBind=F2,fullScreenBind=F11,chatBind=T,killBind=R,gpupBind=DPAD_UP,"
              "gpdownBind=DPAD_DOWN,gpleftBind=DPAD_LEFT,gprightBind=DPAD_RIGHT,");
    // Without a player there is nothing to rebind. The names are still stored and flushed, and
    // this single line reports the skipped reload.
    EXPECT_EQ(t.traces, Lines{"no player 1 to reload; the default names are only stored"});
    EXPECT_NE(fileText(ControlsTestEngine::saveFile()).find("\"gprightBind\""), std::string::npos);
}

TEST(KeyBinds, UnboundSaveBindsTheFixedKeys) {
    ControlsTestEngine t;
    // From here on there is no bound save to read names from or to repair, so the controls fall
    // back on keys that do not depend on it.
    vexel::VxG::save->destroy();
    Controls c("p", KeyboardScheme::Solo());
    EXPECT_EQ(t.traces.front(), "the save is not bound; the key names cannot be repaired");
    EXPECT_EQ(c.getInputsFor(Control::UP, Device::Keys()), Codes{K::UP});
    EXPECT_EQ(c.getInputsFor(Control::ACCEPT, Device::Keys()), (Codes{K::Z, K::ENTER}));
    KeyBinds::resetBinds();
    ClientPrefs::loadPrefs();
    // In the lane table a missing key is held as NONE in the first slot, so the arrow stays in
    // second place.
    EXPECT_EQ(ClientPrefs::keyBinds["up"], (Codes{K::NONE, K::UP}));
}

TEST(ClientPrefs, LaneKeysFollowTheSaveUnrepaired) {
    ControlsTestEngine t;
    t.save()["leftBind"] = "LEFT";
    t.save()["downBind"] = "numpadtwo";
    t.save()["upBind"] = "NOTAKEY";
    // loadPrefs reads the names as they are: the absent rightBind is neither written nor traced,
    // and both it and the unknown upBind become NONE.
    ClientPrefs::loadPrefs();
    EXPECT_FALSE(t.save().contains("rightBind"));
    EXPECT_TRUE(t.traces.empty());
    std::vector<std::string> lanes;
    // Iteration has to give the lanes in this fixed order, not sorted by name.
    for (const auto& [lane, keys] : ClientPrefs::keyBinds) lanes.push_back(lane);
    EXPECT_EQ(lanes, (std::vector<std::string>{"left", "down", "up", "right"}));
    EXPECT_EQ(ClientPrefs::keyBinds["left"], (Codes{K::LEFT, K::LEFT}));
    EXPECT_EQ(ClientPrefs::keyBinds["down"], (Codes{K::NUMPADTWO, K::DOWN}));
    EXPECT_EQ(ClientPrefs::keyBinds["up"], (Codes{K::NONE, K::UP}));
    EXPECT_EQ(ClientPrefs::keyBinds["right"], (Codes{K::NONE, K::RIGHT}));
    // The play screen's lists: without the missing keys, duplicates kept.
    EXPECT_EQ(ClientPrefs::copyKey(ClientPrefs::keyBinds["left"]), (Codes{K::LEFT, K::LEFT}));
    EXPECT_EQ(ClientPrefs::copyKey(ClientPrefs::keyBinds["up"]), Codes{K::UP});
    EXPECT_EQ(ClientPrefs::copyKey({K::NONE, K::Q, K::NONE, K::Q}), (Codes{K::Q, K::Q}));
    EXPECT_EQ(ClientPrefs::keyBinds.find("middle"), nullptr);

    // Once the controls have repaired the save, the lanes are what the player's controls read.
    PlayerSettings::init();
    ClientPrefs::loadPrefs();
    Controls& c = *PlayerSettings::get_player1()->controls;
    const struct {
        const char* lane;
        Control control;
    } lanesOf[] = {
        {"left", Control::LEFT}, {"down", Control::DOWN}, {"up", Control::UP}, {"right", Control::RIGHT}};
    // copyKey drops the NONE entries before the comparison. upBind is still NOTAKEY, since text is
    // not repaired, so its table entry of NONE and UP must shrink to UP to match the controls.
    for (const auto& l : lanesOf)
        EXPECT_EQ(ClientPrefs::copyKey(ClientPrefs::keyBinds[l.lane]),
                  c.getInputsFor(l.control, Device::Keys()))
            << l.lane;
    EXPECT_EQ(ClientPrefs::keyBinds["right"], (Codes{K::D, K::RIGHT}));
}
