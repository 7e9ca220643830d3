// Plugs the audio pack into the generator: every sound, music track, song and chart becomes a
// producer of the contract rows it writes.

#include <memory>

#include "tools/packgen/Modules.h"
#include "tools/packgen/audio/AudioPack.h"
#include "tools/packgen/core/Generator.h"

namespace packgen {

void addAudio(Generator& g) {
    const audio::Profile profile =
        g.options().profile == Profile::Full ? audio::Profile::Full : audio::Profile::Smoke;
    auto pack =
        std::make_shared<const audio::AudioPack>(g.options().sourceDir / "tools" / "packgen", profile);
    for (const audio::AudioPack::Job& job : pack->jobs()) {
        g.add("audio", job.outputs, [pack, &job](Output& out) {
            for (const audio::PackFile& f : job.run())
                out.write(f.path,
                          std::string_view(reinterpret_cast<const char*>(f.bytes.data()), f.bytes.size()));
        });
    }
}

}  // namespace packgen
