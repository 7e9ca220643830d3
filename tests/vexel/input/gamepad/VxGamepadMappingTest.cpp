/*
 * Checks the gamepad mappings, which translate between the engine's input ids and the raw numbers
 * a device reports, in both directions. The broad tests build a list of layouts and walk the whole
 * id range over each one. The narrower tests pin literal raw numbers, labels and stick objects of
 * single models. A raw id of -1 stands for a control the layout lacks, while an unknown raw number
 * turns back into NONE. The Wii tests also change the attachment on a live mapping, which swaps
 * its buttons, sticks and labels.
 */
#include <SDL2/SDL_events.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/app/GameInput.h"
#include "vexel/input/gamepad/VxGamepadInputID.h"
#include "vexel/input/gamepad/id/MayflashWiiRemoteID.h"
#include "vexel/input/gamepad/id/XInputID.h"
#include "vexel/input/gamepad/mappings/LogitechMapping.h"
#include "vexel/input/gamepad/mappings/MFiMapping.h"
#include "vexel/input/gamepad/mappings/MayflashWiiRemoteMapping.h"
#include "vexel/input/gamepad/mappings/OUYAMapping.h"
#include "vexel/input/gamepad/mappings/PS4Mapping.h"
#include "vexel/input/gamepad/mappings/PSVitaMapping.h"
#include "vexel/input/gamepad/mappings/SwitchJoyconLeftMapping.h"
#include "vexel/input/gamepad/mappings/SwitchJoyconRightMapping.h"
#include "vexel/input/gamepad/mappings/SwitchProMapping.h"
#include "vexel/input/gamepad/mappings/WiiRemoteMapping.h"
#include "vexel/input/gamepad/mappings/XInputMapping.h"

using namespace vexel;
using ID = VxGamepadInputID;
using A = VxGamepadAttachment;

namespace {

// The name is more than failure text: the exemption list and the choice of control limit compare
// against it, so renaming an entry in the list also changes what is expected of it.
struct Named {
    const char* name;
    Ref<VxGamepadMapping> mapping;
};

// Builds new mappings on each call, so a test cannot disturb another through them. The two Wii
// families are listed once per attachment because their raw numbers depend on it. A new layout
// added here is picked up by the round trip test and the stick direction test.
std::vector<Named> everyLayout() {
    using M = VxGamepadMapping;
    return {
        {"XInput", M::create<XInputMapping>()},
        {"PS4", M::create<PS4Mapping>()},
        {"MFi", M::create<MFiMapping>()},
        {"PSVita", M::create<PSVitaMapping>()},
        {"OUYA", M::create<OUYAMapping>()},
        {"Logitech", M::create<LogitechMapping>()},
        {"SwitchPro", M::create<SwitchProMapping>()},
        {"JoyconLeft", M::create<SwitchJoyconLeftMapping>()},
        {"JoyconRight", M::create<SwitchJoyconRightMapping>()},
        {"Wii", M::create<WiiRemoteMapping>(A::NONE)},
        {"Wii+N", M::create<WiiRemoteMapping>(A::WII_NUNCHUCK)},
        {"Wii+C", M::create<WiiRemoteMapping>(A::WII_CLASSIC_CONTROLLER)},
        {"May", M::create<MayflashWiiRemoteMapping>(A::NONE)},
        {"May+N", M::create<MayflashWiiRemoteMapping>(A::WII_NUNCHUCK)},
        {"May+C", M::create<MayflashWiiRemoteMapping>(A::WII_CLASSIC_CONTROLLER)},
    };
}

// Common ids whose raw number getID does not turn back: analog-only axes and the stick
// directions of layouts whose getID does not look at sticks.
bool inverseExempt(const String& layout, Int id) {
    // An inclusive range over the left stick's four directions, relying on UP having the lowest of
    // these ids and LEFT the highest. Right stick directions are not exempt on any layout.
    bool stickDirection = id >= ID::LEFT_STICK_DIGITAL_UP && id <= ID::LEFT_STICK_DIGITAL_LEFT;
    if (layout == "PS4" || layout == "MFi") return id == ID::LEFT_TRIGGER || id == ID::RIGHT_TRIGGER;
    if (layout == "Wii+N") return id == ID::TILT_PITCH || id == ID::TILT_ROLL || stickDirection;
    if (layout == "Wii") return id == ID::TILT_PITCH || id == ID::TILT_ROLL;
    if (layout == "May+N") return id == ID::POINTER_X || id == ID::POINTER_Y || stickDirection;
    return false;
}

}  // namespace

