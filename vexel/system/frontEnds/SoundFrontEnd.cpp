/*
 * Owns the master volume and mute state, one reusable music sound and a list of recycled effect
 * sounds. Playing loads an asset or stream into a sound, sets its volume and assigns it to a
 * group, the default one if none is given. Music lives outside the list, so pause, resume,
 * destroy, update and the focus calls handle it separately before walking the list. Volume changes
 * reach the output through volumeHandler, which receives 0 while muted.
 */
#include "vexel/system/frontEnds/SoundFrontEnd.h"

#include <algorithm>

#include "platform/assets/Assets.h"
#include "platform/core/Dynamic.h"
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
    list = makeRef<VxTypedGroup<VxSound>>();
    defaultSoundGroup = makeRef<VxSoundGroup>();
    defaultMusicGroup = makeRef<VxSoundGroup>();
    soundTrayEnabled = true;
    muteKeys = {VxKey::ZERO, VxKey::NUMPADZERO};
    volumeDownKeys = {VxKey::MINUS, VxKey::NUMPADMINUS};
    volumeUpKeys = {VxKey::PLUS, VxKey::NUMPADPLUS};
    muted = false;
    // Comes last so that saved values override the defaults set above.
    loadSavedPrefs();
}

// [SECTION] Loading and playing

void SoundFrontEnd::playMusic(const VxSoundAsset& asset, Float volume_, Bool looped, VxSoundGroup* group) {
    if (!music)
        music = makeRef<VxSound>();
    else if (music->active)
        music->stop();
    // Auto-destroy is off because this same object is loaded again for the next track.
    music->loadEmbedded(asset, looped, false);
    music->set_volume(volume_);
    // Makes destroy(false) pass over the music; only a forced destroy removes it.
    music->persist = true;
    music->set_group(group ? group : defaultMusicGroup.get());
    music->play();
}

Ref<VxSound> SoundFrontEnd::load(const VxSoundAsset& asset, Float volume_, Bool looped, VxSoundGroup* group,
                                 Bool autoDestroy, Bool autoPlay, const String& url, Callback onComplete,
                                 Callback onLoad) {
    if (asset.isNull() && url.empty()) return nullptr;
    Ref<VxSound> sound = list->recycle<VxSound>();
    if (!asset.isNull()) {
        sound->loadEmbedded(asset, looped, autoDestroy, std::move(onComplete));
        sound->set_volume(volume_);
        if (autoPlay) sound->play();
        sound->set_group(group ? group : defaultSoundGroup.get());
        // Runs before load returns, so the caller does not yet have the sound, and only if the
        // asset produced one.
        if (onLoad && sound->get_sound()) onLoad();
    } else {
        Callback loaded = std::move(onLoad);
        if (autoPlay) {
            // Called from within loadStream, while the sound is held here.
            loaded = [s = sound.get(), then = std::move(loaded)] {
                // Playback starts before the caller's own callback, which may be empty. The raw
                // pointer keeps the sound from owning itself through a callback it might store.
                s->play();
                if (then) then();
            };
        }
        sound->loadStream(url, looped, autoDestroy, std::move(onComplete), std::move(loaded));
        sound->set_volume(volume_);
        sound->set_group(group ? group : defaultSoundGroup.get());
    }
    return sound;
}

Ref<VxSound> SoundFrontEnd::stream(const String& url, Float volume_, Bool looped, VxSoundGroup* group,
                                   Bool autoDestroy, Callback onComplete, Callback onLoad) {
    if (url.empty()) return nullptr;
    // The null asset steers load into its URL branch, with autoPlay on.
    return load(nullptr, volume_, looped, group, autoDestroy, true, url, std::move(onComplete),
                std::move(onLoad));
}

Ref<platform::Sound> SoundFrontEnd::cache(const String& id) { return VxSoundAsset::getCached(id); }

void SoundFrontEnd::cacheAll() {
    // The returned sounds are dropped; the calls are made for their effect of filling the cache.
    for (const String& id : platform::Assets::list(platform::AssetType::SOUND)) VxSoundAsset::getCached(id);
}

