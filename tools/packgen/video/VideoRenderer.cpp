#include "tools/packgen/video/VideoRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Error.h"
#include "tools/packgen/figures/Cast.h"
#include "tools/packgen/figures/Figures.h"

namespace packgen::video {

namespace {

void setRgb(cairo_t* cr, uint32_t rgb, double alpha = 1) {
    cairo_set_source_rgba(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0,
                          alpha);
}

double ease(double t) {
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// A fixed hash of a few integers, for the scattered details of a backdrop.
double scatter(int a, int b) {
    uint32_t h = uint32_t(a) * 0x9E3779B1u ^ uint32_t(b) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return double(h & 0xFFFFFF) / double(0x1000000);
}

void drawBackdrop(cairo_t* cr, const Backdrop& b, double t) {
    // The world is wider than the frame, so camera moves never show an edge.
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, -400, 0, b.groundY);
    auto stop = [&](double at, uint32_t c) {
        cairo_pattern_add_color_stop_rgb(sky, at, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                                         (c & 0xFF) / 255.0);
    };
    stop(0, b.skyTop);
    stop(1, b.skyBottom);
    cairo_set_source(cr, sky);
    cairo_rectangle(cr, -1000, -1000, 3280, 2720);
    cairo_fill(cr);
    cairo_pattern_destroy(sky);

    if (b.particles == "stars")
        for (int i = 0; i < 120; ++i) {
            const double x = -600 + scatter(i, 1) * 2480, y = -400 + scatter(i, 2) * (b.groundY + 200);
            setRgb(cr, 0xFFFFFF, 0.3 + 0.5 * std::fabs(std::sin(t * 1.5 + i)));
            cairo_rectangle(cr, std::floor(x), std::floor(y), 3, 3);
            cairo_fill(cr);
        }

    // Two rows of blocky hills, then the ground.
    for (int row = 0; row < 2; ++row) {
        setRgb(cr, b.hills, row == 0 ? 0.6 : 1.0);
        const double base = b.groundY - (row == 0 ? 60 : 10), block = row == 0 ? 48 : 64;
        for (int i = -20; i < 60; ++i) {
            const double h = (row == 0 ? 140 : 90) * (0.3 + scatter(i, 10 + row));
            cairo_rectangle(cr, i * block, base - std::round(h / 16) * 16, block,
                            std::round(h / 16) * 16 + 80);
            cairo_fill(cr);
        }
    }
    setRgb(cr, b.ground);
    cairo_rectangle(cr, -1000, b.groundY, 3280, 1400);
    cairo_fill(cr);
    setRgb(cr, 0x000000, 0.18);
    for (int i = -20; i < 60; ++i) {
        cairo_rectangle(cr, i * 64, b.groundY + 32 * (i % 3 == 0), 64, 8);
        cairo_fill(cr);
    }
}

void drawParticles(cairo_t* cr, const Backdrop& b, double t) {
    if (b.particles == "none" || b.particles == "stars") return;
    const bool rising = b.particles == "embers" || b.particles == "spores";
    const uint32_t colour = b.particles == "embers" ? 0xFF8830 : b.particles == "snow" ? 0xF4F8FF : 0x40E0D0;
    for (int i = 0; i < 90; ++i) {
        const double speed = 30 + 50 * scatter(i, 3), span = 1100;
        double y = std::fmod(scatter(i, 4) * span + t * speed, span);
        y = rising ? b.groundY + 60 - y : -300 + y;
        const double x = -300 + scatter(i, 5) * 1880 + 20 * std::sin(t * 0.8 + i);
        const double size = 4 + 6 * scatter(i, 6);
        setRgb(cr, colour, 0.45 + 0.4 * scatter(i, 7));
        cairo_rectangle(cr, std::floor(x), std::floor(y), size, size);
        cairo_fill(cr);
    }
}

void drawCaption(cairo_t* cr, const std::string& caption, double alpha) {
    if (caption.empty() || alpha <= 0) return;
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 34);
    cairo_text_extents_t e;
    cairo_text_extents(cr, caption.c_str(), &e);
    const double x = std::round((VideoRenderer::kWidth - e.x_advance) / 2), y = VideoRenderer::kHeight - 58;
    setRgb(cr, 0x000000, 0.55 * alpha);
    cairo_rectangle(cr, 0, y - 44, VideoRenderer::kWidth, 64);
    cairo_fill(cr);
    setRgb(cr, 0x202020, alpha);
    cairo_move_to(cr, x + 3, y + 3);
    cairo_show_text(cr, caption.c_str());
    setRgb(cr, 0xFFFFFF, alpha);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, caption.c_str());
}

}  // namespace