// A round trip: each id goes to its raw number and back, and must arrive as itself. Ids on the
// exemption list must come back as NONE.
TEST(VxGamepadMapping, GetIDInvertsGetRawIDOnEveryLayout) {
    for (const Named& n : everyLayout()) {
        std::vector<Int> rawSeen;
        for (Int id = ID::ANY; id <= ID::RIGHT_STICK_DIGITAL_LEFT; ++id) {
            Int raw = n.mapping->getRawID(id);
            // The layout has no such control, so there is nothing to turn back.
            if (raw == -1) continue;
            // Reaching this point means the id has a raw number. ANY and NONE are not physical
            // controls, so either of them getting this far is a failure.
            EXPECT_NE(id, ID::ANY) << n.name;
            EXPECT_NE(id, ID::NONE) << n.name;
            if (inverseExempt(n.name, id)) {
                // An exempt id is still checked, not just skipped. If getID later learns to answer
                // for one of these raw numbers, this fails until the entry is removed from the
                // exemption list.
                EXPECT_EQ(n.mapping->getID(raw), ID::NONE) << n.name << " id " << id << " raw " << raw;
                continue;
            }
            EXPECT_EQ(n.mapping->getID(raw), id) << n.name << " id " << id << " raw " << raw;
            // Only ids that survive the round trip are collected, so the duplicate check below
            // leaves the exempt ones out.
            rawSeen.push_back(raw);
        }
        // Two ids never share a raw button, and a raw id that no id names reads as NONE.
        std::sort(rawSeen.begin(), rawSeen.end());
        // Sorting puts equal numbers side by side, so 6, 7, 6 becomes 6, 6, 7 and adjacent_find
        // stops at the pair. Reaching the end means there is no repeat.
        EXPECT_EQ(std::adjacent_find(rawSeen.begin(), rawSeen.end()), rawSeen.end()) << n.name;
        // -1 is the answer getRawID gives for an absent control, so feeding it back must not
        // produce a real id.
        EXPECT_EQ(n.mapping->getID(-1), ID::NONE) << n.name;
        EXPECT_EQ(n.mapping->getID(1000), ID::NONE) << n.name;
    }
}

