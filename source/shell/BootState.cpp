#include "source/shell/BootState.h"

#include "platform/core/Dynamic.h"
#include "source/controls/KeyBinds.h"
#include "source/controls/PlayerSettings.h"
#include "source/data/Highscore.h"
#include "source/data/Language.h"
#include "source/shell/Main.h"
#include "source/shell/QuillexEngineData.h"
#include "vexel/VxG.h"
#include "vexel/util/VxSave.h"

namespace game {

void BootState::create() {
    PlayerSettings::init();
    // The cap of the record bound at this moment (the engine's own has none: 0 keeps the rate).
    if (Main* main = Main::current()) {
        const platform::Dynamic* data = vexel::VxG::save ? vexel::VxG::save->data : nullptr;
        main->setFPSCap(data && data->contains("fpsCap") ? platform::dynamicToFloat((*data)["fpsCap"]) : 0);
    }
    vexel::VxG::save->bind(SAVE_NAME, SAVE_PATH);
    QuillexEngineData::initSave();
    Language::regenerateLang();
    Highscore::load();
    KeyBinds::keyCheck();
    vexel::VxState::create();
}

}  // namespace game
