/*
 * Pairs a callback with an optional sound and runs both when fired, callback first. Either may be
 * empty and is then skipped. The registry exposes the sound, fire and destroy by name, but not the
 * callback.
 */
#include "vexel/ui/VxButtonEvent.h"

#include "vexel/system/VxSound.h"
#include "vexel/util/VxDestroyUtil.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

VxButtonEvent::VxButtonEvent(Callback callback_, Ref<VxSound> sound_)
    : callback(std::move(callback_)), sound(std::move(sound_)) {}

VxButtonEvent::~VxButtonEvent() = default;

void VxButtonEvent::fire() {
    // The callback may destroy the button and with it this event.
    Ref<VxButtonEvent> self(this);
    if (callback) {
        // Runs a copy, because the callback may reassign or clear the member, which would destroy
        // the function while it is still executing.
        Callback call = callback;
        call();
    }
    // Read only after the callback, so a sound replaced there is the one played; the local
    // reference keeps it alive during play.
    if (Ref<VxSound> s = sound) s->play(true);
}

void VxButtonEvent::destroy() {
    callback = nullptr;
    sound = VxDestroyUtil::destroy(std::move(sound));
}

const VxPropertyRegistry& VxButtonEvent::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg(vxClassName);
        VxPropertyRegistry::Builder<VxButtonEvent>(reg)
            .object<VxSound>(
                "sound", [](VxButtonEvent& e) { return e.sound.get(); },
                [](VxButtonEvent& e, VxSound* s) { e.sound = Ref<VxSound>(s); })
            .method("fire", &VxButtonEvent::fire)
            .method("destroy", &VxButtonEvent::destroy);
        return reg;
    }();
    return r;
}

}  // namespace vexel