// Compares four layouts with SDL's own constants instead of literals. Buttons go through
// buttonControl, because controls number the axes first: SDL button A is 0 but its control is 6.
TEST(VxGamepadMapping, SdlLayoutsMatchTheControllerLayersControlOrder) {
    // The pads SDL reports use its normalised layout; these mappings must name those controls.
    struct Button {
        Int id;
        int sdlButton;
    };
    const Button buttons[] = {
        {ID::A, SDL_CONTROLLER_BUTTON_A},
        {ID::B, SDL_CONTROLLER_BUTTON_B},
        {ID::X, SDL_CONTROLLER_BUTTON_X},
        {ID::Y, SDL_CONTROLLER_BUTTON_Y},
        {ID::BACK, SDL_CONTROLLER_BUTTON_BACK},
        {ID::START, SDL_CONTROLLER_BUTTON_START},
        {ID::LEFT_STICK_CLICK, SDL_CONTROLLER_BUTTON_LEFTSTICK},
        {ID::RIGHT_STICK_CLICK, SDL_CONTROLLER_BUTTON_RIGHTSTICK},
        {ID::LEFT_SHOULDER, SDL_CONTROLLER_BUTTON_LEFTSHOULDER},
        {ID::RIGHT_SHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
        {ID::DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_UP},
        {ID::DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
        {ID::DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_LEFT},
        {ID::DPAD_RIGHT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
    };
    using M = VxGamepadMapping;
    for (const Named& n :
         {Named{"XInput", M::create<XInputMapping>()}, Named{"PS4", M::create<PS4Mapping>()},
          Named{"MFi", M::create<MFiMapping>()}, Named{"SwitchPro", M::create<SwitchProMapping>()}}) {
        for (const Button& b : buttons)
            EXPECT_EQ(n.mapping->getRawID(b.id), platform::GameInput::buttonControl(b.sdlButton, 22))
                << n.name << " id " << b.id;
        // Axes need no conversion, since the SDL axis number is the raw number itself: the left
        // trigger is axis 4 and also control 4.
        EXPECT_EQ(n.mapping->getRawID(ID::LEFT_TRIGGER), SDL_CONTROLLER_AXIS_TRIGGERLEFT) << n.name;
        EXPECT_EQ(n.mapping->getRawID(ID::RIGHT_TRIGGER), SDL_CONTROLLER_AXIS_TRIGGERRIGHT) << n.name;
        // The sticks are read as fields here, so a null stick in one of these four layouts would
        // crash the test instead of failing it.
        EXPECT_EQ(n.mapping->leftStick->x, SDL_CONTROLLER_AXIS_LEFTX) << n.name;
        EXPECT_EQ(n.mapping->leftStick->y, SDL_CONTROLLER_AXIS_LEFTY) << n.name;
        EXPECT_EQ(n.mapping->rightStick->x, SDL_CONTROLLER_AXIS_RIGHTX) << n.name;
        EXPECT_EQ(n.mapping->rightStick->y, SDL_CONTROLLER_AXIS_RIGHTY) << n.name;
    }
    // GUIDE and EXTRA_0 are left out of the shared table because the four layouts do not all have
    // them; XInput, for one, answers -1 for GUIDE.
    EXPECT_EQ(M::create<PS4Mapping>()->getRawID(ID::GUIDE),
              platform::GameInput::buttonControl(SDL_CONTROLLER_BUTTON_GUIDE, 21));
    EXPECT_EQ(M::create<SwitchProMapping>()->getRawID(ID::EXTRA_0),
              platform::GameInput::buttonControl(SDL_CONTROLLER_BUTTON_MISC1, 22));
}

TEST(VxGamepadMapping, StickDirectionsNeverLandOnARealControl) {
    // XInput, MFi and PS Vita keep their virtual buttons at 21..28: a pad with those mappings
    // must never expose a control there, or the dead zone would fight the emulation.
    for (const Named& n : everyLayout()) {
        // The names are wrapped in String so that the text is compared; two plain char pointers
        // would compare addresses. The limit is the first number past the device's controls, and a
        // virtual direction may sit exactly on it.
        Int controls = n.name == String("XInput") || n.name == String("MFi") || n.name == String("PSVita")
                           ? platform::GameInputDevice::STANDARD_CONTROLS
                           : platform::GameInputDevice::MAX_CONTROLS;
        for (Int id = ID::LEFT_STICK_DIGITAL_UP; id <= ID::RIGHT_STICK_DIGITAL_LEFT; ++id) {
            Int raw = n.mapping->getRawID(id);
            // A layout without this direction has nothing that could collide.
            if (raw != -1) {
                EXPECT_GE(raw, controls) << n.name << " id " << id;
            }
        }
    }
}

// Pins literal numbers for single models. Unlike the round trip, this notices when a mapping
// changes consistently in both directions.
TEST(VxGamepadMapping, ModelQuirks) {
    using M = VxGamepadMapping;
    auto xinput = M::create<XInputMapping>();
    EXPECT_EQ(xinput->getRawID(ID::A), 6);
    EXPECT_EQ(xinput->getRawID(ID::LEFT_TRIGGER), 4);
    EXPECT_EQ(xinput->getRawID(ID::LEFT_STICK_DIGITAL_UP), 21);
    EXPECT_EQ(xinput->getRawID(ID::GUIDE), -1);
    // A control the model lacks has no label at all, which is different from having an empty one.
    EXPECT_EQ(xinput->getInputLabel(ID::GUIDE), std::nullopt);

    auto logitech = M::create<LogitechMapping>();
    // A negative raw number can be a real control. Only -1 means absent, so code that rejects
    // everything below zero would lose this button.
    EXPECT_EQ(logitech->getRawID(ID::GUIDE), -5);
    EXPECT_EQ(logitech->getID(-5), ID::GUIDE);
    auto ouya = M::create<OUYAMapping>();
    // The raw number is far larger than any button list should grow to. The mapping still
    // translates it both ways, while a pad refuses to create a button for it.
    EXPECT_EQ(ouya->getRawID(ID::GUIDE), 16777234);
    EXPECT_EQ(ouya->getID(16777234), ID::GUIDE);
    // Raw 4 is the left trigger on this layout, one of the exempt ids: getRawID names it, getID
    // does not turn it back.
    EXPECT_EQ(M::create<PS4Mapping>()->getID(4), ID::NONE);

    auto vita = M::create<PSVitaMapping>();
    EXPECT_EQ(vita->getID(22), ID::LEFT_STICK_DIGITAL_DOWN);
    EXPECT_EQ(vita->getID(21), ID::LEFT_STICK_DIGITAL_UP);
    // The two flipped axes are 1 and 3; axis 0 keeps its sign.
    EXPECT_TRUE(vita->isAxisFlipped(1));
    EXPECT_TRUE(vita->isAxisFlipped(3));
    EXPECT_FALSE(vita->isAxisFlipped(0));

    auto joyconLeft = M::create<SwitchJoyconLeftMapping>();
    EXPECT_EQ(joyconLeft->getID(6), ID::A);
    EXPECT_EQ(joyconLeft->getID(10), ID::EXTRA_0);
    // This layout has one stick, so users of rightStick must expect null.
    EXPECT_EQ(joyconLeft->rightStick, nullptr);
}

TEST(VxGamepadMapping, WiiLayoutsFollowTheAttachment) {
    // Without an attachment the remote alone is meant, but its sticks come only with
    // set_attachment.
    auto wii = VxGamepadMapping::create<WiiRemoteMapping>();
    EXPECT_EQ(wii->attachment, A::NONE);
    // The buttons and the motion axes already work before set_attachment has been called; only the
    // stick is still null.
    EXPECT_EQ(wii->getID(22), ID::DPAD_UP);
    EXPECT_EQ(wii->getRawID(ID::TILT_PITCH), 2);
    EXPECT_TRUE(wii->isAxisForMotion(2));
    EXPECT_EQ(wii->getAnalogStick(ID::LEFT_ANALOG_STICK), nullptr);
    // The attachment is already NONE, yet this call has an effect, since it supplies the stick.
    // Returning early from set_attachment when the value is unchanged would break the next line.
    wii->set_attachment(A::NONE);
    // A fatal assertion, because the following line dereferences the stick.
    ASSERT_NE(wii->getAnalogStick(ID::LEFT_ANALOG_STICK), nullptr);
    EXPECT_EQ(wii->getAnalogStick(ID::LEFT_ANALOG_STICK)->mode, VxAnalogToDigitalMode::ONLY_DIGITAL);
    EXPECT_EQ(wii->getAnalogStick(ID::RIGHT_ANALOG_STICK), nullptr);

    // The same object is rewired in place: buttons, labels and motion axes must all follow. Axis 2
    // was a motion axis with the bare remote and no longer is.
    wii->set_attachment(A::WII_CLASSIC_CONTROLLER);
    EXPECT_EQ(wii->getID(9), ID::B);
    EXPECT_EQ(wii->getID(32), ID::RIGHT_STICK_DIGITAL_UP);
    EXPECT_EQ(wii->getInputLabel(ID::A), "b");
    EXPECT_FALSE(wii->isAxisForMotion(2));

    wii->set_attachment(A::WII_NUNCHUCK);
    // The direction has a raw number, but that number does not turn back into an id. This is the
    // Wii+N exemption from the round trip, shown with its value.
    EXPECT_EQ(wii->getRawID(ID::LEFT_STICK_DIGITAL_UP), 28);
    EXPECT_EQ(wii->getID(28), ID::NONE);
    EXPECT_EQ(wii->getInputLabel(ID::LEFT_SHOULDER), "c");
    // The flip of axis 4 must survive each change of attachment.
    for (A a : {A::NONE, A::WII_NUNCHUCK, A::WII_CLASSIC_CONTROLLER}) {
        wii->set_attachment(a);
        EXPECT_TRUE(wii->isAxisFlipped(4));
    }

    auto mayflash = VxGamepadMapping::create<MayflashWiiRemoteMapping>(A::WII_CLASSIC_CONTROLLER);
    // The raw numbers are read from the shared stick definitions, so renumbering a stick there
    // does not require editing this test, as long as the mapping follows.
    const VxGamepadAnalogStick& right = *MayflashWiiRemoteID::RIGHT_ANALOG_STICK;
    const VxGamepadAnalogStick& left = *MayflashWiiRemoteID::LEFT_ANALOG_STICK;
    EXPECT_EQ(mayflash->getID(right.rawUp), ID::RIGHT_STICK_DIGITAL_UP);
    EXPECT_EQ(mayflash->getID(right.rawDown), ID::RIGHT_STICK_DIGITAL_DOWN);
    EXPECT_EQ(mayflash->getID(right.rawLeft), ID::RIGHT_STICK_DIGITAL_LEFT);
    EXPECT_EQ(mayflash->getID(right.rawRight), ID::RIGHT_STICK_DIGITAL_RIGHT);
    // Compares all sixteen pairs. A number shared by both sticks would leave getID unable to tell
    // which stick moved.
    for (Int r : {right.rawUp, right.rawDown, right.rawLeft, right.rawRight})
        for (Int l : {left.rawUp, left.rawDown, left.rawLeft, left.rawRight}) EXPECT_NE(r, l);
}

TEST(VxGamepadMapping, Labels) {
    using M = VxGamepadMapping;
    // An empty optional expects no label. The mapping is held by Ref, so it lives as long as the
    // table.
    struct Case {
        Ref<VxGamepadMapping> mapping;
        Int id;
        std::optional<String> label;
    };
    // Labels are not the id names in lower case: ID::A reads "b" on the Switch Pro and "down" on
    // the left Joycon. The last row is the plain base class, which has no label even for A.
    const Case cases[] = {
        // The base labels apply only to ids the model has.
        {M::create<XInputMapping>(), ID::A, "a"},
        {M::create<XInputMapping>(), ID::LEFT_STICK_DIGITAL_UP, "ls-up"},
        {M::create<XInputMapping>(), ID::EXTRA_0, std::nullopt},
        {M::create<MFiMapping>(), ID::GUIDE, "guide"},
        // A model's own labels answer whatever its raw ids say.
        {M::create<PSVitaMapping>(), ID::LEFT_TRIGGER, "l2"},
        {M::create<PSVitaMapping>(), ID::START, "start"},
        {M::create<PSVitaMapping>(), ID::LEFT_STICK_CLICK, std::nullopt},
        {M::create<PS4Mapping>(), ID::BACK, "share"},
        {M::create<SwitchProMapping>(), ID::A, "b"},
        {M::create<SwitchProMapping>(), ID::EXTRA_0, "capture"},
        {M::create<SwitchJoyconLeftMapping>(), ID::A, "down"},
        {M::create<SwitchJoyconLeftMapping>(), ID::EXTRA_0, "l"},
        {M::create<LogitechMapping>(), ID::GUIDE, "logitech"},
        {M::create<WiiRemoteMapping>(A::NONE), ID::X, "1"},
        {M::create<WiiRemoteMapping>(A::WII_CLASSIC_CONTROLLER), ID::GUIDE, "home"},
        {M::create<MayflashWiiRemoteMapping>(A::WII_NUNCHUCK), ID::LEFT_TRIGGER, "z"},
        {M::create<MayflashWiiRemoteMapping>(A::NONE), ID::DPAD_UP, "up"},
        {makeRef<VxGamepadMapping>(), ID::A, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(c.mapping->getInputLabel(c.id), c.label) << "id " << c.id;
}

// The base class must answer each query with its empty value, so a model only needs to override
// what it has.
TEST(VxGamepadMapping, TheBaseKnowsNoControls) {
    auto base = VxGamepadMapping::create<VxGamepadMapping>();
    for (Int id = ID::ANY; id <= ID::RIGHT_STICK_DIGITAL_LEFT; ++id) {
        EXPECT_EQ(base->getRawID(id), -1);
        EXPECT_EQ(base->getID(id), ID::NONE);
        EXPECT_EQ(base->getAnalogStick(id), nullptr);
    }
    EXPECT_FALSE(base->isAxisFlipped(0));
    EXPECT_FALSE(base->isAxisForMotion(0));
    EXPECT_FALSE(base->manufacturer.has_value());
    auto xinput = VxGamepadMapping::create<XInputMapping>();
    // Only the analog stick ids lead to a stick. DPAD is a group of directions too, but gives
    // null.
    for (Int id : {ID::ANY, ID::NONE, ID::A, ID::DPAD}) EXPECT_EQ(xinput->getAnalogStick(id), nullptr);
    // The mapping hands out the shared stick object itself, not a copy, so replacing or changing
    // the static one affects mappings built from it.
    EXPECT_EQ(xinput->getAnalogStick(ID::LEFT_ANALOG_STICK), XInputID::LEFT_ANALOG_STICK.get());
}

TEST(VxGamepadInputID, Names) {
    // Lookup ignores case but not punctuation: the form with a space in place of the underscore is
    // unknown and gives NONE.
    EXPECT_EQ(VxGamepadInputID::fromString("left_shoulder"), ID::LEFT_SHOULDER);
    EXPECT_EQ(VxGamepadInputID::fromString("LEFT SHOULDER"), ID::NONE);
    EXPECT_EQ(VxGamepadInputID::fromString("ANY"), ID::ANY);
    EXPECT_EQ(VxGamepadInputID::fromString("NONE"), ID::NONE);
    EXPECT_EQ(VxGamepadInputID::fromString(""), ID::NONE);
    EXPECT_EQ(VxGamepadInputID::toString(ID::ANY), "ANY");
    // NONE converts one way only. Its name parses, but the id has no name to print, so an empty
    // result also covers it.
    EXPECT_EQ(VxGamepadInputID::toString(ID::NONE), std::nullopt);
    EXPECT_EQ(VxGamepadInputID::toString(41), "RIGHT_STICK_DIGITAL_LEFT");
    Int named = 0;
    // Starts one below ANY and ends one past the last id, so both outer edges are tested.
    for (Int id = -3; id <= 42; ++id) {
        std::optional<String> name = VxGamepadInputID::toString(id);
        // Numbers 22 to 25 are a gap inside the range and must have no name.
        bool unassigned = id < ID::ANY || id == ID::NONE || (id >= 22 && id <= 25) || id > 41;
        EXPECT_EQ(name.has_value(), !unassigned) << id;
        if (!name) continue;
        ++named;
        EXPECT_EQ(VxGamepadInputID::fromString(*name), id);
    }
    // From -2 to 41 there are 44 numbers; taking away NONE and the four in the gap leaves 39.
    EXPECT_EQ(named, 39);
}
