/*
 * Reads a cutscene record into a SceneScript and finds the shot showing at a given time. Parsing
 * checks each field as it reads it and throws at the first fault, with a message that grows from
 * the caller's `where` to the shot number and the field. Optional fields fall back to the defaults
 * of the structs. Stage, figure and pose names are looked up during parsing, so a misspelt one
 * fails here rather than when the video is drawn. The time lookup relies on the list of shots
 * being non-empty, which parsing ensures.
 */
#include "tools/packgen/video/SceneScript.h"

#include <set>

#include "platform/core/Dynamic.h"
#include "platform/core/Error.h"
#include "tools/packgen/play/StageViews.h"
#include "tools/packgen/video/Cast.h"

namespace packgen::video {

namespace {

using platform::Dynamic;

// Turns "#203050" into 0x203050. The length and digit checks come before stoul, which by itself
// would accept a sign, leading spaces or a "0x" prefix and stop quietly at the first bad
// character.
uint32_t colour(const Dynamic& v, const std::string& where) {
    if (!v.is_string()) throw platform::Error(where + " is a colour \"#rrggbb\"");
    const std::string s = v.get<std::string>();
    if (s.size() != 7 || s[0] != '#' || s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
        throw platform::Error(where + " is a colour \"#rrggbb\", not \"" + s + "\"");
    return uint32_t(std::stoul(s.substr(1), nullptr, 16));
}

// Only a missing key gives the fallback; a key with a value of the wrong type is an error, so a
// mistake isn't hidden by a default. `text` below works the same way.
double number(const Dynamic& r, const char* key, double fallback, const std::string& where) {
    if (!r.contains(key)) return fallback;
    if (!r[key].is_number()) throw platform::Error(where + ": \"" + key + "\" is not a number");
    return r[key].get<double>();
}

std::string text(const Dynamic& r, const char* key, const std::string& fallback, const std::string& where) {
    if (!r.contains(key)) return fallback;
    if (!r[key].is_string()) throw platform::Error(where + ": \"" + key + "\" is not a text");
    return r[key].get<std::string>();
}

// The size is tested before the elements are indexed. The zoom is tested as "not above 0", which
// would also turn away a NaN.
std::array<double, 3> view(const Dynamic& v, const std::string& where) {
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number() ||
        !(v[2].get<double>() > 0))
        throw platform::Error(where + " is [x, y, zoom] with a zoom above 0");
    return {v[0].get<double>(), v[1].get<double>(), v[2].get<double>()};
}

const std::set<std::string> kParticles = {"none", "embers", "snow", "stars", "spores"};

}  // namespace

// Builds the script in a local and returns it only once every check has passed, so a caller never
// sees a half-read one.
SceneScript SceneScript::parse(const Dynamic& r, const std::string& where) {
    if (!r.is_object()) throw platform::Error(where + ": a scene script is a record");
    SceneScript s;
    s.file = text(r, "file", "", where);
    // A missing "file" arrives as an empty string and fails this test, which makes the field
    // required without a check of its own.
    if (!s.file.starts_with("assets/videos/") || !s.file.ends_with(".mp4"))
        throw platform::Error(where + ": \"file\" names an assets/videos/<name>.mp4");
    s.seconds = number(r, "seconds", 0, where);
    // The fallback of 0 is outside the range, so leaving "seconds" out is reported too. Each
    // shot's own "seconds" uses the same trick.
    if (!(s.seconds > 0) || s.seconds > 600)
        throw platform::Error(where + ": \"seconds\" is above 0 and at most 600");
    // The type is tested before the value is read, so that the error names the place in the
    // script.
    if (r.contains("silent") && !r["silent"].is_boolean())
        throw platform::Error(where + ": \"silent\" is true or false");
    s.silent = r.value("silent", false);
    // A silent script leaves `music` null even if the record carries a recipe. Otherwise the
    // recipe is only checked to be a record; its contents are copied unread.
    if (!s.silent) {
        if (!r.contains("music") || !r["music"].is_object())
            throw platform::Error(where + ": a video with sound has a \"music\" recipe");
        s.music = r["music"];
    }
    if (!r.contains("shots") || !r["shots"].is_array() || r["shots"].empty())
        throw platform::Error(where + ": \"shots\" is a list of shots");
    for (size_t i = 0; i < r["shots"].size(); ++i) {
        const Dynamic& j = r["shots"][i];
        // Shots are counted from 1 in messages: index 0 is reported as "shot 1".
        const std::string at = where + ": shot " + std::to_string(i + 1);
        if (!j.is_object()) throw platform::Error(at + " is a record");
        Shot shot;
        shot.seconds = number(j, "seconds", 0, at);
        if (!(shot.seconds > 0)) throw platform::Error(at + ": \"seconds\" is above 0");
        // Without a "backdrop" the shot keeps the struct's drawn sky, hills and ground.
        if (j.contains("backdrop")) {
            const Dynamic& b = j["backdrop"];
            if (!b.is_object()) throw platform::Error(at + ": \"backdrop\" is a record");
            shot.backdrop.stage = text(b, "stage", "", at);
            // An empty stage means the drawn backdrop, so only a named one is looked up.
            if (!shot.backdrop.stage.empty() && !play::stageView(shot.backdrop.stage))
                throw platform::Error(at + ": no stage \"" + shot.backdrop.stage + "\"");
            if (b.contains("sky")) {
                if (!b["sky"].is_array() || b["sky"].size() != 2)
                    throw platform::Error(at + ": \"sky\" is [top, bottom]");
                shot.backdrop.skyTop = colour(b["sky"][0], at + ": the sky");
                shot.backdrop.skyBottom = colour(b["sky"][1], at + ": the sky");
            }
            if (b.contains("ground")) shot.backdrop.ground = colour(b["ground"], at + ": \"ground\"");
            if (b.contains("hills")) shot.backdrop.hills = colour(b["hills"], at + ": \"hills\"");
            // The fallback is the member's current value, so the default of 600 is stated only in
            // the struct. The cast's x, y and scale do the same.
            shot.backdrop.groundY = number(b, "groundY", shot.backdrop.groundY, at);
            shot.backdrop.particles = text(b, "particles", "none", at);
            if (!kParticles.count(shot.backdrop.particles))
                throw platform::Error(at + ": no particles \"" + shot.backdrop.particles + "\"");
        }
        if (j.contains("camera")) {
            const Dynamic& c = j["camera"];
            if (!c.is_object()) throw platform::Error(at + ": \"camera\" is a record");
            if (c.contains("from")) shot.from = view(c["from"], at + ": the camera's \"from\"");
            // "from" has to be read first, because it stands in for a missing "to": a camera given
            // only "from" [0, 0, 1.2] stays at zoom 1.2 instead of easing back to 1. One given
            // only "to" starts at [0, 0, 1].
            shot.to = c.contains("to") ? view(c["to"], at + ": the camera's \"to\"") : shot.from;
        }
        if (j.contains("cast")) {
            if (!j["cast"].is_array()) throw platform::Error(at + ": \"cast\" is a list");
            for (const Dynamic& m : j["cast"]) {
                if (!m.is_object()) throw platform::Error(at + ": a cast member is a record");
                CastMember c;
                c.figure = text(m, "figure", "", at);
                c.pose = text(m, "pose", "idle", at);
                // The same check that cycleOf makes, so a cast member that gets through here won't
                // make it throw.
                if (const std::string why = poseError(c.figure, c.pose); !why.empty())
                    throw platform::Error(at + ": " + why);
                c.x = number(m, "x", c.x, at);
                c.y = number(m, "y", c.y, at);
                // The end follows the start unless "to" says otherwise. With the struct's default
                // left in place, a figure put at x 860 would walk to 640 over the shot.
                c.toX = c.x, c.toY = c.y;
                if (m.contains("to")) {
                    const Dynamic& to = m["to"];
                    if (!to.is_array() || to.size() != 2 || !to[0].is_number() || !to[1].is_number())
                        throw platform::Error(at + ": a figure's \"to\" is [x, y]");
                    c.toX = to[0].get<double>(), c.toY = to[1].get<double>();
                }
                c.scale = number(m, "scale", c.scale, at);
                if (!(c.scale > 0)) throw platform::Error(at + ": a figure's \"scale\" is above 0");
                if (m.contains("mirror") && !m["mirror"].is_boolean())
                    throw platform::Error(at + ": \"mirror\" is true or false");
                c.mirror = m.value("mirror", false);
                shot.cast.push_back(c);
            }
        }
        shot.caption = text(j, "caption", "", at);
        if (j.contains("fade")) {
            const Dynamic& f = j["fade"];
            // Both times must be given; 0 is allowed and means no fade on that side.
            if (!f.is_array() || f.size() != 2 || !f[0].is_number() || !f[1].is_number() ||
                f[0].get<double>() < 0 || f[1].get<double>() < 0)
                throw platform::Error(at + ": \"fade\" is [in, out] in seconds");
            shot.fadeIn = f[0].get<double>();
            shot.fadeOut = f[1].get<double>();
        }
        s.shots.push_back(std::move(shot));
    }
    // The shots must cover the whole video, though they may run longer. The small margin absorbs
    // rounding: ten shots of 0.1 s add up to just under 1 in doubles and still fill a video of 1
    // s.
    double total = 0;
    for (const Shot& shot : s.shots) total += shot.seconds;
    if (total + 1e-9 < s.seconds)
        throw platform::Error(where + ": the shots last " + std::to_string(total) +
                              " s, less than the video's " + std::to_string(s.seconds) + " s");
    return s;
}

// Takes each shot's length off `t` until the rest falls inside one. With two shots of 2.5 s, t = 3
// gives the second at 0.5; t = 2.5 is already the second at 0, since a shot's end belongs to the
// next. The reference points into this script and lasts only as long as its shots do.
const Shot& SceneScript::shotAt(double t, double& within) const {
    for (const Shot& shot : shots) {
        if (t < shot.seconds) {
            within = t;
            return shot;
        }
        t -= shot.seconds;
    }
    // At or past the end, the last shot is given at its full length, so its moves rest at their
    // end. back() needs at least one shot, which a script built by hand must see to itself.
    within = shots.back().seconds;
    return shots.back();
}

}  // namespace packgen::video
