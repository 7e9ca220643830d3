#include "vexel/system/VxSoundGroup.h"

#include <algorithm>

#include "vexel/system/VxSound.h"

namespace vexel {

VxSoundGroup::VxSoundGroup(Float volume_) { set_volume(volume_); }

VxSoundGroup::~VxSoundGroup() = default;

Float VxSoundGroup::set_volume(Float value) {
    volume = value;
    for (size_t i = 0; i < sounds.size(); ++i)
        if (VxSound* s = sounds[i].get()) s->updateTransform();
    return value;
}

Bool VxSoundGroup::add(VxSound* sound) {
    if (!sound) return false;
    if (std::find(sounds.begin(), sounds.end(), sound) != sounds.end()) return false;
    sounds.emplace_back(sound);
    sound->set_group(this);
    return true;
}

Bool VxSoundGroup::remove(VxSound* sound) {
    auto it = std::find(sounds.begin(), sounds.end(), sound);
    if (it == sounds.end()) return false;
    // Held, as the list may hold the last handle on it.
    Ref<VxSound> held = *it;
    // Leaving the group calls back into remove, which takes it off the list; answering
    // what the second removal found would report this removal as a failure.
    sound->set_group(nullptr);
    it = std::find(sounds.begin(), sounds.end(), sound);
    if (it != sounds.end()) sounds.erase(it);
    return true;
}

void VxSoundGroup::pause() {
    for (size_t i = 0; i < sounds.size(); ++i)
        if (Ref<VxSound> s = sounds[i]) s->pause();
}

void VxSoundGroup::resume() {
    for (size_t i = 0; i < sounds.size(); ++i)
        if (Ref<VxSound> s = sounds[i]) s->resume();
}

}  // namespace vexel
