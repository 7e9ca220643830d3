#pragma once

#include <functional>
#include <string_view>

#include "platform/media/Sound.h"
#include "vexel/VxTypes.h"

namespace vexel {

// What a sound loads from: a platform sound used as it is, a factory that makes one (the
// engine's form of a sound class), or an asset identifier. A default-made one is no asset.
class VxSoundAsset {
public:
    using Factory = std::function<Ref<platform::Sound>()>;

    VxSoundAsset() = default;
    VxSoundAsset(std::nullptr_t) {}
    VxSoundAsset(Ref<platform::Sound> sound) : sound(std::move(sound)) {}
    VxSoundAsset(Factory factory) : factory(std::move(factory)) {}
    VxSoundAsset(String id) : id(std::move(id)), isId(true) {}
    VxSoundAsset(const char* id) : id(id ? id : ""), isId(id != nullptr) {}

    Ref<platform::Sound> sound;
    Factory factory;
    String id;
    Bool isId = false;

    Bool isNull() const { return !sound && !factory && !isId; }

    // The platform sound it stands for: the sound, a new one from the factory, or the
    // identifier's asset through the cache (null when no library has it).
    Ref<platform::Sound> resolve() const;

    // The sound asset of an identifier that a library lists as "SOUND" or else "MUSIC",
    // decoded once and kept in the asset cache. Null without a message when no library
    // lists it; null with a trace line when its data cannot be read or decoded. Only
    // identifiers the manifests list are read, so no identifier reaches other files.
    static Ref<platform::Sound> getCached(std::string_view id);
};

}  // namespace vexel
