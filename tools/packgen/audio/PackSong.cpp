/*
 * Loads one song in the constructor and renders its audio on request. The record and melody become
 * a track, which is cut first if asked; the charts and singers are then built from that same
 * track, so they agree on its length and tempo. Rendering keeps no audio: each call to
 * instrumental() or vocals() renders anew from the track and the seed.
 */
#include "tools/packgen/audio/PackSong.h"

#include <fstream>
#include <sstream>

#include "platform/core/Dynamic.h"
#include "platform/core/Error.h"
#include "tools/packgen/audio/Limiter.h"
#include "tools/packgen/audio/Random.h"
#include "tools/packgen/audio/TrackRenderer.h"

namespace packgen::audio {

namespace {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw platform::Error("cannot read " + path.string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

PackSong::PackSong(const std::filesystem::path& folder, const platform::Dynamic& presets,
                   const platform::Dynamic& voices, bool smoke) {
    name_ = folder.filename().string();
    // The seed comes from the folder's name alone, so renaming the folder changes the charts' seed
    // and both audio seeds, while editing the song leaves them as they are.
    seed_ = Random::hash(name_);
    const std::filesystem::path file = folder / "song.json";
    platform::Dynamic record;
    try {
        record = platform::Dynamic::parse(readFile(file));
    } catch (const platform::Dynamic::exception& e) {
        throw platform::Error(file.string() + ": " + e.what());
    }
    if (!record.is_object() || !record.contains("melody") || !record["melody"].is_string())
        throw platform::Error(file.string() + ": a song names its \"melody\" file");
    const std::string melody = readFile(folder / record["melody"].get<std::string>());
    // The whole track is parsed before the cut, so a mistake in a later bar is reported in a smoke
    // run too.
    Track whole = Track::parse(record, presets, melody, name_, file.string());
    track_ = smoke ? whole.cut(whole.smokeBars) : whole;

    const ChartSettings settings = ChartSettings::from(record.value("song", platform::Dynamic::object()),
                                                       name_, track_.bpm, file.string());
    // Needs track_ in its final, possibly cut form, since frames() reads it. The conversion
    // truncates, so a partial step at the end is not counted.
    const int steps = int(frames() / (track_.stepSeconds() * kSampleRate));
    const SpecialNotes special = record.contains("specialNotes")
                                     ? SpecialNotes::from(record["specialNotes"], file.string())
                                     : SpecialNotes{};
    charts_ = std::make_unique<ChartGenerator>(settings, track_.melody, steps, seed_, special);

    // The singers' voices: named by the song, or the characters' own.
    std::map<std::string, VoicePreset> singers;
    const platform::Dynamic named = record.value("voices", platform::Dynamic::object());
    for (const auto& [singer, character] :
         {std::pair{"player", settings.player1}, std::pair{"opponent", settings.player2}}) {
        std::string voice = named.contains(singer) && named[singer].is_string()
                                ? named[singer].get<std::string>()
                                : character;
        // A name without a preset falls back to "default"; only when that is missing too does the
        // song fail.
        if (!voices.contains(voice)) voice = "default";
        if (!voices.contains(voice))
            throw platform::Error(file.string() + ": no voice for " + singer + " \"" + character + "\"");
        singers[singer] = VoicePreset::from(voices[voice], "voice \"" + voice + "\"");
    }
    singer_ = std::make_unique<VocalRenderer>(std::move(singers), track_.stepSeconds());

    // Chat lines: the game splits the text at every LF, so a final LF would add an empty line.
    if (const std::filesystem::path chat = folder / "dialogue.txt"; std::filesystem::exists(chat)) {
        chat_ = readFile(chat);
        if (chat_.find('\r') != std::string::npos)
            throw platform::Error(chat.string() + ": has CR line ends");
        // Removes one final LF only. A file holding nothing but a line end becomes empty here and
        // is refused by the next check.
        if (chat_.ends_with('\n')) chat_.pop_back();
        if (chat_.empty()) throw platform::Error(chat.string() + ": is empty");
    }

    if (record.contains("copies")) {
        for (const platform::Dynamic& c : record["copies"]) {
            if (!c.is_string()) throw platform::Error(file.string() + ": \"copies\" is a list of paths");
            copies_.push_back(c.get<std::string>());
        }
    }
}

// Asks the renderer instead of storing a count, so the length matches what instrumental() renders.
size_t PackSong::frames() const { return TrackRenderer(track_).frames(); }

AudioBuffer PackSong::instrumental() const { return TrackRenderer(track_).render(seed_); }

AudioBuffer PackSong::vocals() const {
    // The XOR with a fixed constant gives the vocals a seed of their own, different from the
    // instrumental's yet the same on every run.
    AudioBuffer out = singer_->render(track_.melody, frames(), seed_ ^ 0x766F6963ull);
    Limiter limiter;
    // Consonants and onsets peak well above the sung vowels; limiting them lifts the voice.
    limiter.thresholdDb = 6.0;
    limiter.process(out);
    return out;
}

}  // namespace packgen::audio
