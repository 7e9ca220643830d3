/*
 * Runs key capture as a small state machine kept in the text field state: "select" moves the
 * cursor, "input" puts the old names aside, "waiting" listens for a key or button, and "exiting"
 * ignores input during the fade. The names live in keys and gpKeys, read from the save in the
 * constructor, completed with defaults in create() and written back by save(). A capture runs in a
 * fixed order: addKey() or addKeyGamepad() sets the name, endCapture() restores what still shows
 * "?", then save() writes. KeyBinds::gamepad, a flag shared beyond this menu, decides which set is
 * shown and captured.
 */
#include "source/options/KeyBindMenu.h"

#include <algorithm>

#include "platform/core/Trace.h"
#include "source/controls/KeyBinds.h"
#include "source/controls/PlayerSettings.h"
#include "source/data/Language.h"
#include "source/data/SaveValue.h"
#include "source/options/OldOptionsMenu.h"
#include "source/options/QZKeyBindsMenu.h"
#include "source/shell/Paths.h"
#include "vexel/VxG.h"
#include "vexel/input/VxInputState.h"
#include "vexel/input/gamepad/VxGamepad.h"
#include "vexel/input/gamepad/VxGamepadInputID.h"
#include "vexel/input/gamepad/VxGamepadManager.h"
#include "vexel/input/keyboard/VxKeyList.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/tweens/VxEase.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/tweens/misc/VarTween.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxSave.h"