VideoRenderer::VideoRenderer(const SceneScript& script, double bpm) : script_(script), bpm_(bpm) {
    figures_["player"] = {&figures::playerRig(), 1.0, false};
    figures_["partner"] = {&figures::partnerRig(), 1.0, false};
    figures_["boar"] = {&figures::boarRig(), 5.0, true};
    figures_["mini"] = {&figures::miniPlayerRig(), 5.0, true};
    // Every pose of the script made once, before frames are drawn.
    for (const Shot& shot : script_.shots)
        for (const CastMember& c : shot.cast) cycle(c.figure, c.pose);
}

const VideoRenderer::Cycle& VideoRenderer::cycle(const std::string& figure, const std::string& pose) const {
    const auto key = std::pair(figure, pose);
    if (auto it = cycles_.find(key); it != cycles_.end()) return it->second;
    using namespace figures;
    const int beat = std::max(2, int(std::lround(kFps * 60.0 / bpm_)));
    Moves moves = figure == "player"    ? playerMoves()
                  : figure == "partner" ? partnerMoves()
                  : figure == "boar"    ? boarMoves()
                                        : Moves{miniPlayerRest(), {}, {}, {}, {}};
    Cycle c{{}, true};
    auto lane = [&](const std::string& p) {
        return p == "sing-left" ? LEFT : p == "sing-down" ? DOWN : p == "sing-up" ? UP : RIGHT;
    };
    if (pose == "idle" || (figure == "mini" && pose != "idle")) {
        c.poses = figure == "mini" ? std::vector<Pose>(size_t(beat), miniPlayerRest()) : idle(moves, 1)(beat);
    } else if (pose.starts_with("sing-")) {
        c = {sing(moves, lane(pose))(12), false};
    } else if (figure == "player" && (pose == "hey" || pose == "scared")) {
        const PlayerTakes t = playerTakes();
        c = {(pose == "hey" ? t.hey : t.scared)(pose == "hey" ? 12 : beat), pose != "hey"};
    } else if (figure == "partner" &&
               (pose == "dance" || pose == "cheer" || pose == "sad" || pose == "scared")) {
        const PartnerTakes t = partnerTakes();
        if (pose == "dance")
            c.poses = t.dance(2 * beat);
        else
            c = {(pose == "cheer" ? t.cheer : pose == "sad" ? t.sad : t.fear)(12), pose == "scared"};
    } else {
        c.poses = idle(moves, 1)(beat);
    }
    return cycles_.emplace(key, std::move(c)).first->second;
}

void VideoRenderer::draw(int index, Image& image) const {
    const double t = double(index) / kFps;
    double within = 0;
    const Shot& shot = script_.shotAt(t, within);
    Canvas cr(image);
    setRgb(cr, 0x000000);
    cairo_paint(cr);

    const double k = ease(within / shot.seconds);
    const double cx = shot.from[0] + (shot.to[0] - shot.from[0]) * k;
    const double cy = shot.from[1] + (shot.to[1] - shot.from[1]) * k;
    const double zoom = shot.from[2] + (shot.to[2] - shot.from[2]) * k;
    cairo_save(cr);
    cairo_translate(cr, kWidth / 2.0, kHeight / 2.0);
    cairo_scale(cr, zoom, zoom);
    cairo_translate(cr, -(kWidth / 2.0 + cx), -(kHeight / 2.0 + cy));
    drawBackdrop(cr, shot.backdrop, t);
    const int frame = int(std::lround(within * kFps));
    for (const CastMember& m : shot.cast) {
        const Figure& f = figures_.at(m.figure);
        const Cycle& c = cycle(m.figure, m.pose);
        const size_t i =
            c.loop ? size_t(index) % c.poses.size() : std::min(size_t(frame), c.poses.size() - 1);
        cairo_save(cr);
        cairo_set_antialias(cr, f.pixel ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_DEFAULT);
        f.rig->draw(cr, c.poses[i], m.x, m.y, m.scale * f.unitScale, m.mirror);
        cairo_restore(cr);
    }
    drawParticles(cr, shot.backdrop, t);
    cairo_restore(cr);

    // Fades to and from black at the shot's ends, the caption over everything.
    double light = 1;
    if (shot.fadeIn > 0) light = std::min(light, within / shot.fadeIn);
    if (shot.fadeOut > 0) light = std::min(light, (shot.seconds - within) / shot.fadeOut);
    light = std::clamp(light, 0.0, 1.0);
    if (light < 1) {
        setRgb(cr, 0x000000, 1 - light);
        cairo_paint(cr);
    }
    drawCaption(cr, shot.caption, light);
}

}  // namespace packgen::video
