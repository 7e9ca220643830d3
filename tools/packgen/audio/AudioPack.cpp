/*
 * Reads the pack's data folder and turns it into a list of jobs, each pairing output paths with a
 * function that produces their bytes. The constructor loads the shared presets and voices first,
 * because songs and music tracks are parsed with them, then adds the songs, the music and the
 * sounds. Mastering, rendering and encoding wait inside the job functions. Those functions own
 * their inputs through copied strings and shared pointers, so they do not depend on the
 * constructor's locals.
 */
#include "tools/packgen/audio/AudioPack.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/core/Dynamic.h"
#include "platform/core/Error.h"
#include "platform/media/VorbisDecoder.h"
#include "tools/packgen/audio/JointMaster.h"
#include "tools/packgen/audio/Loudness.h"
#include "tools/packgen/audio/OggEncoder.h"
#include "tools/packgen/audio/PackSong.h"
#include "tools/packgen/audio/Random.h"
#include "tools/packgen/audio/SoundRecipe.h"
#include "tools/packgen/audio/TrackRenderer.h"

namespace packgen::audio {

namespace {

using platform::Dynamic;
namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw platform::Error("cannot read " + path.string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Parse errors are rethrown with the path in front, since the parser sees just the text;
// readFile's own error already names the path.
Dynamic readJson(const fs::path& path) {
    try {
        return Dynamic::parse(readFile(path));
    } catch (const Dynamic::exception& e) {
        throw platform::Error(path.string() + ": " + e.what());
    }
}

std::vector<uint8_t> bytesOf(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

std::vector<uint8_t> ogg(const AudioBuffer& audio, float quality, const std::string& path) {
    OggEncoder encoder;
    encoder.quality = quality;
    // A serial number from the path keeps each file's bytes fixed and distinct.
    encoder.serial = int(Random::hash(path) & 0x7FFFFFFF);
    return encoder.encode(audio);
}

// Decodes the two files as the game does and returns the true peak of their sum.
double decodedPeak(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    const auto pa = platform::VorbisDecoder::decode(a.data(), a.size(), "instrumental");
    const auto pb = platform::VorbisDecoder::decode(b.data(), b.size(), "vocals");
    return loudness::truePeak(JointMaster::sum(JointMaster::fromPcm(*pa), JointMaster::fromPcm(*pb)));
}

// A song's instrumental and vocals, mastered together and encoded. The codec moves peaks a
// little, so the decoded sum is measured again and both files come down together until it
// sits under the game's ceiling.
std::vector<PackFile> masteredPair(const PackSong& song, const std::string& instPath,
                                   const std::string& voicesPath) {
    // These are working copies: mastering and the later trims change them, and each encode starts
    // from them, not from decoded audio, so codec loss does not build up.
    AudioBuffer inst = song.instrumental(), voices = song.vocals();
    const JointMaster master;
    const JointMaster::Report report = master.process(inst, voices);
    std::vector<uint8_t> a = ogg(inst, 0.3f, instPath), b = ogg(voices, 0.2f, voicesPath);
    const double limit = loudness::fromDb(kPairCeilingDb);
    double peak = decodedPeak(a, b);
    for (int round = 0; round < 4 && peak > limit; ++round) {
        // Aims 0.1 dB below the ceiling to leave the next encode some slack. With the ceiling at
        // -1.0 dB and a decoded peak of -0.7 dB, the trim is -0.4 dB. Both parts take the same
        // factor, which keeps their balance. The qualities used here must match those of the first
        // encode.
        const float trim = float(loudness::fromDb(kPairCeilingDb - 0.1) / peak);
        inst.scale(trim);
        voices.scale(trim);
        a = ogg(inst, 0.3f, instPath);
        b = ogg(voices, 0.2f, voicesPath);
        peak = decodedPeak(a, b);
    }
    // After four trims a pair that is still too loud fails the job and is not written.
    if (peak > limit)
        throw platform::Error(instPath + ": the decoded pair still peaks at " +
                              std::to_string(loudness::toDb(peak)) + " dBTP");
    std::printf(
        "packgen: %s: Inst+Voices %+.2f dBTP %.2f LUFS before, %+.2f dBTP %.2f LUFS after "
        "(makeup %+.1f dB; decoded %+.2f dBTP)\n",
        song.name().c_str(), report.before.peakDb, report.before.loudness, report.after.peakDb,
        report.after.loudness, report.makeupDb, loudness::toDb(peak));
    return {{instPath, std::move(a)}, {voicesPath, std::move(b)}};
}

}  // namespace

AudioPack::AudioPack(const fs::path& root, Profile profile) {
    presets_ = readJson(root / "audio" / "instruments.json");
    voices_ = readJson(root / "audio" / "voices.json");
    const bool smoke = profile == Profile::Smoke;

    // Songs: their tracks, then their charts and offset files.
    std::vector<fs::path> songFolders;
    for (const auto& entry : fs::directory_iterator(root / "songs"))
        if (entry.is_directory() && fs::exists(entry.path() / "song.json"))
            songFolders.push_back(entry.path());
    // Directory iteration has no guaranteed order, so sorting keeps the job order the same on
    // every machine.
    std::sort(songFolders.begin(), songFolders.end());
    for (const fs::path& folder : songFolders) {
        auto song = std::make_shared<const PackSong>(folder, presets_, voices_, smoke);
        const std::string name = song->name();
        songs_.push_back(name);
        const std::string inst = "assets/songs/" + name + "/Inst.ogg";
        const std::string voices = "assets/songs/" + name + "/Voices.ogg";
        // The song is captured as a shared pointer, so it outlives this loop for as long as a job
        // needs it.
        jobs_.push_back({{inst, voices}, [song, inst, voices] { return masteredPair(*song, inst, voices); }});
        std::vector<std::string> chartPaths;
        for (Difficulty d :
             {Difficulty::Peaceful, Difficulty::Hard, Difficulty::Hardcore, Difficulty::UltraHardcore})
            chartPaths.push_back("assets/data/" + name + "/" + ChartGenerator::chartName(name, d) + ".json");
        for (const std::string& c : song->chartCopies()) chartPaths.push_back(c);
        // The offset path must stay last: the job below treats the final entry as the empty offset
        // file and everything before it as a chart.
        chartPaths.push_back("assets/data/" + name + "/0.offset");
        jobs_.push_back({chartPaths, [song, chartPaths] {
                             std::vector<PackFile> files;
                             // Must list the difficulties in the same order as the loop that built
                             // chartPaths, because the two are matched by index.
                             const Difficulty all[4] = {Difficulty::Peaceful, Difficulty::Hard,
                                                        Difficulty::Hardcore, Difficulty::UltraHardcore};
                             for (size_t i = 0; i + 1 < chartPaths.size(); ++i) {
                                 // Entries after the first four are the song's chart copies and
                                 // get the Hard text. With one copy there are six paths: 0 to 3
                                 // are the difficulties, 4 is the copy and 5 is the offset file.
                                 const Difficulty d = i < 4 ? all[i] : Difficulty::Hard;
                                 files.push_back({chartPaths[i], bytesOf(song->charts().text(d))});
                             }
                             files.push_back({chartPaths.back(), {}});
                             return files;
                         }});
        // A song without chat lines gets no dialogue job, so no empty file is listed among the
        // outputs.
        if (!song->chatLines().empty()) {
            const std::string chat = "assets/data/" + name + "/dialogue.txt";
            jobs_.push_back({{chat}, [song, chat] {
                                 return std::vector<PackFile>{{chat, bytesOf(song->chatLines())}};
                             }});
        }
    }

    // Music: menus, credits and the pause loops.
    std::vector<fs::path> musicFiles;
    // The music folder is optional, unlike the songs folder, whose iterator throws when it is
    // missing.
    if (fs::is_directory(root / "audio" / "music"))
        for (const auto& entry : fs::directory_iterator(root / "audio" / "music"))
            if (entry.path().extension() == ".json") musicFiles.push_back(entry.path());
    std::sort(musicFiles.begin(), musicFiles.end());
    for (const fs::path& file : musicFiles) {
        const Dynamic record = readJson(file);
        if (!record.is_object() || !record.contains("file") || !record["file"].is_string())
            throw platform::Error(file.string() + ": a music track names its output \"file\"");
        const std::string out = record["file"].get<std::string>();
        // The melody file is looked up beside the track's own record. Without a text value under
        // "melody", the parser receives an empty string.
        const std::string melody = record.contains("melody") && record["melody"].is_string()
                                       ? readFile(file.parent_path() / record["melody"].get<std::string>())
                                       : std::string();
        Track whole = Track::parse(record, presets_, melody, file.stem().string(), file.string());
        // The smoke profile keeps as many bars as the track itself asks for in smokeBars.
        auto track = std::make_shared<const Track>(smoke ? whole.cut(whole.smokeBars) : whole);
        jobs_.push_back({{out}, [track, out] {
                             return std::vector<PackFile>{
                                 {out, ogg(TrackRenderer(*track).render(Random::hash(out)), 0.3f, out)}};
                         }});
    }

    // Sounds, from their recipes.
    const Dynamic sounds = readJson(root / "audio" / "sounds.json");
    if (!sounds.is_object())
        throw platform::Error((root / "audio" / "sounds.json").string() + ": not a record");
    for (const auto& [path, recipe] : sounds.items()) {
        auto sound = std::make_shared<const SoundRecipe>(recipe, path);
        // The job needs its own copy of the path, since the loop's name refers into the sounds
        // record, which is gone once the constructor returns. The same path also seeds the render,
        // so renaming an output can change its sound.
        const std::string out = path;
        jobs_.push_back(
            {{out}, [sound, out] {
                 return std::vector<PackFile>{{out, ogg(sound->render(Random::hash(out)), 0.4f, out)}};
             }});
    }
}

std::vector<std::string> AudioPack::outputs() const {
    std::vector<std::string> out;
    for (const Job& job : jobs_) out.insert(out.end(), job.outputs.begin(), job.outputs.end());
    return out;
}

}  // namespace packgen::audio
