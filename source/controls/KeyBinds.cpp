#include "source/controls/KeyBinds.h"

#include "platform/core/Dynamic.h"
#include "platform/core/Trace.h"
#include "source/controls/Controls.h"
#include "source/controls/PlayerSettings.h"
#include "vexel/VxG.h"
#include "vexel/input/gamepad/VxGamepadInputID.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/util/VxSave.h"

namespace game {

using platform::Dynamic;
using platform::String;

platform::Bool KeyBinds::gamepad = false;

namespace {

// The bound record's fields; null while the save is unbound or holds no record of fields.
Dynamic* record() {
    vexel::VxSave* save = vexel::VxG::save.get();
    if (!save || !save->data) return nullptr;
    Dynamic& data = *save->data;
    if (data.is_null()) data = Dynamic::object();
    return data.is_object() ? &data : nullptr;
}

void write(const char* key, const char* name) {
    if (Dynamic* data = record()) (*data)[key] = name;
}

// A missing name gets its default, and the trace line when there is one.
void repair(const char* key, const char* fallback, const char* traceLine = nullptr) {
    if (KeyBinds::savedName(key)) return;
    write(key, fallback);
    if (traceLine) VX_TRACE("KeyBinds", "keyCheck", traceLine);
}

void repairLane(const char* key, const char* fallback, const char* traceLine) {
    repair(key, fallback, traceLine);
    // Numpad keys are not allowed on the lanes.
    const std::optional<String> name = KeyBinds::savedName(key);
    if (name && name->find("NUMPAD") != String::npos) write(key, fallback);
}

}  // namespace

std::optional<String> KeyBinds::savedName(const char* key) {
    const Dynamic* data = record();
    if (!data) return std::nullopt;
    auto it = data->find(key);
    if (it == data->end() || !it->is_string()) return std::nullopt;
    const String& name = it->get_ref<const String&>();
    if (name.size() > MAX_NAME_LENGTH) return std::nullopt;
    return name;
}

platform::Int KeyBinds::keyCode(const char* key) {
    return vexel::VxKey::fromString(savedName(key).value_or(String()));
}

platform::Int KeyBinds::gamepadCode(const char* key) {
    return vexel::VxGamepadInputID::fromString(savedName(key).value_or(String()));
}

void KeyBinds::keyCheck() {
    if (!record())
        VX_TRACE("KeyBinds", "keyCheck", "the save is not bound; the key names cannot be repaired");
    repairLane("upBind", "W", "No UP");
    repairLane("downBind", "S", "No DOWN");
    repairLane("leftBind", "A", "No LEFT");
    repairLane("rightBind", "D", "No RIGHT");
    repair("regenPotionBind", "E");
    repair("screenShotBind", "F2");
    repair("fullScreenBind", "F11");
    repair("actionKeyBind", "SPACE");
    repair("gpupBind", "DPAD_UP", "No GUP");
    repair("gpdownBind", "DPAD_DOWN", "No GDOWN");
    repair("gpleftBind", "DPAD_LEFT", "No GLEFT");
    repair("gprightBind", "DPAD_RIGHT", "No GRIGHT");
    if (vexel::VxG::save) vexel::VxG::save->flush();
    auto shown = [](const char* key) { return savedName(key).value_or("null"); };
    VX_TRACE("KeyBinds", "keyCheck",
             shown("leftBind") + "-" + shown("downBind") + "-" + shown("upBind") + "-" + shown("rightBind"));
}

void KeyBinds::resetBinds() {
    write("upBind", "W");
    write("downBind", "S");
    write("leftBind", "A");
    write("rightBind", "D");
    write("regenPotionBind", "E");
    write("actionKeyBind", "SPACE");
    write("screenShotBind", "F2");
    write("fullScreenBind", "F11");
    write("chatBind", "T");
    write("killBind", "R");
    write("gpupBind", "DPAD_UP");
    write("gpdownBind", "DPAD_DOWN");
    write("gpleftBind", "DPAD_LEFT");
    write("gprightBind", "DPAD_RIGHT");
    if (PlayerSettings* player = PlayerSettings::get_player1()) {
        player->controls->loadKeyBinds();
        return;
    }
    // No player to reload yet: the names must still reach the disk.
    VX_TRACE("KeyBinds", "resetBinds", "no player 1 to reload; the default names are only stored");
    if (vexel::VxG::save) vexel::VxG::save->flush();
}

}  // namespace game
