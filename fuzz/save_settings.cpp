// The game's save record as the start reads it: the input is the record's file. It is bound
// from the save folder as the title screen binds it, then given its defaults and migrations,
// the language, the scores, the preferences and the key names are read from it, and it is
// written and bound again. A damaged file is moved aside and the game starts on an empty
// record; whatever the file held, the start leaves a record that it finds complete on the
// next start (the second start changes nothing) and that reads back as written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/support/Harness.h"
#include "platform/core/Dynamic.h"
#include "platform/storage/SaveEncoding.h"
#include "platform/storage/SharedObject.h"
#include "source/controls/ClientPrefs.h"
#include "source/controls/Controls.h"
#include "source/controls/KeyBinds.h"
#include "source/controls/PlayerSettings.h"
#include "source/data/Highscore.h"
#include "source/data/Language.h"
#include "source/data/SaveValue.h"
#include "source/shell/QuillexEngineData.h"

using platform::Dynamic;
using vexel::VxG;

namespace {

const char* const NAME = "zorble";
const char* const PATH = "tessmorrow";

// Every input writes the record (the key check and the start flush it).
std::string saveRoot() { return fuzz::memoryFolder() + "/settings"; }

// What the title screen does with the save before anything is shown.
void start() {
    VxG::save->bind(NAME, PATH);
    game::QuillexEngineData::initSave();
    game::Language::regenerateLang();
    game::Highscore::load();
    game::KeyBinds::keyCheck();
    game::ClientPrefs::loadPrefs();
    if (game::PlayerSettings* player = game::PlayerSettings::get_player1(); player && player->controls) {
        player->controls->loadKeyBinds();
        player->controls->setKeyboardScheme(
            game::SaveValue::flag("dfjk") ? game::KeyboardScheme::Solo() : game::KeyboardScheme::Duo(true),
            true);
    }
}

std::string encoded() {
    const Dynamic* record = game::SaveValue::record();
    if (!record) std::abort();  // the start always ends with a bound record
    return platform::SaveEncoding::encode(*record);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startEngine();
    fuzz::textLibrary({});
    game::PlayerSettings::init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::error_code ec;
    std::filesystem::remove_all(saveRoot(), ec);
    std::filesystem::create_directories(saveRoot() + "/" + PATH);
    {
        std::ofstream file(saveRoot() + "/" + PATH + "/" + NAME + ".json", std::ios::binary);
        file.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    // Forgets the record bound before, so the bind reads the file.
    platform::SharedObject::setSaveRoot(saveRoot());
    start();
    const std::string first = encoded();
    if (!VxG::save->flush()) std::abort();

    platform::SharedObject::setSaveRoot(saveRoot());
    start();
    if (encoded() != first) std::abort();  // read back as written, and nothing more to fill in
    VxG::save->bind("fuzz");
    return 0;
}