Ref<VxSound> SoundFrontEnd::play(const VxSoundAsset& asset, Float volume_, Bool looped, VxSoundGroup* group,
                                 Bool autoDestroy, Callback onComplete) {
    // An id is resolved through the cache; the asset itself is not copied (nor its id).
    const VxSoundAsset cached = asset.isId ? VxSoundAsset(cache(asset.id)) : VxSoundAsset();
    // Both choices are const objects of the same type, so this binds to one of them without a
    // copy, and both outlive the calls below.
    const VxSoundAsset& resolved = asset.isId ? cached : asset;
    Ref<VxSound> sound = list->recycle<VxSound>();
    sound->loadEmbedded(resolved, looped, autoDestroy, std::move(onComplete));
    sound->set_volume(volume_);
    sound->play();
    sound->set_group(group ? group : defaultSoundGroup.get());
    return sound;
}

void SoundFrontEnd::pause() {
    if (music && music->exists && music->active) music->pause();
    for (size_t i = 0; i < list->members.size(); ++i) {
        Ref<VxSound> s = list->members[i];
        if (s && s->exists && s->active) s->pause();
    }
}

void SoundFrontEnd::resume() {
    if (music && music->exists) music->resume();
    for (size_t i = 0; i < list->members.size(); ++i) {
        Ref<VxSound> s = list->members[i];
        // Unlike pause, this does not test active: every existing sound gets the call, and VxSound
        // decides what resuming means for it.
        if (s && s->exists) s->resume();
    }
}

void SoundFrontEnd::destroy(Bool forceDestroy) {
    if (music && (forceDestroy || !music->persist)) {
        destroySound(music.get());
        music = nullptr;
    }
    for (size_t i = 0; i < list->members.size(); ++i) {
        Ref<VxSound> s = list->members[i];
        // Destroyed sounds keep their place in the list; only the reference to the music is
        // cleared.
        if (s && (forceDestroy || !s->persist)) destroySound(s.get());
    }
}

void SoundFrontEnd::destroySound(VxSound* sound) {
    // Leaving the groups could release the last other reference, so this one keeps the sound alive
    // until destroy has returned.
    Ref<VxSound> held(sound);
    defaultMusicGroup->remove(sound);
    defaultSoundGroup->remove(sound);
    sound->destroy();
}

// [SECTION] Volume

Float SoundFrontEnd::set_volume(Float value) {
    value = value == value ? std::clamp(value, 0.0, 1.0) : 0;  // NaN (a damaged save) is silence
    // Muting changes only what the handler hears. The stored volume keeps the requested level, so
    // unmuting can bring it back.
    if (volumeHandler) volumeHandler(muted ? 0 : value);
    return volume = value;
}

void SoundFrontEnd::changeVolume(Float amount) {
    // Cleared before set_volume so that the handler gets the real level: muted at 0.5, a step of
    // 0.1 sends 0.6. At 0.95 the same step gives 1.05, which is clamped to 1.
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
    // The chain allows one action per update, with mute ahead of volume up and volume up ahead of
    // volume down. Keys act on release, so holding one down does not repeat the step.
    if (keys->checkKeyArrayState(muteKeys, VxInputState::JUST_RELEASED))
        toggleMuted();
    else if (keys->checkKeyArrayState(volumeUpKeys, VxInputState::JUST_RELEASED))
        changeVolume(0.1);
    else if (keys->checkKeyArrayState(volumeDownKeys, VxInputState::JUST_RELEASED))
        changeVolume(-0.1);
}

void SoundFrontEnd::onFocusLost() {
    if (music) music->onFocusLost();
    for (size_t i = 0; i < list->members.size(); ++i)
        if (Ref<VxSound> s = list->members[i]) s->onFocusLost();
}

void SoundFrontEnd::onFocus() {
    if (music) music->onFocus();
    for (size_t i = 0; i < list->members.size(); ++i)
        if (Ref<VxSound> s = list->members[i]) s->onFocus();
}

void SoundFrontEnd::loadSavedPrefs() {
    // Without a save holding an object, the constructor's full volume and unmuted state remain.
    // Each entry below is also optional, and a null one counts as absent.
    if (!VxG::save || !VxG::save->data || !VxG::save->data->is_object()) return;
    const Dynamic& data = *VxG::save->data;
    auto v = data.find("volume");
    if (v != data.end() && !v->is_null()) {
        // A boolean counts as full volume or silence, and anything else is converted with 0 as the
        // fallback. A saved 2 becomes 1 through the clamp in set_volume.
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
