/*
 * Reads a text score of named phrases and of placements that put a phrase at a bar for a singer,
 * and turns it into one sorted list of notes. Parsing has two stages: the lines are first
 * collected into phrases and placements, then each placement copies its phrase's notes, shifted in
 * time and pitch. A placement may therefore stand above the phrase it names. Time is counted in
 * whole steps, 16 to a bar, with bars numbered from 0. Errors are thrown with the source name and,
 * except for overlaps, the line number.
 */
#include "tools/packgen/audio/Melody.h"

#include <algorithm>
#include <map>
#include <sstream>

#include "platform/core/Error.h"
#include "tools/packgen/audio/Pitch.h"

namespace packgen::audio {

namespace {

// Offset and length are in steps, the offset counted from the start of the phrase, so one phrase
// can be placed many times.
struct PhraseNote {
    int offset, length, pitch;
};
struct Phrase {
    std::vector<PhraseNote> notes;
    int end = 0;         // steps written so far
    int lastLength = 4;  // carried into a token without a length
};

// Accepts 0 despite the name; the caller reading note lengths rejects it separately. The limit of
// six digits keeps stoi from overflowing and leaves room for the multiplication of a bar by 16.
int positiveInt(const std::string& s, const std::string& where) {
    if (s.empty() || s.size() > 6 || s.find_first_not_of("0123456789") != std::string::npos)
        throw platform::Error(where + ": \"" + s + "\" is not a whole number");
    return std::stoi(s);
}

}  // namespace

Melody Melody::parse(const std::string& text, const std::string& source) {
    std::map<std::string, Phrase> phrases;
    struct Placement {
        int step, transpose;
        std::string singer, phrase;
        int line;
    };
    std::vector<Placement> placements;

    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        const std::string where = source + ":" + std::to_string(lineNo);
        // A comment starts with a '#' that begins a word; inside a note it is a sharp.
        for (size_t i = 0; i < line.size(); ++i)
            if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
                line.erase(i);
                break;
            }
        std::istringstream words(line);
        std::string first;
        if (!(words >> first)) continue;
        if (first == "phrase") {
            std::string name;
            // The colon has to touch the name: "phrase a:" passes, while "phrase a :" fails
            // because "a" is the whole word.
            if (!(words >> name) || name.size() < 2 || name.back() != ':')
                throw platform::Error(where + ": expected \"phrase NAME:\"");
            name.pop_back();
            // A name used again returns the same phrase, so a later line continues it, with its
            // end and last length carried on.
            Phrase& phrase = phrases[name];
            std::string token;
            while (words >> token) {
                // Traced from an empty phrase, "c4/2 d4 r/4 e4" puts c4 at 0 and d4 at 2, both 2
                // long, rests from 4 to 8, and puts e4 at 8 with the rest's length of 4.
                const size_t slash = token.find('/');
                const std::string head = token.substr(0, slash);
                if (slash != std::string::npos)
                    phrase.lastLength = positiveInt(token.substr(slash + 1), where);
                if (phrase.lastLength == 0) throw platform::Error(where + ": a note of length 0");
                if (head != "r") {
                    int pitch = 0;
                    try {
                        pitch = noteNumber(head);
                    } catch (const platform::Error& e) {
                        // Rethrown because noteNumber sees only the token and can't say where it
                        // stands.
                        throw platform::Error(where + ": " + e.what());
                    }
                    phrase.notes.push_back({phrase.end, phrase.lastLength, pitch});
                }
                // Rests advance the end too; that is all they do besides setting the carried
                // length.
                phrase.end += phrase.lastLength;
            }
        } else if (first[0] == '@') {
            const std::string at = first.substr(1);
            const size_t dot = at.find('.');
            Placement p;
            // "@3.4" becomes 3 * 16 + 4 = 52. The step part isn't held below 16, so "@1.20" and
            // "@2.4" both mean step 36.
            p.step = positiveInt(at.substr(0, dot), where) * 16;
            if (dot != std::string::npos) p.step += positiveInt(at.substr(dot + 1), where);
            p.line = lineNo;
            std::string transpose;
            if (!(words >> p.singer >> p.phrase))
                throw platform::Error(where + ": expected \"@BAR SINGER PHRASE\"");
            p.transpose = 0;
            if (words >> transpose) {
                try {
                    size_t used = 0;
                    p.transpose = std::stoi(transpose, &used);
                    // stoi stops at the first character it can't use, so "2x" would pass as 2
                    // without this check. The throw joins stoi's own failures in the catch below.
                    if (used != transpose.size()) throw std::invalid_argument(transpose);
                } catch (const std::exception&) {
                    throw platform::Error(where + ": \"" + transpose + "\" is not a transposition");
                }
            }
            std::string extra;
            if (words >> extra) throw platform::Error(where + ": unexpected \"" + extra + "\"");
            placements.push_back(p);
        } else {
            throw platform::Error(where + ": a line starts with \"phrase\" or \"@\", not \"" + first + "\"");
        }
    }

    Melody melody;
    for (size_t i = 0; i < placements.size(); ++i) {
        const Placement& p = placements[i];
        const auto found = phrases.find(p.phrase);
        if (found == phrases.end())
            throw platform::Error(source + ":" + std::to_string(p.line) + ": no phrase \"" + p.phrase + "\"");
        for (const PhraseNote& n : found->second.notes) {
            const int pitch = n.pitch + p.transpose;
            // Checked for each note after the shift, so the error names the placement's line
            // rather than the phrase's.
            if (pitch < 0 || pitch > 127)
                throw platform::Error(source + ":" + std::to_string(p.line) + ": transposed out of range");
            // The last field is the placement's index in source order, which stays with the note
            // through the sort.
            melody.notes_.push_back({p.step + n.offset, n.length, pitch, p.singer, int(i)});
        }
    }
    // The overlap check below relies on this order by step. Notes equal in step and singer keep
    // their placement order.
    std::stable_sort(melody.notes_.begin(), melody.notes_.end(),
                     [](const MelodyNote& a, const MelodyNote& b) {
                         return a.step != b.step ? a.step < b.step : a.singer < b.singer;
                     });
    // One singer sings one note at a time.
    std::map<std::string, const MelodyNote*> last;
    for (const MelodyNote& n : melody.notes_) {
        const MelodyNote*& prev = last[n.singer];
        // Notes may touch: one at step 0 of length 4 allows the next at step 4. Comparing with the
        // singer's previous note is enough, since the earlier ones have already been shown to end
        // before it starts.
        if (prev && prev->step + prev->length > n.step) {
            throw platform::Error(source + ": " + n.singer + "'s notes overlap at bar " +
                                  std::to_string(n.step / 16) + " step " + std::to_string(n.step % 16));
        }
        prev = &n;
    }
    return melody;
}

}  // namespace packgen::audio
