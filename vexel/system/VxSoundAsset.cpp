#include "vexel/system/VxSoundAsset.h"

#include "platform/assets/Assets.h"
#include "platform/media/Sound.h"

namespace vexel {

Ref<platform::Sound> VxSoundAsset::resolve() const {
    if (sound) return sound;
    if (factory) return factory();
    if (isId) return getCached(id);
    return nullptr;
}

Ref<platform::Sound> VxSoundAsset::getCached(std::string_view id) {
    using platform::Assets;
    using platform::AssetType;
    if (!Assets::exists(id, AssetType::SOUND) && !Assets::exists(id, AssetType::MUSIC)) return nullptr;
    // Decoded once and cached; a file that does not decode gives a trace line.
    return Assets::getSound(id);
}

}  // namespace vexel
