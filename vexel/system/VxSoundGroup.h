#pragma once

#include <vector>

#include "vexel/VxTypes.h"

namespace vexel {

class VxSound;

// A shared volume that multiplies into the volume of every sound in it. A sound is in at
// most one group; the group's list and the sound's group always agree. The group keeps
// its sounds alive; a sound only names its group.
class VxSoundGroup : public RefCounted {
public:
    explicit VxSoundGroup(Float volume = 1);
    ~VxSoundGroup() override;

    std::vector<Ref<VxSound>> sounds;

    Float get_volume() const { return volume; }
    // Not clamped; every sound of the group takes it at once.
    Float set_volume(Float value);

    // False when the sound is already listed; otherwise lists it (taking it from its old
    // group) and returns true.
    Bool add(VxSound* sound);
    // False when the sound is not listed.
    Bool remove(VxSound* sound);
    void pause();
    void resume();

    // Read through get_volume; written through set_volume.
    Float volume = 1;
};

}  // namespace vexel
