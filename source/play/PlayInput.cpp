/*
 * Reads, writes and builds the list of timed key events of one song. load checks the file's size
 * and hands the text to parse, which tests each part before storing it; toJson writes the same
 * layout back and save puts it on disk. perfect makes the events from chart notes instead of a
 * file. parse and perfect both end in sort, so their events come out in time order; code that
 * changes the public events list itself has to call sort again. Wrong content leaves through fail
 * as a platform::Error.
 */
#include "source/play/PlayInput.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/Dynamic.h"
#include "platform/core/Error.h"
#include "vexel/input/keyboard/VxKey.h"

namespace game {

namespace {

constexpr const char* FORMAT = "pellox-input";
constexpr int VERSION = 1;
// 64 shifted left by 20 is 67,108,864 bytes; load compares the file's size with it before reading
// the text into memory.
constexpr std::uintmax_t MAX_FILE_BYTES = 64u << 20;

[[noreturn]] void fail(const String& what) { throw platform::Error("Input file: " + what); }

String eventName(size_t i) { return "event " + std::to_string(i); }

}  // namespace

PlayInput PlayInput::parse(const String& text) {
    // With the last argument false the library returns a discarded value for broken text instead
    // of throwing its own exception, so the error goes through fail like the others.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) fail("not JSON");
    if (!doc.is_object()) fail("not a JSON object");
    const auto format = doc.find("format");
    if (format == doc.end() || !format->is_string() || format->get<String>() != FORMAT)
        fail("\"format\" is not \"" + String(FORMAT) + "\"");
    const auto version = doc.find("version");
    // The version must be written as an integer: 1.0 is refused, as is a missing one.
    if (version == doc.end() || !version->is_number_integer() || version->get<int64_t>() != VERSION)
        fail("version " + (version == doc.end() ? String("missing") : version->dump()) + " is not " +
             std::to_string(VERSION));

    PlayInput input;
    // Song and difficulty may be left out; the defaults of PlayInput then stay, an empty name and
    // 1.
    if (const auto song = doc.find("song"); song != doc.end()) {
        if (!song->is_string()) fail("\"song\" is not a text");
        input.song = song->get<String>();
    }
    if (const auto d = doc.find("difficulty"); d != doc.end()) {
        // The range is tested on 64 bits before the cast to Int, so a huge value cannot shrink
        // into 0 to 3.
        if (!d->is_number_integer() || d->get<int64_t>() < 0 || d->get<int64_t>() > 3)
            fail("\"difficulty\" is not 0 to 3");
        input.difficulty = static_cast<Int>(d->get<int64_t>());
    }
    const auto events = doc.find("events");
    if (events == doc.end() || !events->is_array()) fail("\"events\" is not a list");
    // The limit comes before reserve, so an overlong list costs no event storage.
    if (events->size() > maxEvents) fail("more than " + std::to_string(maxEvents) + " events");
    input.events.reserve(events->size());
    for (size_t i = 0; i < events->size(); ++i) {
        const nlohmann::json& e = (*events)[i];
        if (!e.is_object()) fail(eventName(i) + " is not an object");
        Event ev;
        const auto t = e.find("t");
        if (t == e.end() || !t->is_number() || !std::isfinite(t->get<double>()))
            fail(eventName(i) + ": \"t\" is not a finite number");
        ev.timeMs = t->get<double>();
        const auto key = e.find("key");
        if (key == e.end() || !key->is_string()) fail(eventName(i) + ": \"key\" is not a text");
        const String name = key->get<String>();
        const Int code = vexel::VxKey::fromString(name);
        if (code < 0) fail(eventName(i) + ": \"" + name + "\" is not a key");
        ev.keyCode = code;
        const auto down = e.find("down");
        if (down == e.end() || !down->is_boolean()) fail(eventName(i) + ": \"down\" is not true or false");
        ev.down = down->get<bool>();
        if (const auto r = e.find("repeat"); r != e.end()) {
            if (!r->is_boolean()) fail(eventName(i) + ": \"repeat\" is not true or false");
            // A key-up is not a repeat, whatever the file says.
            ev.repeat = r->get<bool>() && ev.down;
        }
        input.events.push_back(ev);
    }
    input.sort();
    return input;
}

PlayInput PlayInput::load(const String& path) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) fail("cannot read " + path + ": " + ec.message());
    if (size > MAX_FILE_BYTES) fail(path + " is larger than 64 MiB");
    std::ifstream in(path, std::ios::binary);
    if (!in) fail("cannot open " + path);
    // The extra parentheses around the first iterator keep this a variable; without them the line
    // would declare a function.
    const String text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) fail("cannot read " + path);
    return parse(text);
}

