/*
 * Keeps the key names in the save record usable and turns them into input codes. Reads go through
 * savedName and edits through write, and both reach the data by way of record, so without a save
 * reads find nothing and edits are dropped. The DEFAULTS table feeds both repair, which replaces
 * single names, and resetBinds, which overwrites the whole list. Names have to be repaired before
 * keyCode or gamepadCode looks them up, since the lookups apply no defaults.
 */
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
    // Save data that is still null becomes an empty record here, so even a first read changes it.
    // Data of another type is left alone and yields null.
    vexel::VxSave* save = vexel::VxG::save.get();
    if (!save || !save->data) return nullptr;
    Dynamic& data = *save->data;
    if (data.is_null()) data = Dynamic::object();
    return data.is_object() ? &data : nullptr;
}

void write(const char* key, const char* name) {
    if (Dynamic* data = record()) (*data)[key] = name;
}

// Every binding and its default name, in the order resetBinds writes them.
struct Default {
    const char* field;
    const char* name;
};
constexpr Default DEFAULTS[] = {
    {"upBind", "W"},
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
    {"gprightBind", "DPAD_RIGHT"},
};

// A missing name gets its default, and the trace line when there is one.
void repair(const char* key, const char* traceLine = nullptr) {
    // savedName decides what is missing, so a number stored under "upBind" is replaced by "W" just
    // as an absent field is.
    if (KeyBinds::savedName(key)) return;
    write(key, KeyBinds::defaultName(key));
    if (traceLine) VX_TRACE("KeyBinds", "keyCheck", traceLine);
}

// The name is read again after the repair. "NUMPADEIGHT" under "upBind" survives repair, being
// valid text, and only the second step turns it into "W".
void repairLane(const char* key, const char* traceLine) {
    repair(key, traceLine);
    const std::optional<String> name = KeyBinds::savedName(key);
    if (name && KeyBinds::refusedOnLane(*name)) write(key, KeyBinds::defaultName(key));
}

}  // namespace

const char* KeyBinds::defaultName(std::string_view field) {
    for (const Default& d : DEFAULTS)
        if (field == d.field) return d.name;
    // A caller that stores the result must pass a field from DEFAULTS, because null is no text to
    // write.
    return nullptr;
}

platform::Bool KeyBinds::refusedOnLane(std::string_view name) {
    return name.find("NUMPAD") != std::string_view::npos;
}

std::optional<String> KeyBinds::savedName(const char* key) {
    const Dynamic* data = record();
    if (!data) return std::nullopt;
    auto it = data->find(key);
    if (it == data->end() || !it->is_string()) return std::nullopt;
    const String& name = it->get_ref<const String&>();
    // A name of exactly 64 characters is kept; one of 65 counts as missing.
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
    // Only a trace: the repairs below still run, but each write finds no record and does nothing.
    if (!record())
        VX_TRACE("KeyBinds", "keyCheck", "the save is not bound; the key names cannot be repaired");
    repairLane("upBind", "No UP");
    repairLane("downBind", "No DOWN");
    repairLane("leftBind", "No LEFT");
    repairLane("rightBind", "No RIGHT");
    repair("regenPotionBind");
    repair("screenShotBind");
    repair("fullScreenBind");
    repair("actionKeyBind");
    repair("gpupBind", "No GUP");
    repair("gpdownBind", "No GDOWN");
    repair("gpleftBind", "No GLEFT");
    repair("gprightBind", "No GRIGHT");
    if (vexel::VxG::save) vexel::VxG::save->flush();
    auto shown = [](const char* key) { return savedName(key).value_or("null"); };
    // The order is left, down, up, right, so the defaults show as "A-S-W-D".
    VX_TRACE("KeyBinds", "keyCheck",
             shown("leftBind") + "-" + shown("downBind") + "-" + shown("upBind") + "-" + shown("rightBind"));
}

void KeyBinds::resetBinds() {
    // The names must be in the record before loadKeyBinds runs, since it binds from what is saved.
    for (const Default& d : DEFAULTS) write(d.field, d.name);
    if (PlayerSettings* player = PlayerSettings::get_player1()) {
        player->controls->loadKeyBinds();
        return;
    }
    // No player to reload yet: the names must still reach the disk.
    VX_TRACE("KeyBinds", "resetBinds", "no player 1 to reload; the default names are only stored");
    if (vexel::VxG::save) vexel::VxG::save->flush();
}

}  // namespace game
