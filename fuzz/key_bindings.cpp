// Key bindings: the save record's game keys (leftBind, ..., killBind, gamepad names), any
// JSON, as the key check repairs them and the controls and the lane keys read them.
#include <cstddef>
#include <cstdint>

#include "fuzz/support/Harness.h"
#include "platform/core/Dynamic.h"
#include "source/controls/ClientPrefs.h"
#include "source/controls/KeyBinds.h"
#include "source/controls/PlayerSettings.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startEngine();
    game::PlayerSettings::init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    platform::Dynamic record = platform::Dynamic::parse(data, data + size, nullptr, false);
    if (record.is_discarded() || !record.is_object()) return 0;
    platform::Dynamic& save = *vexel::VxG::save->data;
    save = platform::Dynamic::object();
    for (auto it = record.begin(); it != record.end(); ++it) save[it.key()] = it.value();
    game::ClientPrefs::loadPrefs();
    game::PlayerSettings::get_player1()->controls->loadKeyBinds();
    game::KeyBinds::keyCheck();
    // After the check every lane has a name the key table knows.
    for (const char* lane : {"leftBind", "downBind", "upBind", "rightBind"})
        if (!game::KeyBinds::savedName(lane)) std::abort();
    game::ClientPrefs::loadPrefs();
    game::PlayerSettings::get_player1()->controls->loadKeyBinds();
    return 0;
}