String PlayInput::toJson() const {
    // One event per line keeps the files readable and their differences small.
    std::ostringstream out;
    nlohmann::json head = {
        {"format", FORMAT}, {"version", VERSION}, {"song", song}, {"difficulty", difficulty}};
    String h = head.dump();
    // Dropping the closing brace leaves the head object open, so the events list can follow as one
    // more member.
    h.pop_back();
    out << h << ",\n \"events\": [";
    for (size_t i = 0; i < events.size(); ++i) {
        const Event& e = events[i];
        nlohmann::json j = {{"t", e.timeMs}, {"key", vexel::VxKey::toString(e.keyCode)}, {"down", e.down}};
        // Written only when true, as parse reads a missing repeat as false.
        if (e.repeat) j["repeat"] = true;
        out << (i ? ",\n  " : "\n  ") << j.dump();
    }
    out << "\n]}\n";
    return out.str();
}

void PlayInput::save(const String& path) const {
    // The temporary file lies in the target's own folder, so the rename stays within one
    // directory.
    const String temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) fail("cannot write " + temp);
        out << toJson();
        // Pushes the buffered bytes out, so the test below also sees a write that fails late, such
        // as on a full disk.
        out.flush();
        if (!out) {
            // Closed first, because Windows does not normally delete a file that is still open.
            out.close();
            std::remove(temp.c_str());
            fail("cannot write " + temp);
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::remove(temp.c_str());
        fail("cannot write " + path + ": " + ec.message());
    }
}

void PlayInput::sort() {
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b) { return a.timeMs < b.timeMs; });
}

PlayInput PlayInput::perfect(std::vector<ChartNote> notes, const std::array<Int, 4>& laneKeys) {
    std::stable_sort(notes.begin(), notes.end(),
                     [](const ChartNote& a, const ChartNote& b) { return a.timeMs < b.timeMs; });
    std::array<std::vector<ChartNote>, 4> lanes;
    for (const ChartNote& n : notes)
        if (n.lane >= 0 && n.lane < 4 && std::isfinite(n.timeMs)) {
            std::vector<ChartNote>& lane = lanes[static_cast<size_t>(n.lane)];
            // The distance is taken from the note that got the press, not from the last one
            // merged. With notes at 100, 100.6 and 101.2, the second joins the first, but the
            // third is 1.2 ms away and gets its own press.
            if (!lane.empty() && n.timeMs - lane.back().timeMs < stackMs) {
                // Hit by the press of the note it is stacked on, which holds for the longer.
                lane.back().sustainMs = std::max(lane.back().sustainMs, n.sustainMs);
                continue;
            }
            lane.push_back(n);
        }
    PlayInput input;
    for (size_t l = 0; l < 4; ++l) {
        const std::vector<ChartNote>& lane = lanes[l];
        for (size_t i = 0; i < lane.size(); ++i) {
            const ChartNote& n = lane[i];
            // A sustain of 0 or one that is not finite gives the tap length of 40 ms.
            const Float hold = std::isfinite(n.sustainMs) ? std::max(n.sustainMs, tapMs) : tapMs;
            Float up = n.timeMs + hold;
            if (i + 1 < lane.size()) {
                // The release comes shortly before the next press, never after it.
                const Float next = lane[i + 1].timeMs;
                // Taps at 1000 and 1030: the release would be at 1040, but the gap of 30 allows
                // min(10, 15), so it moves to 1020. With a gap of 4 it is 2 ms before the next
                // press, still after its own.
                up = std::min(up, next - std::min<Float>(10, (next - n.timeMs) / 2));
            }
            input.events.push_back({n.timeMs, laneKeys[l], true, false});
            input.events.push_back({up, laneKeys[l], false, false});
        }
    }
    // The events were added lane by lane; sorting merges the lanes, and at equal times the lower
    // lane stays first.
    input.sort();
    return input;
}

}  // namespace game
