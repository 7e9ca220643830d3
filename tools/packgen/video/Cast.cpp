/*
 * Turns a figure name and a pose name into the poses to draw and whether they loop. The table of
 * figures is built once, on first use, and only read afterwards, so pointers into it stay valid
 * while the program runs. Whether a figure has a look decides its route: without one, its poses
 * come from the moves of the smooth figures; with one, from a table of generated takes and then
 * from its atlas. An unknown figure or pose makes the final step throw, so names from outside go
 * through the error check first.
 */
#include "tools/packgen/video/Cast.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>

#include "tools/packgen/figures/Cast.h"
#include "tools/packgen/figures/ChapterCast.h"

namespace packgen::video {

namespace {

using namespace figures;

const std::string kCharacters = "assets/images/characters/";

struct Roster {
    std::map<std::string, CastFigure> figures;
    // Rigs built here rather than borrowed. They sit behind pointers so that the addresses kept in
    // `figures` survive the vector growing and the roster being moved.
    std::vector<std::unique_ptr<Rig>> owned;
};

// The entries borrow rigs and take lists from the figures module by address, so those must live as
// long as this static does.
const Roster& roster() {
    static const Roster r = [] {
        Roster r;
        r.figures["player"] = {&playerRig(), 1.0, false, false, std::nullopt, nullptr};
        r.figures["partner"] = {&partnerRig(), 1.0, false, true, std::nullopt, nullptr};
        r.figures["boar"] = {&boarRig(), 5.0, true, true, std::nullopt, nullptr};
        r.figures["mini"] = {&miniPlayerRig(), 5.0, true, false, std::nullopt, nullptr};
        // The chapter cast at the size of its stages (their pictures are drawn x2).
        for (const ChapterAtlas& a : chapterAtlases()) {
            // The stem is the path without the folder and the last four characters:
            // "assets/images/characters/warden.png" has 35 characters, and 35 - 25 - 4 leaves the
            // 6 of "warden".
            if (!a.path.starts_with(kCharacters)) continue;
            const std::string stem =
                a.path.substr(kCharacters.size(), a.path.size() - kCharacters.size() - 4);
            for (size_t i = 0; i < a.parts.size(); ++i) {
                const ChapterAtlas::Part& p = a.parts[i];
                // Having a look is what sends a figure to the blocky takes in cycleOf, so a part
                // without one can't be cast.
                if (!p.look) continue;
                std::string name = stem;
                // A later part of a sheet is named by the first word of its first take: "piglin
                // idle" gives "piglin". A prefix without a space is used whole, since substr
                // accepts npos as a length.
                if (i > 0 && !p.takes.empty())
                    name = p.takes.front().prefix.substr(0, p.takes.front().prefix.find(' '));
                // emplace keeps an entry that already exists, so the first part to claim a name
                // wins, and the four smooth names can't be replaced.
                r.figures.emplace(name,
                                  CastFigure{p.rig.get(), 2.0, true, p.framing.mirror, p.look, &p.takes});
            }
        }
        r.owned.push_back(std::make_unique<Rig>(blockyRig(bastionPartnerLook())));
        // Plain assignment, unlike the emplace above, so this entry wins over an atlas of the same
        // name. It has no takes, which leaves it the sings and the shared table.
        r.figures["gf bastion"] = {r.owned.back().get(), 2.0, true, false, bastionPartnerLook(), nullptr};
        return r;
    }();
    return r;
}

// Any other pose falls through to RIGHT, so callers test isSing first.
int laneOf(const std::string& pose) {
    return pose == "sing-left" ? LEFT : pose == "sing-down" ? DOWN : pose == "sing-up" ? UP : RIGHT;
}

bool isSing(const std::string& pose) {
    return pose == "sing-left" || pose == "sing-down" || pose == "sing-up" || pose == "sing-right";
}

// The chapter cast's moves: a pose, its frames (by the beat) and whether it loops.
struct BlockyPose {
    // Gives a function from a frame count to that many poses; cycleOf calls it with the result of
    // `frames`.
    std::function<Poses(const BlockyTakes&)> poses;
    std::function<int(int beat)> frames;
    bool loop;
};

const std::map<std::string, BlockyPose>& blockyPoses() {
    // `fixed` ignores the beat, for takes with a length of their own; `beats` scales with it, so
    // beats(1) at a beat of 20 frames asks for 20.
    auto fixed = [](int n) { return [n](int) { return n; }; };
    auto beats = [](int n) { return [n](int beat) { return n * beat; }; };
    static const std::map<std::string, BlockyPose> poses = {
        {"idle", {[](const BlockyTakes& t) { return idle(t.m, 1); }, beats(1), true}},
        {"sad",
         {[](const BlockyTakes& t) {
              // Works on a copy because the takes are const; the changed rest pose is what the
              // idle is then built from.
              Moves m = t.m;
              m.rest.set("eyes", 2);
              return idle(m, 1);
          },
          beats(1), true}},
        {"hey", {[](const BlockyTakes& t) { return t.hey(); }, fixed(12), false}},
        {"scared", {[](const BlockyTakes& t) { return t.fear(); }, beats(1), true}},
        {"walk",
         {[](const BlockyTakes& t) {
              // A full walk is two half walks joined. 28 frames split into 14 and 14; an odd count
              // gives its spare frame to the second half, so the total still matches n.
              return Poses([a = t.walk(false), b = t.walk(true)](int n) {
                  std::vector<Pose> out = a(n / 2), second = b(n - n / 2);
                  out.insert(out.end(), second.begin(), second.end());
                  return out;
              });
          },
          fixed(28), true}},
        {"run", {[](const BlockyTakes& t) { return t.run(); }, fixed(12), true}},
        {"breathe", {[](const BlockyTakes& t) { return t.breathe(); }, fixed(48), true}},
        {"dance", {[](const BlockyTakes& t) { return t.wobble(); }, fixed(16), true}},
        {"wave", {[](const BlockyTakes& t) { return t.wave(); }, fixed(24), true}},
        {"dig", {[](const BlockyTakes& t) { return t.dig(); }, fixed(36), true}},
        {"pick-up", {[](const BlockyTakes& t) { return t.pickUp(); }, fixed(24), false}},
        {"charge", {[](const BlockyTakes& t) { return t.charge(); }, fixed(24), false}},
        {"swing", {[](const BlockyTakes& t) { return t.swing(); }, fixed(16), false}},
        {"shout", {[](const BlockyTakes& t) { return t.shout(); }, fixed(16), false}},
        {"aim", {[](const BlockyTakes& t) { return t.aim(); }, fixed(16), false}},
        {"reload", {[](const BlockyTakes& t) { return t.reload(); }, fixed(16), false}},
        {"throw", {[](const BlockyTakes& t) { return t.throwBall(); }, fixed(16), false}},
        {"snowballed", {[](const BlockyTakes& t) { return t.snowballed(); }, fixed(16), false}},
        {"block", {[](const BlockyTakes& t) { return t.block(LEFT); }, fixed(12), false}},
        {"vanish", {[](const BlockyTakes& t) { return t.vanish(); }, fixed(16), false}},
        {"dies", {[](const BlockyTakes& t) { return t.dies(0xFFFFFF); }, fixed(30), false}},
        {"fallen", {[](const BlockyTakes& t) { return t.fallen(); }, fixed(24), true}},
        {"revive", {[](const BlockyTakes& t) { return t.revive(); }, fixed(24), false}},
    };
    return poses;
}

// The atlas animation a pose names: its full name or the part after the figure's name.
const Take* atlasTake(const std::string& figure, const CastFigure& f, const std::string& pose) {
    // Null for the smooth cast and for "gf bastion", which have no atlas takes.
    if (!f.takes) return nullptr;
    for (const Take& t : *f.takes)
        if (t.prefix == pose || t.prefix == figure + " " + pose) return &t;
    return nullptr;
}

// A pose a smooth figure lacks is drawn as its idle.
bool smoothHas(const std::string& pose) {
    return pose == "idle" || isSing(pose) || pose == "hey" || pose == "scared" || pose == "cheer" ||
           pose == "sad" || pose == "dance";
}

// Expects a pose that passed smoothHas and a beat that isn't negative: the cast to size_t would
// turn a negative one into a huge count. "mini" holds its rest pose for a beat whatever the pose.
Cycle smoothCycle(const std::string& figure, const std::string& pose, int beat) {
    if (figure == "mini") return {std::vector<Pose>(size_t(beat), miniPlayerRest()), true};
    const Moves moves = figure == "player"    ? playerMoves()
                        : figure == "partner" ? partnerMoves()
                                              : boarMoves();
    // The sings come before the cases of each figure, so all three remaining figures share them:
    // 12 frames, held at the end.
    if (isSing(pose)) return {sing(moves, laneOf(pose))(12), false};
    if (figure == "player" && pose == "hey") return {playerTakes().hey(12), false};
    if (figure == "player" && pose == "scared") return {playerTakes().scared(beat), true};
    if (figure == "partner" && pose != "idle") {
        const PartnerTakes t = partnerTakes();
        // The dance spans two beats, so a beat of 20 frames gives a loop of 40.
        if (pose == "dance") return {t.dance(2 * beat), true};
        return {(pose == "cheer" ? t.cheer : pose == "sad" ? t.sad : t.fear)(12), pose == "scared"};
    }
    // Reached by "idle" and by poses without a case above, such as "cheer" for the player.
    return {idle(moves, 1)(beat), true};
}

}  // namespace

const CastFigure* castFigure(const std::string& name) {
    const auto& all = roster().figures;
    auto it = all.find(name);
    return it == all.end() ? nullptr : &it->second;
}

std::string poseError(const std::string& figure, const std::string& pose) {
    const CastFigure* f = castFigure(figure);
    if (!f) return "no figure \"" + figure + "\"";
    // Mirrors the branches of cycleOf; a pose source added to one must be added to the other, or a
    // pose would pass here and fail there.
    const bool known =
        f->look ? blockyPoses().count(pose) || isSing(pose) || atlasTake(figure, *f, pose) : smoothHas(pose);
    return known ? "" : "no pose \"" + pose + "\" of \"" + figure + "\"";
}

Cycle cycleOf(const std::string& figure, const std::string& pose, int beat) {
    const CastFigure* f = castFigure(figure);
    // A logic_error because callers are expected to have asked poseError already, as
    // SceneScript::parse does.
    if (!f || !poseError(figure, pose).empty()) throw std::logic_error("no pose " + pose + " of " + figure);
    if (!f->look) return smoothCycle(figure, pose, beat);
    const BlockyTakes t(*f->look);
    if (isSing(pose)) return {sing(t.m, laneOf(pose))(12), false};
    // The shared table is searched before the atlas, so "idle" is the generated one, while a full
    // name such as "piglin idle" reaches the atlas take.
    if (auto it = blockyPoses().find(pose); it != blockyPoses().end())
        return {it->second.poses(t)(it->second.frames(beat)), it->second.loop};
    // An animation of the atlas: looped when it is an idle, else held at its end.
    const Take* take = atlasTake(figure, *f, pose);
    // `take` can't be null here: the check at the top passed, and the sings and the table are
    // ruled out. With a beat of 20, "guitar idle" loops over 40 frames, while "1st scene" gets 24
    // and holds the last.
    const bool loop = take->prefix.find("idle") != std::string::npos;
    return {take->poses(loop ? 2 * beat : 24), loop};
}

}  // namespace packgen::video
