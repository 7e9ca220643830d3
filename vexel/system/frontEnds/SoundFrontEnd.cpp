#include "vexel/system/frontEnds/SoundFrontEnd.h"

#include <algorithm>

#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/input/VxInputState.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/system/ui/VxSoundTray.h"
#include "vexel/util/VxSave.h"

namespace vexel {

SoundFrontEnd::SoundFrontEnd() {
    set_volume(1);
    list = makeRef<VxGroup>();
    soundTrayEnabled = true;
    muteKeys = {VxKey::ZERO, VxKey::NUMPADZERO};
    volumeDownKeys = {VxKey::MINUS, VxKey::NUMPADMINUS};
    volumeUpKeys = {VxKey::PLUS, VxKey::NUMPADPLUS};
    muted = false;
    loadSavedPrefs();
}

Float SoundFrontEnd::set_volume(Float value) {
    value = std::clamp(value, 0.0, 1.0);
    if (volumeHandler) volumeHandler(muted ? 0 : value);
    return volume = value;
}

void SoundFrontEnd::changeVolume(Float amount) {
    muted = false;
    set_volume(volume + amount);
    showSoundTray();
}

void SoundFrontEnd::toggleMuted() {
    muted = !muted;
    if (volumeHandler) volumeHandler(muted ? 0 : volume);
    showSoundTray();
}

void SoundFrontEnd::showSoundTray() {
    if (VxG::game && VxG::game->soundTray && soundTrayEnabled) VxG::game->soundTray->show(false);
}

void SoundFrontEnd::update(Float elapsed) {
    if (music && music->active) music->update(elapsed);
    if (list && list->active) list->update(elapsed);
    VxKeyboard* keys = VxG::keys.get();
    if (!keys) return;
    if (keys->checkKeyArrayState(muteKeys, VxInputState::JUST_RELEASED))
        toggleMuted();
    else if (keys->checkKeyArrayState(volumeUpKeys, VxInputState::JUST_RELEASED))
        changeVolume(0.1);
    else if (keys->checkKeyArrayState(volumeDownKeys, VxInputState::JUST_RELEASED))
        changeVolume(-0.1);
}

void SoundFrontEnd::destroy(Bool forceDestroy) {
    // Only a forced destroy takes the music: it persists across state switches.
    if (music && forceDestroy) {
        music->destroy();
        music = nullptr;
    }
    if (!forceDestroy || !list) return;
    for (size_t i = 0; i < list->members.size(); ++i)
        if (Ref<VxBasic> s = list->members[i]) s->destroy();
}

void SoundFrontEnd::pause() {}
void SoundFrontEnd::resume() {}
void SoundFrontEnd::onFocus() {}
void SoundFrontEnd::onFocusLost() {}

void SoundFrontEnd::loadSavedPrefs() {
    if (!VxG::save || !VxG::save->data || !VxG::save->data->is_object()) return;
    const Dynamic& data = *VxG::save->data;
    auto v = data.find("volume");
    if (v != data.end() && !v->is_null()) {
        Float saved = v->is_boolean() ? (v->get<bool>() ? 1.0 : 0.0) : platform::dynamicToFloat(*v, 0);
        set_volume(saved);
    }
    auto m = data.find("mute");
    if (m != data.end() && !m->is_null()) {
        if (m->is_boolean())
            muted = m->get<bool>();
        else
            muted = platform::dynamicToFloat(*m, 0) != 0;
    }
}

}  // namespace vexel
