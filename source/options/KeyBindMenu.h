#pragma once

#include <array>
#include <optional>

#include "platform/core/Types.h"
#include "vexel/VxSprite.h"
#include "vexel/VxSubState.h"
#include "vexel/text/VxText.h"

namespace game {

using platform::Bool;
using platform::Float;
using platform::Int;
using platform::Ref;
using platform::String;

// The legacy key-binding sub-state over the legacy option list: a darkened list of six
// bindings with a cursor, driven by the keyboard or by the last active gamepad. Enter (or
// START) captures the next key or button of the current mode, Tab switches the mode,
// Escape (LEFT trigger) saves and leaves, Backspace (RIGHT trigger) puts the keyboard
// defaults back, saves and leaves. Every capture is saved at once.
//
// Slots: 0-3 the lanes, 4 the regeneration potion, 5 full screen, 6 (never listed) the kill
// key, which has no gamepad binding. Each slot reads and writes one keyboard and one
// gamepad field, the same ones, so a save round-trips. A slot held open for a capture shows
// "?", which is never written: a cancel or a refused name puts the old names back.
class KeyBindMenu : public vexel::VxSubState {
    VX_CLASS_NAME(KeyBindMenu, "KeyBindMenu");
    VX_PROPERTIES(KeyBindMenu)
public:
    static constexpr size_t SLOTS = 7;
    static constexpr size_t LISTED = 6;
    // A slot's name while it waits for a key.
    static inline const String WAITING = "?";

    using Names = std::array<std::optional<String>, SLOTS>;

    // The save fields of a slot (no gamepad field: empty).
    struct Slot {
        const char* shown;
        const char* keyField;
        const char* padField;
    };
    static const std::array<Slot, SLOTS>& slots();

    explicit KeyBindMenu(vexel::VxColor bgColor = 0);
    ~KeyBindMenu() override;

    Ref<vexel::VxText> keyTextDisplay;
    const std::array<const char*, LISTED> keyText{"LEFT",  "DOWN",          "UP",
                                                  "RIGHT", "REGEN. POTION", "FULLSCREEN"};
    // The keyboard defaults by slot, the bindings' own (A S W D E F11 R).
    std::array<const char*, SLOTS> defaultKeys{};
    const std::array<const char*, SLOTS> defaultGpKeys{"DPAD_LEFT", "DPAD_DOWN", "DPAD_UP", "DPAD_RIGHT",
                                                       "A",         "B",         nullptr};
    Int curSelected = 0;
    // Key and button names by slot; an empty slot is none.
    Names keys;
    Names gpKeys;
    // The names of the slot being captured, for a cancel.
    std::optional<String> tempKey;
    std::optional<String> tempGpKey;
    // Names a capture refuses to bind.
    const std::array<const char*, 4> blacklist{"ESCAPE", "ENTER", "BACKSPACE", "TAB"};
    const std::array<const char*, 3> gpBlacklist{"START", "RIGHT_TRIGGER", "LEFT_TRIGGER"};
    Ref<vexel::VxSprite> blackBox;
    Ref<vexel::VxText> infoText;
    String state = "select";
    Int frames = 0;

    void create() override;
    void update(Float elapsed) override;

    void changeItem(Int amount = 0);
    void textUpdate();
    void addKey(const String& name);
    void addKeyGamepad(const String& name);
    // Writes every slot's fields (none of a waiting slot), flushes, reloads player 1's keys.
    void save();
    // Keyboard defaults for the listed slots, then quit.
    void reset();
    // Save and fade out; the list takes input again at once.
    void quit();

    // The help line of the current mode.
    static String helpText();

private:
    void selectKeys();
    void selectPad();
    void waitKeys();
    void waitPad();
    // Puts the captured slot's old names back where it still shows "?".
    void endCapture();
};

}  // namespace game
