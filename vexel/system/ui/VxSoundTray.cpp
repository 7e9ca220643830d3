/*
 * Builds the overlay once, then runs it from one timer. show lights the bars from the global
 * volume and restarts the timer; update counts it down, slides the tray up and at the end stores
 * the sound settings. The bars are refreshed in show alone, so a volume change appears with the
 * next show.
 */
#include "vexel/system/ui/VxSoundTray.h"

#include "platform/core/Dynamic.h"
#include "platform/display/Stage.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/system/VxAssets.h"
#include "vexel/system/VxSound.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/util/VxSave.h"

namespace vexel {

VxSoundTray::VxSoundTray() {
    _width = 80;
    _defaultScale = 2.0;
    visible = false;
    set_scaleX(_defaultScale);
    set_scaleY(_defaultScale);
    auto background = makeRef<platform::Bitmap>(makeRef<platform::BitmapData>(_width, 30, true, 0x7F000000));
    screenCenter();
    addChild(background);

    _text = makeRef<platform::TextField>();
    _text->set_width(background->get_width());
    _text->set_height(background->get_height());
    _text->multiline = true;
    _text->set_wordWrap(true);
    _text->selectable = false;
    _text->set_defaultTextFormat(platform::TextFormat(VxAssets::FONT_DEFAULT, 10, 0xFFFFFF, std::nullopt,
                                                      std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                      platform::TextFormatAlign::CENTER));
    addChild(_text);
    _text->set_text("VOLUME");
    _text->set_y(16);

    // Bar i is i + 1 pixels high; all stand on the line y = 15.
    for (Int i = 0; i < 10; ++i) {
        auto bar = makeRef<platform::Bitmap>(makeRef<platform::BitmapData>(4, i + 1, false, 0xFFFFFFFF));
        bar->set_x(10 + 6 * i);
        bar->set_y(14 - i);
        addChild(bar);
        _bars.push_back(bar);
    }

    // Starts just above the top edge, where the slide-out ends.
    set_y(-get_height());
    visible = false;
}

void VxSoundTray::show(Bool silent) {
    if (!silent && getSoundPath && VxG::sound) {
        if (std::optional<String> path = getSoundPath("plingUp")) {
            if (Ref<VxSound> sound = VxG::sound->load(*path)) sound->play();
        }
    }
    _timer = 1;
    set_y(0);
    visible = true;
    active = true;

    Int lit = 0;
    // Rounds to the nearest step, so a volume that drifted to 0.6999 still lights seven bars.
    if (VxG::sound && !VxG::sound->muted) lit = num::floorInt(VxG::sound->volume * 10 + 0.5);
    for (Int i = 0; i < static_cast<Int>(_bars.size()); ++i) _bars[i]->set_alpha(i < lit ? 1.0 : 0.5);
}

void VxSoundTray::update(Float elapsedMS) {
    if (_timer > 0) {
        _timer -= elapsedMS / 1000;
        return;
    }
    // One move per update: the slide takes the displayed height over twice the game height
    // per second.
    const Float height = get_height();
    // With a game height of 500, a 20 ms frame moves the tray 20 pixels.
    if (get_y() > -height) set_y(get_y() - elapsedMS / 1000 * VxG::height * 2);
    if (get_y() > -height) return;

    visible = false;
    active = false;
    if (VxG::save && VxG::save->data && VxG::sound) {
        Dynamic& data = *VxG::save->data;
        // Anything but an object is replaced by an empty one, so that the two keys can be set.
        if (!data.is_object()) data = Dynamic::object();
        data["mute"] = VxG::sound->muted;
        data["volume"] = VxG::sound->volume;
    }
    // Flushing waits for the end of the slide, so quick changes in a row, each restarting the
    // timer, cost one write.
    if (VxG::save) VxG::save->flush();
}

void VxSoundTray::screenCenter() {
    set_scaleX(_defaultScale);
    set_scaleY(_defaultScale);
    platform::Stage* stage = VxG::get_stage();
    if (!stage) return;
    const Float gameX = VxG::game ? VxG::game->get_x() : 0;
    // x is relative to the game sprite, so the game's own position is taken off: stage 800, a tray
    // 160 wide and a game at 40 give 320 - 40 = 280.
    set_x(0.5 * (stage->stageWidth - _width * _defaultScale) - gameX);
}

}  // namespace vexel
