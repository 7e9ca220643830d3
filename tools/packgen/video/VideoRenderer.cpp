/*
 * Paints one frame of a scene script with cairo. The constructor looks up the cycle of each figure
 * and pose the script uses, and draw then works from the frame index: it finds the shot, sets the
 * camera, and paints backdrop, cast, front layer and particles in world space, then the fade and
 * caption in frame space. Motion is computed from time, with no state carried from one frame to
 * the next, so a frame needs no earlier one drawn first.
 */
#include "tools/packgen/video/VideoRenderer.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/core/Error.h"
#include "tools/packgen/play/StageViews.h"

namespace packgen::video {

namespace {

// Splits 0xRRGGBB into the 0 to 1 channels cairo takes: 0xFF8830 gives 1, 0.533 and 0.188.
void setRgb(cairo_t* cr, uint32_t rgb, double alpha = 1) {
    cairo_set_source_rgba(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0,
                          alpha);
}

// Starts and stops with no speed: 0.25 gives 0.156, 0.5 gives 0.5. Times outside 0 to 1 hold at
// the ends.
double ease(double t) {
    t = std::clamp(t, 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// A fixed hash of a few integers, for the scattered details of a backdrop.
double scatter(int a, int b) {
    // Unsigned arithmetic wraps, so negative inputs such as the hill columns from -20 are fine.
    // The low 24 bits divided by 2^24 give a value from 0 up to but not including 1.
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
            // The second argument picks a separate series for each quantity, so x and y do not
            // follow each other. Stars stay at least 200 above groundY.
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
            // Heights step in blocks of 16: 98 rounds to 96. The extra 80 reaches below base,
            // which lies 60 or 10 above the ground, so the ground painted later covers the foot.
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
        // fmod sends a speck that has crossed the 1100 span back to its start: 1000 + 4 s * 50 =
        // 1200 becomes 100.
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
    const double x = std::round((VideoRenderer::kWidth - e.x_advance) / 2), y = 78;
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

// A stage's picture scaled by 1.25 times what covers the frame, about the frame's centre, on
// whole pixels (camera moves within that margin show no edge).
void drawStage(cairo_t* cr, const play::StageView& v, const std::function<void(Image&, int, int)>& layer,
               int frame) {
    Image img(v.width, v.height);
    layer(img, frame, v.frames);
    // max makes the picture cover both sides of the frame: a 640 x 360 stage gets 1.25 * 2 = 2.5.
    const double s =
        1.25 * std::max(double(VideoRenderer::kWidth) / v.width, double(VideoRenderer::kHeight) / v.height);
    cairo_save(cr);
    // cairo applies these from last to first: the picture's centre moves to the origin, is scaled,
    // then goes to the frame's centre.
    cairo_translate(cr, VideoRenderer::kWidth / 2.0, VideoRenderer::kHeight / 2.0);
    cairo_scale(cr, s, s);
    cairo_translate(cr, -v.width / 2.0, -v.height / 2.0);
    cairo_set_source_surface(cr, img.surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
}

// A figure with its feet at (x, y). Pixel figures are drawn at their own size and scaled up
// whole, as the game shows their atlases.
void drawFigure(cairo_t* cr, const CastFigure& f, const figures::Pose& pose, double x, double y, double scale,
                bool faceRight) {
    const double size = scale * f.unitScale;
    // Below its own size a pixel figure would lose rows to nearest sampling, so the rig draws it
    // directly, like a figure that is not pixel art.
    if (!f.pixel || size < 1) {
        cairo_save(cr);
        f.rig->draw(cr, pose, x, y, size, faceRight);
        cairo_restore(cr);
        return;
    }
    // The feet sit at (160, 260) in the box, leaving 260 above and 60 below; a pose reaching
    // further is cut off.
    constexpr int kBox = 320, kRootX = 160, kRootY = 260;
    figures::Framing framing;
    framing.width = kBox, framing.height = kBox, framing.rootX = kRootX, framing.rootY = kRootY;
    framing.mode = figures::Mode::Pixel, framing.mirror = faceRight;
    const Image img = figures::renderFrame(*f.rig, pose, framing);
    cairo_save(cr);
    cairo_translate(cr, std::round(x), std::round(y));
    cairo_scale(cr, size, size);
    cairo_translate(cr, -kRootX, -kRootY);
    cairo_set_source_surface(cr, img.surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
}

}  // namespace

// A beat in whole frames: 120 bpm gives 24 * 60 / 120 = 12, and very fast music stops at 2. The
// script is held by reference and must outlive the renderer.
VideoRenderer::VideoRenderer(const SceneScript& script, double bpm)
    : script_(script), beat_(std::max(2, int(std::lround(kFps * 60.0 / bpm)))) {
    for (const Shot& shot : script_.shots)
        for (const CastMember& c : shot.cast) {
            const auto key = std::pair(c.figure, c.pose);
            if (!cycles_.count(key)) cycles_.emplace(key, cycleOf(c.figure, c.pose, beat_));
        }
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
    // World point (640 + cx, 360 + cy) lands in the middle of the frame; with cx and cy 0 and zoom
    // 1 nothing moves.
    cairo_translate(cr, -(kWidth / 2.0 + cx), -(kHeight / 2.0 + cy));
    const play::StageView* stage =
        shot.backdrop.stage.empty() ? nullptr : play::stageView(shot.backdrop.stage);
    const int stageFrame = stage ? stage->frameAt(t, within, shot.seconds) : 0;
    if (stage)
        drawStage(cr, *stage, stage->back, stageFrame);
    else
        drawBackdrop(cr, shot.backdrop, t);
    const int frame = int(std::lround(within * kFps));
    const double walked = ease(within / shot.seconds);
    for (const CastMember& m : shot.cast) {
        const CastFigure& f = *castFigure(m.figure);
        const Cycle& c = cycles_.at(std::pair(m.figure, m.pose));
        // Loops run on the index of the whole video, so they keep the beat across shots; other
        // moves start with the shot and hold their last pose.
        const size_t i =
            c.loop ? size_t(index) % c.poses.size() : std::min(size_t(frame), c.poses.size() - 1);
        const double x = m.x + (m.toX - m.x) * walked, y = m.y + (m.toY - m.y) * walked;
        drawFigure(cr, f, c.poses[i], x, y, m.scale, f.facesRight != m.mirror);
    }
    if (stage && stage->front) drawStage(cr, *stage, stage->front, stageFrame);
    drawParticles(cr, shot.backdrop, t);
    cairo_restore(cr);

    // Fades to and from black at the shot's ends, the caption over everything.
    double light = 1;
    // The darker of the two fades wins: 0.25 s into a 0.5 s fade-in gives light 0.5.
    if (shot.fadeIn > 0) light = std::min(light, within / shot.fadeIn);
    if (shot.fadeOut > 0) light = std::min(light, (shot.seconds - within) / shot.fadeOut);
    light = std::clamp(light, 0.0, 1.0);
    if (light < 1) {
        setRgb(cr, 0x000000, 1 - light);
        cairo_paint(cr);
    }
    // The black above does not cover the caption, so it takes the light as its own alpha.
    drawCaption(cr, shot.caption, light);
}

}  // namespace packgen::video
