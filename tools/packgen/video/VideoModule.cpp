// Plugs the cutscene videos into the generator: each scene script under video/scripts/
// becomes the producer of the video it names.

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/core/Dynamic.h"
#include "platform/core/Error.h"
#include "tools/packgen/Modules.h"
#include "tools/packgen/audio/Random.h"
#include "tools/packgen/audio/Track.h"
#include "tools/packgen/audio/TrackRenderer.h"
#include "tools/packgen/core/Generator.h"
#include "tools/packgen/video/VideoEncoder.h"
#include "tools/packgen/video/VideoRenderer.h"

namespace packgen {

namespace {

namespace fs = std::filesystem;
using platform::Dynamic;

// Adds the path to the message of a parse error. Only Dynamic::exception is caught; anything else
// goes up unchanged.
Dynamic readJson(const fs::path& path) {
    try {
        return Dynamic::parse(readFile(path));
    } catch (const Dynamic::exception& e) {
        throw platform::Error(path.string() + ": " + e.what());
    }
}

// The music of a video cut or held to its length, fading out over its last half second.
audio::AudioBuffer soundtrack(const video::SceneScript& script, const Dynamic& presets, double seconds,
                              const std::string& where, double& bpm) {
    const size_t frames = size_t(std::llround(seconds * audio::kSampleRate));
    audio::AudioBuffer out(frames);
    // A silent script returns before bpm is written, so the caller's 120 stands.
    if (script.silent) return out;
    audio::Track track =
        audio::Track::parse(script.music, presets, "", fs::path(script.file).stem().string(), where);
    bpm = track.bpm;
    // One bar more than the length needs: 9 s of 2 s bars gives 5 + 1 = 6. A longer track is cut
    // to that, a shorter one is left whole.
    const int bars = int(std::ceil(seconds / track.barSeconds())) + 1;
    if (bars < track.bars) track = track.cut(bars);
    // The seed comes from the script's file name alone, so a video gets the same one on each run.
    out.mix(audio::TrackRenderer(track).render(audio::Random::hash(script.file)));
    const size_t fade = std::min(frames, size_t(audio::kSampleRate / 2));
    // Runs backwards from the end: i = 0 is the last frame, at gain 0, and the gain grows towards
    // the start of the fade. The min above keeps the index in range when the sound is shorter than
    // the fade.
    for (size_t i = 0; i < fade; ++i) {
        const float g = float(i) / float(fade);
        out.left[frames - 1 - i] *= g;
        out.right[frames - 1 - i] *= g;
    }
    return out;
}

}  // namespace

void addVideos(Generator& g) {
    const fs::path root = g.options().sourceDir / "tools" / "packgen";
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(root / "video" / "scripts"))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    // Directory order is unspecified; sorting makes the producers register in the same order on
    // each run.
    std::sort(files.begin(), files.end());
    auto presets = std::make_shared<const Dynamic>(readJson(root / "audio" / "instruments.json"));
    for (const fs::path& file : files) {
        auto script = std::make_shared<const video::SceneScript>(
            video::SceneScript::parse(readJson(file), file.string()));
        // The producer holds the script and presets by shared pointer, so they last after this
        // loop has ended; the renderer keeps only a reference to the script.
        g.add("video", script->file, [script, presets, file](Output& out) {
            const double seconds = out.smoke() ? kSmokeVideoSeconds : script->seconds;
            double bpm = 120;
            // The sound is made first because it sets the bpm the renderer needs.
            const audio::AudioBuffer sound = soundtrack(*script, *presets, seconds, file.string(), bpm);
            const video::VideoRenderer renderer(*script, bpm);
            const int frames = int(std::lround(seconds * video::VideoRenderer::kFps));
            const std::vector<uint8_t> bytes = video::VideoEncoder::encode(
                video::VideoRenderer::kWidth, video::VideoRenderer::kHeight, frames,
                [&](int i, Image& image) { renderer.draw(i, image); }, sound, script->file);
            out.write(script->file,
                      std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        });
    }
}

}  // namespace packgen
