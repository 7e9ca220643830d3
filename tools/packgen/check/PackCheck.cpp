/*
 * Checks a generated asset pack against its contract and returns each problem as a line of text,
 * "path: what is wrong", instead of stopping at the first. checkAll() is the full run: it compares
 * files and manifests on disk, loads the libraries through the platform's own asset code, tests
 * each row by its kind, and compares songs with their charts once the rows are done. Rows that
 * already have a file problem are skipped there, which relies on the path standing before the
 * first ": ". checkSourceKeys() works apart from the pack and looks up the asset keys written in
 * the game's sources in the contract.
 */
#include "tools/packgen/check/PackCheck.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/assets/AssetManifest.h"
#include "platform/assets/Assets.h"
#include "platform/core/Dynamic.h"
#include "platform/media/VorbisDecoder.h"
#include "source/data/Song.h"
#include "tools/packgen/audio/AudioPack.h"
#include "tools/packgen/audio/JointMaster.h"
#include "tools/packgen/audio/Loudness.h"
#include "vexel/VxG.h"
#include "vexel/graphics/frames/VxAtlasFrames.h"
#include "vexel/system/VxAssets.h"

namespace packgen {

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as empty text, so callers report it by their own test for
// empty or invalid content. Binary mode keeps CR characters for the check of line ends.
std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string sizeText(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

// The id the game asks for: bare for the default library, "library:path" otherwise.
std::string idOf(const Contract& c, const std::string& path) {
    // A file of a library "week1" gets the id "week1:" followed by its full path; one in the
    // default library keeps the bare path.
    std::string lib = c.libraryOf(path);
    return lib.empty() || lib == "default" ? path : lib + ":" + path;
}

// A frame-name remainder as the animation controller reads it: digits give their value,
// anything else counts as 0.
int indexOf(std::string_view rest) {
    // The limit of nine digits keeps stoi within the range of int. "0007" gives 7, while "", "7a"
    // and " loop0003" give 0.
    if (rest.empty() || rest.size() > 9 || !std::all_of(rest.begin(), rest.end(), ::isdigit)) return 0;
    return std::stoi(std::string(rest));
}

// Stricter than indexOf(): text that is not a number is refused here instead of counting as 0.
// Frame ownership needs that difference.
bool isNumbered(std::string_view rest) {
    return !rest.empty() && std::all_of(rest.begin(), rest.end(), ::isdigit);
}

// Cheap signatures of the binary kinds the check does not decode itself.
std::string signatureProblem(const std::string& kind, const std::string& bytes) {
    // Returns the words that follow the path in a problem line, or an empty text if the signature
    // fits. An MP4 has its first box's four-byte size in front of "ftyp", hence the offset 4.
    if (bytes.empty()) return "is empty";
    if (kind == "ogg" && !bytes.starts_with("OggS")) return "is not an Ogg file";
    if (kind == "mp4" && (bytes.size() < 12 || bytes.compare(4, 4, "ftyp") != 0)) return "is not an MP4 file";
    return "";
}

}  // namespace

// [SECTION] Files and manifests

std::vector<std::string> PackCheck::checkFiles() const {
    std::vector<std::string> problems;
    std::set<std::string> expected;
    // The filesystem calls take an error code, so an absent file or folder gives a plain false or
    // ends the walk instead of throwing.
    std::error_code ec;
    for (const Entry& e : contract_.entries) {
        // Embedded rows have no file in the pack to look for, and pending rows may still lack
        // theirs.
        if (e.embedded || !e.pending.empty()) continue;
        for (const std::string& f : e.files()) {
            expected.insert(f);
            if (!fs::is_regular_file(packDir_ / f, ec)) problems.push_back(f + ": missing");
        }
    }
    // Pending rows may already be written by a module in progress; they are not extra files.
    std::set<std::string> known;
    for (const Entry& e : contract_.entries)
        for (const std::string& f : e.files()) known.insert(f);
    for (const auto& [name, folder] : contract_.libraries) {
        for (auto it = fs::recursive_directory_iterator(packDir_ / folder, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (!it->is_regular_file(ec)) continue;
            // The contract names files relative to the pack with forward slashes, so the path on
            // disk is brought to that form before the lookup.
            std::string rel = it->path().lexically_relative(packDir_).generic_string();
            if (!known.count(rel)) problems.push_back(rel + ": in the pack but not in the contract");
        }
    }
    // Each manifest lists exactly the files of its library.
    std::vector<platform::AssetManifest::Folders> libraries;
    for (const auto& [name, folder] : contract_.libraries) libraries.push_back({name, {folder}});
    // A fresh scan of the folders says what each manifest should hold. The comparison then runs
    // both ways: listed files must exist, and files found on disk must be listed.
    auto onDisk = platform::AssetManifest::scanLibraries(packDir_.string(), libraries);
    for (const auto& want : onDisk) {
        std::string path = "manifest/" + want.name + ".json";
        if (!fs::is_regular_file(packDir_ / path, ec)) continue;  // reported as missing above
        std::string error;
        auto have = platform::AssetManifest::fromFile((packDir_ / path).string(), error);
        if (!have) {
            problems.push_back(path + ": " + error);
            continue;
        }
        if (have->name != want.name) problems.push_back(path + ": names the library \"" + have->name + "\"");
        std::set<std::string> listed;
        for (const auto& a : have->assets) {
            listed.insert(a.file);
            if (!fs::is_regular_file(packDir_ / a.file, ec))
                problems.push_back(path + ": lists " + a.file + ", which is missing");
        }
        for (const auto& a : want.assets)
            if (!listed.count(a.file)) problems.push_back(path + ": does not list " + a.file);
    }
    return problems;
}

// [SECTION] Atlas animations

std::vector<std::string> PackCheck::checkAnimations(const std::string& path,
                                                    const std::vector<Animation>& animations,
                                                    const std::vector<std::string>& frameNames) {
    std::vector<std::string> problems;
    // A frame belongs to the longest listed prefix that, followed by a number, makes its name.
    auto owner = [&](const std::string& name) -> const Animation* {
        // With the prefixes "up" and "up1", the frame "up10001" fits both as a number, and the
        // longer "up1" owns it. Of two equal prefixes the first listed wins, so prefixes must
        // differ within one atlas.
        const Animation* best = nullptr;
        for (const Animation& a : animations)
            if (name.starts_with(a.prefix) && isNumbered(std::string_view(name).substr(a.prefix.size())) &&
                (!best || a.prefix.size() > best->prefix.size()))
                best = &a;
        return best;
    };
    for (const Animation& a : animations) {
        // Everything that starts with the prefix is what an animation without indices would play,
        // whether or not a number follows directly.
        std::vector<const std::string*> taken;
        for (const std::string& n : frameNames)
            if (n.starts_with(a.prefix)) taken.push_back(&n);
        int own = 0;
        for (const std::string* n : taken) {
            const Animation* o = owner(*n);
            // Owned frames count towards minFrames. A foreign frame matters only without indices,
            // because an animation with indices picks its frames one by one and is tested below. A
            // frame with no owner is reported without naming another prefix.
            if (o == &a) {
                ++own;
            } else if (a.indices.empty()) {
                problems.push_back(path + ": prefix \"" + a.prefix + "\" also takes the frame \"" + *n +
                                   "\"" + (o ? " of \"" + o->prefix + "\"" : ""));
            }
        }
        if (own < a.minFrames)
            problems.push_back(path + ": \"" + a.prefix + "\" has " + std::to_string(own) +
                               " frames, needs " + std::to_string(a.minFrames));
        // addByIndices takes the first frame in XML order whose remainder reads as the index.
        for (int index : a.indices) {
            // Order matters here: with the prefix "idle" and index 0, a frame "idle loop0003"
            // reads as 0 too, and if it stands before "idle0000" in the XML it is the one found.
            // The owner test then reports it.
            const std::string* first = nullptr;
            for (const std::string& n : frameNames)
                if (n.starts_with(a.prefix) &&
                    indexOf(std::string_view(n).substr(a.prefix.size())) == index) {
                    first = &n;
                    break;
                }
            if (!first)
                problems.push_back(path + ": \"" + a.prefix + "\" has no frame " + std::to_string(index));
            else if (owner(*first) != &a)
                problems.push_back(path + ": \"" + a.prefix + "\" index " + std::to_string(index) +
                                   " finds \"" + *first + "\" first");
        }
    }
    return problems;
}

// [SECTION] Songs

namespace {

struct ChartEnd {
    std::string path, song;  // the chart, and the folder of its song's tracks
    double lastMs;           // where its last note (with its hold) ends
};

std::string lowerCase(std::string s) {
    // The cast keeps bytes above 127 from reaching tolower as negative values, which it does not
    // accept.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The chart loader's cut: white space around the text and anything after its last "}" go.
std::string textBeforeLastBrace(const std::string& text) {
    // Text without a brace is returned whole. Once a brace is found, the search for the first
    // character that is not white space cannot fail, so `first` needs no test.
    const size_t brace = text.rfind('}');
    if (brace == std::string::npos) return text;
    const size_t first = text.find_first_not_of(" \t\r\n");
    return text.substr(first, brace + 1 - first);
}

// Loads a chart the way the game does (assets/data/<folder>/<name>.json; a chart directly in
// assets/data/ has no folder) and finds the end of its last note.
std::optional<ChartEnd> loadChart(const Entry& row, const std::function<void(const std::string&)>& fail) {
    const std::string& path = row.path;
    // "assets/data/x/x-hard.json" gives the folder "x" and the name "x-hard".
    const fs::path rel = fs::path(path).lexically_relative("assets/data");
    const std::string name = rel.stem().string();
    const std::string folder = rel.has_parent_path() ? rel.parent_path().generic_string() : "";
    try {
        // The game asks for a chart without a folder as "data//<name>.json", an id the manifests
        // do not list as such; its text is parsed as the loader parses a loaded text.
        platform::Ref<game::Song> song =
            folder.empty()
                ? game::Song::fromText(textBeforeLastBrace(platform::Assets::getText(path).value_or("")))
                : game::Song::loadFromJson(name, folder);
        // Holds count to their end: a note at 60000 ms with a 500 ms hold gives 60500. The start
        // value of -1 stays if no note is found.
        double last = -1;
        for (const auto& section : song->get_notes()) {
            if (!section) continue;
            for (const auto& n : section->get_sectionNotes())
                if (n) last = std::max(last, n->get_time() + n->get_sustainLength());
        }
        if (last < 0) {
            fail("has no notes");
            return std::nullopt;
        }
        // checkNoteTypes() already puts "path: " in front of its texts and `fail` adds it again,
        // so the first copy is cut off.
        for (const std::string& p : PackCheck::checkNoteTypes(*song, row)) fail(p.substr(path.size() + 2));
        // The tracks lie in a folder in lower case named after the chart's folder, or after the
        // song's own title if the chart has none.
        return ChartEnd{path, lowerCase(folder.empty() ? song->get_song() : folder), last};
    } catch (const platform::Error& e) {
        fail(std::string("does not load with the game's chart loader: ") + e.what());
        return std::nullopt;
    }
}

// Every chart ends before its instrumental does, a song's two tracks have one length (the
// vocals resync when they drift from the instrumental), and their sum stays under the ceiling.
std::vector<std::string> checkSongs(
    const std::vector<ChartEnd>& charts, const std::map<std::string, int64_t>& frames,
    const std::map<std::string, std::shared_ptr<platform::PcmBuffer>>& tracks) {
    std::vector<std::string> problems;
    // Several charts can share one pair of tracks. This set makes sure that the pair is compared
    // once, while each chart's end is still tested.
    std::set<std::string> compared;
    for (const ChartEnd& c : charts) {
        const std::string inst = "assets/songs/" + c.song + "/Inst.ogg";
        const std::string voices = "assets/songs/" + c.song + "/Voices.ogg";
        const auto i = frames.find(inst);
        if (i == frames.end()) {
            problems.push_back(c.path + ": no decoded " + inst + " to play it with");
            continue;
        }
        // The frame counts were converted to 44100 per second when the tracks were decoded, so
        // this rate fits files of any rate. 4410000 frames make 100000 ms.
        const double instMs = double(i->second) * 1000.0 / 44100.0;
        // A note that ends exactly with the track is reported too.
        if (c.lastMs >= instMs)
            problems.push_back(c.path + ": the last note ends at " + std::to_string(c.lastMs) +
                               " ms, after " + inst + " (" + std::to_string(instMs) + " ms)");
        const auto v = frames.find(voices);
        // A song without decoded vocals is left alone here. Only songs with both tracks enter the
        // set, because the insertion comes second in the condition.
        if (v == frames.end() || !compared.insert(c.song).second) continue;
        if (v->second != i->second)
            problems.push_back(voices + ": " + std::to_string(v->second) + " frames, but " + inst + " has " +
                               std::to_string(i->second));
        // The game plays both at volume 1: their sum must stay under the ceiling.
        const auto ti = tracks.find(inst), tv = tracks.find(voices);
        if (ti == tracks.end() || tv == tracks.end()) continue;
        using audio::JointMaster;
        // The tracks are added before measuring, since two peaks that are harmless alone may
        // coincide: 0.5 and 0.5, about -6 dB each, can reach 1.0, which is 0 dB.
        const double peak = audio::loudness::truePeak(
            JointMaster::sum(JointMaster::fromPcm(*ti->second), JointMaster::fromPcm(*tv->second)));
        if (audio::loudness::toDb(peak) > audio::kPairCeilingDb)
            problems.push_back("assets/songs/" + c.song + ": Inst and Voices together peak at " +
                               std::to_string(audio::loudness::toDb(peak)) + " dBTP, over " +
                               std::to_string(audio::kPairCeilingDb));
    }
    return problems;
}

}  // namespace

// [SECTION] Note types

std::vector<std::string> PackCheck::checkNoteTypes(const game::Song& song, const Entry& row) {
    std::vector<std::string> problems;
    auto fail = [&](const std::string& what) { problems.push_back(row.path + ": " + what); };
    // The row's list and the types found in the chart must agree in both directions. Type 0 is not
    // collected below, so a row that names it would be told that it is absent.
    std::set<int> wanted;
    if (row.extra().contains("noteTypes"))
        for (const auto& t : row.extra()["noteTypes"]) wanted.insert(t.get<int>());
    struct Played {
        double from, to;
        int type;
    };
    std::vector<Played> player;
    std::set<int> found;
    for (const auto& section : song.get_notes()) {
        if (!section) continue;
        for (const auto& n : section->get_sectionNotes()) {
            if (!n) continue;
            const int type = n->get_noteType();
            if (type != 0) found.insert(type);
            // Lanes 0 to 3 belong to the player in a must-hit section, and the lanes from 4 up in
            // the others. Lane 5 in a section that is not must-hit compares false with false and
            // so counts as the player's.
            if (section->get_mustHitSection() == (n->get_lane() < 4))
                player.push_back({n->get_time(), n->get_time() + n->get_sustainLength(), type});
        }
    }
    for (int t : wanted)
        if (!found.count(t)) fail("has no note of type " + std::to_string(t));
    for (int t : found)
        if (!wanted.count(t))
            fail("has notes of type " + std::to_string(t) + ", which its row does not name");
    // The lists of sections need not be in time order, so sorting makes the problems come out by
    // time.
    std::sort(player.begin(), player.end(), [](const Played& a, const Played& b) { return a.from < b.from; });
    for (size_t i = 0; i < player.size(); ++i) {
        const Played& h = player[i];
        // Types 2 and 3 are the harmful ones. They must be single taps and need kHarmfulRoomMs
        // free of other player notes on both sides.
        if (h.type != 2 && h.type != 3) continue;
        if (h.to > h.from) fail("holds a harmful note at " + std::to_string(h.from) + " ms");
        // The whole list is searched, not just the neighbours: sorting is by start, and a long
        // hold that began much earlier may still reach this note.
        for (size_t j = 0; j < player.size(); ++j) {
            if (j == i) continue;
            // A later note is measured from start to start, an earlier or simultaneous one from
            // its end. A hold from 900 to 1100 around a harmful note at 1000 gives -100, which is
            // below the limit and so reported.
            const double gap = player[j].from > h.from ? player[j].from - h.from : h.from - player[j].to;
            if (gap < kHarmfulRoomMs) {
                fail("has a note of the player " + std::to_string(int(gap)) +
                     " ms from the harmful note at " + std::to_string(h.from) + " ms");
                // One report for each harmful note is enough, even if several notes crowd it.
                break;
            }
        }
    }
    return problems;
}

// [SECTION] Videos

namespace {

// Returns what the command prints. A command that cannot start gives an empty text and the exit
// status is not looked at, so the caller must judge the output itself.
std::string run(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
        pclose(pipe);
    }
    return out;
}

// Top-level boxes of an MP4 in file order.
std::vector<std::string> topBoxes(const std::string& bytes) {
    // Each box starts with its size, high byte first, followed by a four-letter name. The size
    // includes this header, so adding it leads to the next box: a first box of 32 bytes puts the
    // second at offset 32.
    std::vector<std::string> boxes;
    size_t at = 0;
    while (at + 8 <= bytes.size() && boxes.size() < 64) {
        uint64_t size = 0;
        for (int k = 0; k < 4; ++k) size = size << 8 | uint8_t(bytes[at + size_t(k)]);
        // Size 1 means that the real size follows the name as eight bytes, which large media boxes
        // use.
        if (size == 1 && at + 16 <= bytes.size()) {
            size = 0;
            for (int k = 8; k < 16; ++k) size = size << 8 | uint8_t(bytes[at + size_t(k)]);
        }
        boxes.push_back(bytes.substr(at + 4, 4));
        // Size 0 stands for a box that runs to the end of the file, and anything else below 8
        // could not even hold the header. Either way there is no next box to go to.
        if (size < 8) break;
        at += size;
    }
    return boxes;
}

}  // namespace

std::vector<std::string> PackCheck::checkVideo(const Entry& row, const fs::path& file, Profile profile) {
    std::vector<std::string> problems;
    auto fail = [&](const std::string& what) { problems.push_back(row.path + ": " + what); };
    // The path passes through a shell, so it is wrapped in single quotes. A quote inside closes
    // the text, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
    std::string path = file.string(), q = "'";
    for (char c : path) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    q += "'";
    // Parsing without exceptions turns empty or broken output into a value that is not an object,
    // so an absent ffprobe and an unreadable video end in the same report.
    const auto probe = nlohmann::json::parse(
        run("ffprobe -v error -show_entries stream=codec_name,codec_type,width,height,pix_fmt,r_frame_rate"
            ":format=duration -of json " +
            q + " 2>/dev/null"),
        nullptr, false);
    if (!probe.is_object() || !probe.contains("streams")) {
        fail("ffprobe cannot read it (the pack needs Debian's ffmpeg)");
        return problems;
    }
    int video = 0, sound = 0;
    for (const auto& st : probe["streams"]) {
        const std::string type = st.value("codec_type", ""), codec = st.value("codec_name", "");
        if (type == "video") {
            ++video;
            if (codec != "h264") fail("its video is " + codec + ", not h264");
            if (st.value("pix_fmt", "") != "yuv420p")
                fail("its pixels are " + st.value("pix_fmt", "") + ", not yuv420p");
            if (st.value("width", 0) != 1280 || st.value("height", 0) != 720)
                fail("is " + sizeText(st.value("width", 0), st.value("height", 0)) + ", not 1280x720");
            if (st.value("r_frame_rate", "") != "24/1")
                fail("runs at " + st.value("r_frame_rate", "") + " fps, not 24");
        } else if (type == "audio") {
            ++sound;
            if (codec != "aac") fail("its sound is " + codec + ", not aac");
        }
    }
    if (video != 1) fail("has " + std::to_string(video) + " video streams, not 1");
    if (sound != 1) fail("has " + std::to_string(sound) + " sound streams, not 1");
    // ffprobe writes the duration as text, hence the conversion. If it is absent, it counts as 0
    // seconds and fails the smoke test, or the row's minimum if that is above 0.
    const double seconds =
        std::atof(probe.value("format", nlohmann::json::object()).value("duration", "0").c_str());
    const double least = row.extra().value("minSeconds", 0.0);
    // Smoke videos may last from 1.9 to 2.1 s whatever the row asks for; the row's minimum applies
    // to the full profile.
    if (profile == Profile::Smoke) {
        if (std::abs(seconds - 2.0) > 0.1)
            fail("lasts " + std::to_string(seconds) + " s, not the short profile's 2 s");
    } else if (seconds < least) {
        fail("lasts " + std::to_string(seconds) + " s, less than " + std::to_string(least) + " s");
    }
    const std::vector<std::string> boxes = topBoxes(slurp(file));
    // The index "moov" must stand before the media data "mdat", so that playback can begin before
    // the whole file has been read.
    const auto moov = std::find(boxes.begin(), boxes.end(), "moov"),
               mdat = std::find(boxes.begin(), boxes.end(), "mdat");
    if (moov == boxes.end() || mdat == boxes.end() || moov > mdat)
        fail("does not have its index first (faststart)");
    return problems;
}

// [SECTION] Every row by its kind

std::vector<std::string> PackCheck::checkAll() const {
    std::vector<std::string> problems = checkFiles();
    std::set<std::string> missing;
    // Cutting at the first ": " leaves the path: "assets/a.png: missing" gives "assets/a.png".
    // Rows with such a file are passed over below, so one fault does not cause a string of others.
    for (const std::string& p : problems) missing.insert(p.substr(0, p.find(": ")));

    vexel::VxG::initStatics();
    // Assets left from an earlier use are dropped first, so that lookups below find what this
    // pack's manifests list. The end of the method resets them again.
    platform::Assets::reset();
    std::vector<std::string> names;
    for (const auto& [name, folder] : contract_.libraries) names.push_back(name);
    if (!platform::Assets::loadManifests(packDir_.string() + "/", names))
        problems.push_back("manifest: the libraries do not load from their manifests");
    // The engine's own assets join the default library before the rows are looked up in it.
    if (auto lib = platform::Assets::getLibrary("default")) vexel::VxAssets::registerEngineAssets(*lib);

    FT_Library ft = nullptr;
    FT_Init_FreeType(&ft);
    // Accepts "en" and "pt-br", but not "EN" or "en_us".
    const std::regex languageCode("^[a-z]{2,3}(-[a-z0-9]{2,8})?$");
    int languages = 0;

    // Decoded lengths of the sounds and the end of each chart's last note, for the checks of
    // songs after the loop.
    std::map<std::string, int64_t> soundFrames;
    // The decoded tracks are kept until after the loop, because the joint peak needs the samples
    // and not just the lengths.
    std::map<std::string, std::shared_ptr<platform::PcmBuffer>> songTracks;
    std::vector<ChartEnd> charts;

    for (const Entry& e : contract_.entries) {
        if (!e.pending.empty()) continue;
        if (std::any_of(e.files().begin(), e.files().end(), [&](auto& f) { return missing.count(f); }))
            continue;
        const std::string id = e.embedded ? e.path : idOf(contract_, e.path);
        auto fail = [&](const std::string& what) { problems.push_back(e.path + ": " + what); };
        // Manifests and notices are not asked for through a library. checkFiles() has dealt with
        // the manifests, and notices are read from disk below.
        if (e.kind != "manifest" && e.kind != "notice" && !platform::Assets::exists(id)) {
            fail("no loaded library lists " + id);
            continue;
        }
        if (e.kind == "png" || e.kind == "grid" || e.kind == "sparrow") {
            platform::Ref<platform::BitmapData> bmp = platform::Assets::getBitmapData(id, false);
            if (!bmp) {
                fail("does not decode as an image");
                continue;
            }
            int w = bmp->get_width(), h = bmp->get_height();
            if (e.size && (w != e.size->first || h != e.size->second))
                fail("is " + sizeText(w, h) + ", must be " + sizeText(e.size->first, e.size->second));
            // With cells of 150x150 an image of 450x300 passes, and one of 460x300 leaves a
            // remainder of 10 and fails.
            if (e.cell && (w % e.cell->first || h % e.cell->second))
                fail("is " + sizeText(w, h) + ", not a whole number of " +
                     sizeText(e.cell->first, e.cell->second) + " cells");
            if (w > 4096 || h > 4096) fail("is larger than 4096x4096");
            if (e.extra().value("opaque", false)) {
                // The top byte of a pixel is its alpha. Setting y to h ends the outer loop as
                // well, so only the first offending pixel is reported.
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        if ((bmp->getPixel32(x, y) >> 24) != 0xFF) {
                            fail("has a pixel that is not opaque at " + sizeText(x, y));
                            y = h;
                            break;
                        }
            }
            if (e.kind == "sparrow") {
                // The second file of a sparrow row is the XML that describes its PNG.
                std::string xmlPath = e.files()[1];
                std::string xmlId = idOf(contract_, xmlPath);
                std::string text = slurp(packDir_ / xmlPath);
                try {
                    // The engine's reader goes first, because it decides whether the game can use
                    // the atlas. If it throws, the checks of single frames are skipped.
                    platform::Ref<vexel::VxGraphic> g = vexel::VxGraphic::fromBitmapData(bmp, false, id);
                    vexel::VxAtlasFrames::fromSparrow(g, xmlId);
                } catch (const std::exception& ex) {
                    problems.push_back(xmlPath + ": the engine's reader refuses it: " + ex.what());
                    continue;
                }
                // The XML is parsed again here for the plain list of names in file order, which
                // checkAnimations() needs to tell which frame is found first.
                pugi::xml_document doc;
                doc.load_string(text.c_str(), pugi::parse_default & ~pugi::parse_doctype);
                std::vector<std::string> frameNames;
                for (pugi::xml_node t : doc.document_element().children("SubTexture")) {
                    frameNames.push_back(t.attribute("name").value());
                    int x = t.attribute("x").as_int(), y = t.attribute("y").as_int();
                    int fw = t.attribute("width").as_int(), fh = t.attribute("height").as_int();
                    // A frame may touch the right and bottom edges but not cross them: on a page
                    // 512 wide, x 500 with width 12 fits and width 13 does not. An absent
                    // attribute reads as 0.
                    if (x < 0 || y < 0 || x + fw > w || y + fh > h)
                        problems.push_back(xmlPath + ": frame \"" + frameNames.back() +
                                           "\" lies outside the page");
                }
                for (const std::string& p : checkAnimations(xmlPath, e.animations, frameNames))
                    problems.push_back(p);
            }
        } else if (e.kind == "language") {
            ++languages;
            std::string code = fs::path(e.path).stem().string();
            if (!std::regex_match(code, languageCode)) fail("the code " + code + " is not a language code");
            // A text that cannot be loaded becomes "", which does not parse, so it is reported as
            // not being a JSON object.
            auto doc = nlohmann::json::parse(platform::Assets::getText(id).value_or(""), nullptr, false);
            if (!doc.is_object()) {
                fail("is not a JSON object");
                continue;
            }
            for (const std::string& k : contract_.languageKeys)
                if (!doc.contains(k) || !doc[k].is_string()) fail("has no text \"" + k + "\"");
            if (!doc.contains("usesUnicode") || !doc["usesUnicode"].is_boolean())
                fail("has no boolean \"usesUnicode\"");
        } else if (e.kind == "text" || e.kind == "notice" || e.kind == "xml" || e.kind == "lua") {
            std::string text = slurp(packDir_ / e.path);
            // An empty file is a problem unless its row allows it with "empty".
            if (text.empty() && !e.extra().value("empty", false)) fail("is empty");
            if (e.kind == "text" && text.find('\r') != std::string::npos) fail("has CR line ends");
            if (e.extra().contains("lines")) {
                std::regex line(e.extra()["lines"].get<std::string>());
                std::istringstream in(text);
                // The pattern must match each whole line, blank ones in between included. A line
                // end at the very end of the file does not add another line.
                int n = 1;
                for (std::string l; std::getline(in, l); ++n)
                    if (!std::regex_match(l, line))
                        fail("line " + std::to_string(n) + " does not read as " +
                             e.extra()["lines"].get<std::string>());
            }
        } else if (e.kind == "json" || e.kind == "chart") {
            auto doc = nlohmann::json::parse(slurp(packDir_ / e.path), nullptr, false);
            // Plain JSON only has to parse. A chart must also load with the game's own loader, and
            // its end is kept for the comparison with its tracks.
            if (doc.is_discarded())
                fail("is not valid JSON");
            else if (e.kind == "chart") {
                if (std::optional<ChartEnd> end = loadChart(e, fail)) charts.push_back(*end);
            }
        } else if (e.kind == "font") {
            FT_Face face = nullptr;
            std::string file = (packDir_ / e.path).string();
            // FreeType returns 0 on success, and only then is there a face to release.
            if (FT_New_Face(ft, file.c_str(), 0, &face))
                fail("does not open as a font");
            else
                FT_Done_Face(face);
        } else if (e.kind == "ogg" || e.kind == "mp4") {
            auto bytes = platform::Assets::getBytes(id);
            // A file that the library cannot deliver becomes an empty text, which
            // signatureProblem() reports as empty.
            std::string s = bytes ? std::string(bytes->begin(), bytes->end()) : "";
            if (std::string why = signatureProblem(e.kind, s); !why.empty())
                fail(why);
            else if (e.kind == "mp4")
                for (const std::string& p : checkVideo(e, packDir_ / e.path, profile_)) problems.push_back(p);
            else if (e.kind == "ogg" && !e.embedded) {
                // The engine's own decoder, as the game plays it.
                try {
                    auto pcm = platform::VorbisDecoder::decode(reinterpret_cast<const uint8_t*>(s.data()),
                                                               s.size(), e.path);
                    if (pcm->frames() == 0) fail("decodes to no sound");
                    // Lengths are brought to 44100 frames per second, so files of different rates
                    // compare: 96000 frames at 48000 become 88200. The lower bound of 1 prevents a
                    // division by zero.
                    soundFrames[e.path] = pcm->frames() * 44100 / std::max(1, pcm->sampleRate);
                    // Only song tracks keep their samples; for other sounds the length is enough,
                    // and their memory is freed.
                    if (e.path.starts_with("assets/songs/")) songTracks[e.path] = pcm;
                } catch (const platform::Error& err) {
                    fail(std::string("does not decode: ") + err.what());
                }
            }
        }
    }
    // This must wait for the end of the loop, since a chart's row may stand before the rows of its
    // tracks.
    for (const std::string& p : checkSongs(charts, soundFrames, songTracks)) problems.push_back(p);
    if (languages > 15) problems.push_back("assets/languages: more than 15 languages");
    FT_Done_FreeType(ft);
    platform::Assets::reset();
    vexel::VxG::destroyStatics();
    return problems;
}

// [SECTION] Keys in the game's sources

std::vector<std::string> PackCheck::checkSourceKeys(const Contract& contract, const fs::path& sourceDir) {
    // Function -> folder and extension of the file a literal key names.
    static const std::map<std::string, std::pair<std::string, std::string>> kRules = {
        {"image", {"images/", ".png"}},
        {"getSparrowAtlas", {"images/", ".png"}},
        {"sound", {"sounds/", ".ogg"}},
        {"music", {"music/", ".ogg"}},
        {"txt", {"data/", ".txt"}},
        {"json", {"data/", ".json"}},
        {"xml", {"data/", ".xml"}},
        {"video", {"videos/", ".mp4"}},
        {"font", {"fonts/", ""}},
        {"file", {"", ""}},
        {"languageFile", {"languages/", ".json"}},
    };
    // A literal key that is the whole first argument; a literal library may follow.
    const std::regex call(R"(Paths::(\w+)\(\s*\"([^\"]+)\"\s*(?:\)|,\s*(?:\"([^\"]*)\")?))");
    std::vector<std::string> problems;
    std::error_code ec;
    // Only .cpp and .h files below "source" are read. If that folder cannot be opened, the walk
    // ends at once and nothing is reported.
    for (auto it = fs::recursive_directory_iterator(sourceDir / "source", ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::string ext = it->path().extension().string();
        if (!it->is_regular_file(ec) || (ext != ".cpp" && ext != ".h")) continue;
        std::string text = slurp(it->path());
        std::string rel = it->path().lexically_relative(sourceDir).generic_string();
        // Paths::image("logo", "week1") yields the function, the key and the library. A key joined
        // from several pieces does not match, because a closing bracket or a comma must follow its
        // quote.
        for (std::sregex_iterator m(text.begin(), text.end(), call), end; m != end; ++m) {
            auto rule = kRules.find((*m)[1].str());
            // Functions without a rule are passed over, as no file name can be derived for them.
            if (rule == kRules.end()) continue;
            std::string file = rule->second.first + (*m)[2].str() + rule->second.second;
            // A second argument that is not a literal leaves the third group unmatched, and the
            // request is then treated as one without a library.
            std::string library = (*m)[3].matched ? (*m)[3].str() : "";
            std::vector<std::string> candidates;
            // Without a library the key may lie in assets/ or in assets/shared/, and one listed
            // candidate is enough. Naming "default" or "preload" allows assets/ alone.
            if (library.empty() || library == "default" || library == "preload") {
                candidates.push_back("assets/" + file);
                if (library.empty()) candidates.push_back("assets/shared/" + file);
            } else {
                candidates.push_back("assets/" + library + "/" + file);
            }
            bool listed = std::any_of(candidates.begin(), candidates.end(), [&](const std::string& c) {
                if (contract.find(c)) return true;
                // An atlas's XML belongs to its PNG's row.
                return c.ends_with(".xml") && contract.find(c.substr(0, c.size() - 4) + ".png");
            });
            // The message names the first candidate only. A key used in several places is reported
            // for each of them.
            if (!listed)
                problems.push_back(rel + ": requests " + candidates.front() + " (Paths::" + (*m)[1].str() +
                                   " \"" + (*m)[2].str() + "\"), which the contract does not list");
        }
    }
    return problems;
}

}  // namespace packgen