namespace game {

using platform::Dynamic;
using platform::makeRef;
using vexel::VxG;
using ID = vexel::VxGamepadInputID;

namespace {

void play(const char* sound) { VxG::sound->play(Paths::sound(sound)); }

std::optional<String> stored(const char* field) {
    // The kill slot has no gamepad field, so a null field simply gives no name.
    if (!field) return std::nullopt;
    return KeyBinds::savedName(field);
}

template <size_t N>
bool listed(const std::array<const char*, N>& list, const String& name) {
    return std::any_of(list.begin(), list.end(), [&](const char* n) { return name == n; });
}

void tween(const Ref<vexel::VxSprite>& s, Float alpha, Float seconds,
           std::function<void(vexel::VxTween*)> done = {}) {
    vexel::VxTweenOptions o;
    o.ease = vexel::VxEase::expoInOut;
    o.onComplete = std::move(done);
    vexel::VxTween::tween(s, {{"alpha", alpha}}, seconds, &o);
}

// Null when there is no gamepad manager or no pad has been active; callers must check before use.
vexel::VxGamepad* activePad() { return VxG::gamepads ? VxG::gamepads->lastActive.get() : nullptr; }

Bool padJustPressed(const vexel::VxGamepad& pad, Int id) {
    return pad.checkStatus(id, vexel::VxInputState::JUST_PRESSED);
}

const String& shown(const std::optional<String>& name) {
    // The function returns a reference, so the fallback word is static to outlive the call.
    static const String none = "null";
    return name ? *name : none;
}

}  // namespace

const std::array<KeyBindMenu::Slot, KeyBindMenu::SLOTS>& KeyBindMenu::slots() {
    // The keyboard fields of the listed slots are the key-binding page's.
    static const std::array<Slot, SLOTS> table = [] {
        // An action named below must be one that keyAction() knows, since its result is
        // dereferenced at once.
        auto field = [](std::string_view action) { return keyAction(action)->field.data(); };
        return std::array<Slot, SLOTS>{{
            {"LEFT", field("LEFT"), "gpleftBind"},
            {"DOWN", field("DOWN"), "gpdownBind"},
            {"UP", field("UP"), "gpupBind"},
            {"RIGHT", field("RIGHT"), "gprightBind"},
            {"REGEN. POTION", field("REGEN"), "gregenPotionBind"},
            {"FULLSCREEN", field("FULLSCREEN"), "gfullScreenBind"},
            {nullptr, "killBind", nullptr},
        }};
    }();
    return table;
}

KeyBindMenu::KeyBindMenu(vexel::VxColor bgColor) : VxSubState(bgColor) {
    for (size_t i = 0; i < SLOTS; ++i) {
        defaultKeys[i] = KeyBinds::defaultName(slots()[i].keyField);
        keys[i] = stored(slots()[i].keyField);
        gpKeys[i] = stored(slots()[i].padField);
    }
}

KeyBindMenu::~KeyBindMenu() = default;

String KeyBindMenu::helpText() {
    // The wording depends on the shared mode flag, so infoText has to be set again when the flag
    // flips, as selectKeys() does on Tab.
    const Bool pad = KeyBinds::gamepad;
    // Worded after what the keys do: quit saves, reset puts the keyboard defaults back.
    return String("Current Mode: ") + (pad ? "GAMEPAD" : "KEYBOARD") + ". Press TAB to switch\n(" +
           (pad ? "LEFT Trigger" : "Escape") + " to save and leave, " +
           (pad ? "RIGHT Trigger" : "Backspace") + " to reset the keyboard keys. " +
           (pad ? "START To change a keybind" : "") + ")";
}

void KeyBindMenu::create() {
    for (size_t i = 0; i < SLOTS; ++i) {
        // Slots with nothing stored start from their defaults. The pointer test matters for the
        // kill slot, whose gamepad default is null and must not be made into a String.
        if (!keys[i] && defaultKeys[i]) keys[i] = String(defaultKeys[i]);
        if (!gpKeys[i] && defaultGpKeys[i]) gpKeys[i] = String(defaultGpKeys[i]);
    }
    const String font = Language::fontPath();
    auto styled = [&font](Float y, const String& text, Int size) {
        auto t = makeRef<vexel::VxText>(-10, y, 1280, text, 72);
        t->scrollFactor->set(0, 0);
        t->setFormat(font, size, vexel::VxColor(0xFFFFFFFFu), String("center"),
                     vexel::VxTextBorderStyle::OUTLINE, vexel::VxColor(0xFF000000u));
        t->set_borderSize(2);
        t->set_borderQuality(3);
        return t;
    };
    keyTextDisplay = styled(0, String(), 42);

    blackBox = makeRef<vexel::VxSprite>(0, 0);
    blackBox->makeGraphic(VxG::width, VxG::height, 0xFF000000u);
    add(blackBox);

    infoText = styled(580, helpText(), 24);
    infoText->set_alpha(0);
    infoText->set_x((VxG::width - infoText->get_width()) / 2);
    add(infoText);

    add(keyTextDisplay);
    // The box and both texts start at alpha 0 for the tweens below to fade in. The box stops at
    // 0.7, so the screen behind stays dimly visible.
    blackBox->set_alpha(0);
    keyTextDisplay->set_alpha(0);

    tween(keyTextDisplay, 1, 1);
    tween(infoText, 1, 1.4);
    tween(blackBox, 0.7, 1);

    // Keeps the list underneath from reacting to the same keys; quit() gives it input back. There
    // may be no list, hence the test.
    if (OldOptionsMenu* list = OldOptionsMenu::instance) list->acceptInput = false;
    textUpdate();
    VxSubState::create();
}

// [SECTION] The list

void KeyBindMenu::changeItem(Int amount) {
    // The range is all seven slots, so the kill slot 6 can be selected too: 5 + 1 gives 6, 6 + 1
    // gives 0 and 0 - 1 gives 6. A larger step is not carried over: 5 + 4 also gives 0.
    curSelected += amount;
    if (curSelected > Int(SLOTS) - 1) curSelected = 0;
    if (curSelected < 0) curSelected = Int(SLOTS) - 1;
}

void KeyBindMenu::textUpdate() {
    if (!keyTextDisplay) return;
    String text = "\n\n";
    for (size_t i = 0; i < LISTED; ++i) {
        const String mark = Int(i) == curSelected ? "> " : "  ";
        if (KeyBinds::gamepad) {
            VX_TRACE("KeyBindMenu", "textUpdate", shown(gpKeys[i]));
            text += mark + keyText[i] + ": " + shown(gpKeys[i]) + "\n";
        } else {
            const String& key = shown(keys[i]);
            // Slot 0 bound to A reads "LEFT: A / LEFT ARROW"; bound to LEFT itself it reads "LEFT:
            // LEFT ARROW", without naming the key twice. An empty slot shows "null".
            text += mark + keyText[i] + ": " + (key != keyText[i] ? key + " / " : String()) + keyText[i] +
                    " ARROW\n";
        }
    }
    keyTextDisplay->set_text(text);
    keyTextDisplay->screenCenter();
}

// [SECTION] Update

void KeyBindMenu::update(Float elapsed) {
    // Stops at 11, which is enough for the test in selectPad(): START is ignored during the first
    // ten updates.
    if (frames <= 10) ++frames;

    if (state == "exiting") {
    } else if (state == "input") {
        // Lasts a single update. An ENTER pressed in frame 1 sets "input", frame 2 puts the names
        // aside here, and frame 3 is the first to listen, when that ENTER no longer counts as just
        // pressed and cannot be taken as the answer.
        tempKey = keys[size_t(curSelected)];
        tempGpKey = gpKeys[size_t(curSelected)];
        keys[size_t(curSelected)] = WAITING;
        // In gamepad mode both names become "?". The keyboard one is not captured then, and
        // endCapture() brings it back from tempKey.
        if (KeyBinds::gamepad) gpKeys[size_t(curSelected)] = WAITING;
        textUpdate();
        state = "waiting";
    } else if (state == "select") {
        selectKeys();
        // The state is tested again because selectKeys() may have started a capture or quit; the
        // pad must not act a second time in the same frame.
        if (state == "select") selectPad();
    } else if (state == "waiting") {
        // Gamepad mode without an active pad falls through to the keyboard, so a capture can still
        // be ended or cancelled. This test is also what lets waitPad() use the pad without
        // checking it.
        if (KeyBinds::gamepad && activePad())
            waitPad();
        else
            waitKeys();
    } else {
        state = "select";
    }

    // Runs after the state handling, so the list shows what this frame's key press changed. The
    // cursor moves in selectKeys() rely on it; a pad button does not count as a key, so
    // selectPad() redraws by itself.
    if (VxG::keys && VxG::keys->justPressed->get_ANY()) textUpdate();
    VxSubState::update(elapsed);
}

void KeyBindMenu::selectKeys() {
    vexel::VxKeyboard* k = VxG::keys.get();
    if (!k) return;
    if (k->justPressed->get_UP()) {
        play("scrollMenu");
        changeItem(-1);
    }
    if (k->justPressed->get_DOWN()) {
        play("scrollMenu");
        changeItem(1);
    }
    if (k->justPressed->get_TAB()) {
        KeyBinds::gamepad = !KeyBinds::gamepad;
        if (infoText) infoText->set_text(helpText());
        textUpdate();
    }
    // One chain, so a frame starts a capture, quits or resets, but never two of these.
    if (k->justPressed->get_ENTER()) {
        play("scrollMenu");
        state = "input";
    } else if (k->justPressed->get_ESCAPE()) {
        quit();
    } else if (k->justPressed->get_BACKSPACE()) {
        reset();
    }
}

void KeyBindMenu::selectPad() {
    vexel::VxGamepad* pad = activePad();
    if (!pad) return;
    if (padJustPressed(*pad, ID::DPAD_UP)) {
        play("scrollMenu");
        changeItem(-1);
        textUpdate();
    }
    if (padJustPressed(*pad, ID::DPAD_DOWN)) {
        play("scrollMenu");
        changeItem(1);
        textUpdate();
    }
    if (padJustPressed(*pad, ID::START) && frames > 10) {
        play("scrollMenu");
        state = "input";
    } else if (padJustPressed(*pad, ID::LEFT_TRIGGER)) {
        quit();
    } else if (padJustPressed(*pad, ID::RIGHT_TRIGGER)) {
        reset();
    }
}

// Must run after a name has been set and before save(). A slot given "J" no longer equals "?" and
// keeps it, while an untouched slot gets its old name back; save() skips "?", so a slot left open
// would not be written.
void KeyBindMenu::endCapture() {
    const size_t i = size_t(curSelected);
    if (keys[i] == WAITING) keys[i] = tempKey;
    if (gpKeys[i] == WAITING) gpKeys[i] = tempGpKey;
    state = "select";
}

void KeyBindMenu::waitPad() {
    vexel::VxGamepad* pad = activePad();
    const size_t i = size_t(curSelected);
    if (VxG::keys && VxG::keys->justPressed->get_ESCAPE()) {
        endCapture();
        play("confirmMenu");
    } else if (padJustPressed(*pad, ID::START)) {
        // START binds the slot's own gamepad default (the kill slot has none).
        if (defaultGpKeys[i])
            addKeyGamepad(defaultGpKeys[i]);
        else
            gpKeys[i] = std::nullopt;
        // A slot emptied just above is not "?", so it stays empty here and is saved as null.
        endCapture();
        save();
    } else if (padJustPressed(*pad, ID::ANY)) {
        // A button without a name binds nothing: the capture still ends and the old name returns.
        const std::optional<String> name = ID::toString(pad->firstJustPressedID());
        VX_TRACE("KeyBindMenu", "update", shown(name));
        if (name) addKeyGamepad(*name);
        endCapture();
        save();
        textUpdate();
    }
}

void KeyBindMenu::waitKeys() {
    vexel::VxKeyboard* k = VxG::keys.get();
    if (!k) return;
    if (k->justPressed->get_ESCAPE()) {
        endCapture();
        play("confirmMenu");
    } else if (k->justPressed->get_ENTER()) {
        // ENTER cannot be bound, so during a capture it stands for the slot's own keyboard
        // default.
        addKey(defaultKeys[size_t(curSelected)]);
        endCapture();
        save();
    } else if (k->justPressed->get_ANY()) {
        const std::vector<Ref<vexel::VxInput>> down = k->getIsDown();
        // With no key held there is nothing to bind; the state stays "waiting" and the next update
        // tries again.
        if (down.empty()) return;
        const std::optional<String> name = bindableKeyName(down.front()->ID);
        if (!name) {
            VX_TRACE("KeyBindMenu", "update",
                     "key code " + std::to_string(down.front()->ID) + " has no name");
            // A key without a bindable name does not end the capture: the slot keeps its "?" and
            // goes on listening.
            return;
        }
        addKey(*name);
        endCapture();
        save();
    }
}

// [SECTION] Binding

void KeyBindMenu::addKey(const String& name) {
    String working;
    for (const char* n : blacklist) working += (working.empty() ? "" : ", ") + String(n);
    VX_TRACE("KeyBindMenu", "addKey", working);
    const size_t selected = size_t(curSelected);
    // A refused name leaves the slot as it was.
    if (listed(blacklist, name)) {
        keys[selected] = tempKey;
        return;
    }
    // A key moves rather than being bound twice.
    for (std::optional<String>& k : keys)
        if (k == name) k = std::nullopt;
    if (KeyBinds::refusedOnLane(name)) {
        // Unlike a blacklisted name, one refused here leaves the slot empty, and since an empty
        // slot is not "?", endCapture() does not restore the old key. The loop above has already
        // taken the name from any slot that held it.
        keys[selected] = std::nullopt;
        return;
    }
    // Set after the loop, which would otherwise clear it again. The loop covers all seven slots,
    // so giving a lane the key that the unlisted kill slot holds empties the kill slot.
    keys[selected] = name;
    play("scrollMenu");
}

void KeyBindMenu::addKeyGamepad(const String& name) {
    const size_t selected = size_t(curSelected);
    if (listed(gpBlacklist, name)) {
        // Refused before the loop below, so no other slot loses its button.
        gpKeys[selected] = tempGpKey;
        return;
    }
    for (std::optional<String>& k : gpKeys)
        if (k == name) k = std::nullopt;
    gpKeys[selected] = name;
    play("scrollMenu");
}

void KeyBindMenu::save() {
    auto write = [](const char* field, const std::optional<String>& name) {
        // Skipping "?" leaves the field with its previous name. An empty slot is different: it is
        // written as null, so that the old binding does not survive in the save.
        if (!field || name == WAITING) return;
        if (name)
            SaveValue::set(field, *name);
        else
            SaveValue::set(field, static_cast<const char*>(nullptr));  // null
    };
    for (size_t i = 0; i < SLOTS; ++i) {
        write(slots()[i].keyField, keys[i]);
        write(slots()[i].padField, gpKeys[i]);
    }
    // The controls are reloaded after the fields are set, so the new keys work at once and not
    // only after a restart.
    if (VxG::save) VxG::save->flush();
    if (PlayerSettings* player = PlayerSettings::get_player1(); player && player->controls)
        player->controls->loadKeyBinds();
}

void KeyBindMenu::reset() {
    // The kill slot and the gamepad names are left as they are; quit() then saves them along with
    // the defaults.
    for (size_t i = 0; i < LISTED; ++i) keys[i] = String(defaultKeys[i]);
    quit();
}

void KeyBindMenu::quit() {
    // Set first, so update() takes no more input while the fade runs.
    state = "exiting";
    save();
    if (OldOptionsMenu* list = OldOptionsMenu::instance) list->acceptInput = true;
    tween(keyTextDisplay, 0, 1);
    // The tween's callback holds a weak reference, so it neither keeps the menu alive nor touches
    // one that is already gone.
    platform::WeakRef<KeyBindMenu> self(this);
    // The box takes 1.1 s and the texts 1 s, so the texts have faded out by the time this callback
    // closes the menu.
    tween(blackBox, 0, 1.1, [self](vexel::VxTween*) {
        if (Ref<KeyBindMenu> menu = self.lock()) menu->close();
    });
    tween(infoText, 0, 1);
}

const vexel::VxPropertyRegistry& KeyBindMenu::staticProperties() {
    static const vexel::VxPropertyRegistry r = [] {
        using C = KeyBindMenu;
        vexel::VxPropertyRegistry reg(vxClassName, &vexel::VxSubState::staticProperties(),
                                      &vexel::vxToParent<C, vexel::VxSubState>);
        // state can be reached by name through this registry; update() turns a text it does not
        // know into "select".
        vexel::VxPropertyRegistry::Builder<C>(reg)
            .constructor([] { return makeRef<C>(); })
            .field("curSelected", &C::curSelected)
            .field("state", &C::state)
            .method("quit", &C::quit)
            .method("reset", &C::reset)
            .method("save", &C::save);
        return reg;
    }();
    return r;
}

}  // namespace game
