/*
 * Turns key poses into animation frames and those into the images of an atlas. The move functions
 * return closures that hold copies of their poses and make as many frames as they are asked for.
 * renderTakes walks the contract row, asks the matching take for the count framesOf gives, and
 * renders and names each pose. poseSheet walks the same row with a running index, so it needs the
 * frames in exactly the order renderTakes returns them.
 */
#include "tools/packgen/figures/Figures.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <stdexcept>

namespace packgen::figures {

// [SECTION] Moves

Pose scaled(const Pose& delta, double k) {
    // Joint scales are strengthened around 1, which means no change: sx = 1.2 at k = 1.22 becomes
    // 1.244, and k = 0 gives back 1. The named numbers, such as the mouth, stay untouched, which
    // sing relies on.
    Pose out = delta;
    for (auto& [name, j] : out.joints) {
        j.angle *= k;
        j.dx *= k;
        j.dy *= k;
        j.sx = 1 + (j.sx - 1) * k;
        j.sy = 1 + (j.sy - 1) * k;
    }
    return out;
}

namespace {

Pose withValue(Pose p, const std::string& name, double v) {
    p.values[name] = v;
    return p;
}

}  // namespace

Poses idle(const Moves& m, int beats) {
    return [m, beats](int n) {
        Motion beat;
        // One beat starts at the low point, peaks at 0.3 and stands at rest from 0.75 on. The next
        // beat jumps straight from rest to the dip, so the hit falls on the beat itself.
        beat.key(0, Pose::layer(m.rest, m.dip))
            .key(0.3, Pose::layer(m.rest, m.lift))
            .key(0.75, m.rest)
            .key(1, m.rest);
        std::vector<Pose> out;
        for (int i = 0; i < n; ++i) {
            // The fraction of q is the place within the beat. With 8 frames and 2 beats q runs 0,
            // 0.25, 0.5, 0.75, 1, and the fifth frame starts the second bounce at 0 again.
            double q = double(i) * beats / n;
            out.push_back(beat.sample(q - int(q)));
        }
        return out;
    };
}

Poses sing(const Moves& m, int lane) {
    return [m, lane](int n) {
        // The lane indexes an array of four without a check, so it must be 0 to 3.
        const Pose& s = m.sing[lane];
        double mouth = s.value("mouth", 1);
        Motion motion;
        // The pose starts at 1.22 of its strength, settles to 1 and relaxes to 0.92. The mouth is
        // set after layering because scaled leaves it alone: a pose with mouth 1 goes 1, 0.85,
        // 0.5.
        motion.key(0, withValue(Pose::layer(m.rest, scaled(s, 1.22)), "mouth", mouth))
            .key(0.3, withValue(Pose::layer(m.rest, s), "mouth", mouth * 0.85))
            .key(1, withValue(Pose::layer(m.rest, scaled(s, 0.92)), "mouth", mouth * 0.5));
        return motion.frames(n);
    };
}

Poses miss(const Moves& m, int lane) {
    return [m, lane](int n) {
        const Pose& s = m.miss[lane];
        Motion motion;
        // The flinch overshoots more than a sung note, 1.3 against 1.22, and the face's numbers
        // come from the miss pose unchanged.
        motion.key(0, Pose::layer(m.rest, scaled(s, 1.3)))
            .key(0.35, Pose::layer(m.rest, s))
            .key(1, Pose::layer(m.rest, scaled(s, 0.95)));
        return motion.frames(n);
    };
}

Poses keyed(const Pose& rest, const std::vector<std::pair<double, Pose>>& keys, bool loop) {
    return [rest, keys, loop](int n) {
        Motion motion;
        motion.loop = loop;
        // Each delta is laid on rest and not on the key before it, so the deltas don't add up
        // along the take.
        for (const auto& [at, delta] : keys) motion.key(at, Pose::layer(rest, delta));
        return motion.frames(n);
    };
}

Poses shiver(const Pose& pose, double amount, const std::string& joint) {
    return [pose, amount, joint](int n) {
        // The eight offsets sum to zero on both axes, so the figure shakes without drifting. They
        // repeat from frame 8 on. With amount 2, frame 1 is shifted by (-2, 2).
        static const int kSteps[8][2] = {{1, 0},  {-1, 1}, {0, -1}, {1, 1},
                                         {-1, 0}, {0, 1},  {1, -1}, {-1, -1}};
        std::vector<Pose> out;
        for (int i = 0; i < n; ++i) {
            Pose p;
            p[joint].dx = kSteps[i % 8][0] * amount;
            p[joint].dy = kSteps[i % 8][1] * amount;
            out.push_back(Pose::layer(pose, p));
        }
        return out;
    };
}

// [SECTION] Takes

int framesOf(const Animation& a) {
    // Indices 0, 3 and 5 with a minimum of 4 give 6 frames, since index 5 has to exist. Without
    // indices the minimum alone decides.
    int n = a.minFrames;
    for (int i : a.indices) n = std::max(n, i + 1);
    return n;
}

std::string takeFrameName(const std::string& prefix, int index) {
    size_t n = prefix.size();
    // The length test comes first because the digit test reads the character before the last. A
    // prefix ending in two digits is kept whole. The cast is needed as isdigit is undefined for
    // negative chars.
    if (n >= 2 && prefix[n - 1] == '0' && !std::isdigit(static_cast<unsigned char>(prefix[n - 2]))) {
        if (index > 999) throw std::runtime_error(prefix + ": more than 1000 frames");
        return frameName(prefix.substr(0, n - 1), index);
    }
    return frameName(prefix, index);
}

std::vector<AtlasFrame> renderTakes(const Entry& row, const Rig& rig, const Framing& framing,
                                    const std::vector<Take>& takes, double gameScale) {
    std::map<std::string, const Take*> byPrefix;
    for (const Take& t : takes) {
        // Takes are checked against the row before anything is rendered, so a misspelt prefix
        // stops the work early. If two takes share a prefix, the later one is used.
        bool listed = std::any_of(row.animations.begin(), row.animations.end(),
                                  [&](const Animation& a) { return a.prefix == t.prefix; });
        if (!listed)
            throw std::runtime_error(row.path + ": the contract row has no animation \"" + t.prefix + "\"");
        byPrefix[t.prefix] = &t;
    }
    std::vector<AtlasFrame> frames;
    for (const Animation& a : row.animations) {
        auto it = byPrefix.find(a.prefix);
        if (it == byPrefix.end()) throw std::runtime_error(row.path + ": no take draws \"" + a.prefix + "\"");
        const Take& t = *it->second;
        int count = framesOf(a);
        std::vector<Pose> poses = t.poses(count);
        // A take's closure must return exactly the number of poses asked for, as the loop below
        // indexes them up to count.
        if (int(poses.size()) != count)
            throw std::runtime_error(row.path + ": \"" + a.prefix + "\" drew a wrong count");
        // The game draws the sprite at its position minus the offset, at gameScale; moving
        // the figure by offset / gameScale within the frame cancels it.
        // A frame may be larger than the first (the sprite takes each frame's own size), so a
        // shift right or down grows the frame instead of cutting the figure off.
        double sx = t.offsetX / gameScale, sy = t.offsetY / gameScale;
        // Each animation grows its own copy of the framing. An offsetX of 5 at gameScale 2 shifts
        // the figure by 2.5 pixels and widens the frame by 3; a negative offset adds nothing.
        Framing f = framing;
        f.width += std::max(0, int(std::ceil(sx)));
        f.height += std::max(0, int(std::ceil(sy)));
        for (int i = 0; i < count; ++i)
            frames.push_back({takeFrameName(a.prefix, i), renderFrame(rig, poses[i], f, sx, sy)});
    }
    return frames;
}

Image poseSheet(const Entry& row, const std::vector<AtlasFrame>& frames, const std::vector<Take>& takes,
                const Framing& base, double gameScale, int perAnimation, double scale) {
    // Screen place of frame pixel p: centre * gameScale + gameScale (p - centre) - offset,
    // the game scaling about the centre of the hitbox. The cells show the union of every
    // placed frame's drawn area.
    const double cx = base.width / 2.0, cy = base.height / 2.0;
    // A prefix without a take counts as offset 0.
    auto offsetOf = [&](const std::string& prefix, double& ox, double& oy) {
        ox = oy = 0;
        for (const Take& t : takes)
            if (t.prefix == prefix) ox = t.offsetX, oy = t.offsetY;
    };
    double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
    size_t first = 0;
    for (const Animation& a : row.animations) {
        double ox, oy;
        offsetOf(a.prefix, ox, oy);
        int count = framesOf(a);
        for (int i = 0; i < count; ++i) {
            Image::Bounds b = frames[first + i].image.alphaBounds();
            // Fully transparent frames have no bounds and must not stretch the union.
            if (b.width == 0) continue;
            double x0 = cx * gameScale + gameScale * (b.x - cx) - ox,
                   y0 = cy * gameScale + gameScale * (b.y - cy) - oy;
            minX = std::min(minX, x0);
            minY = std::min(minY, y0);
            maxX = std::max(maxX, x0 + b.width * gameScale);
            maxY = std::max(maxY, y0 + b.height * gameScale);
        }
        first += count;
    }
    // If no frame has a drawn pixel the limits are still crossed over, so a 1 x 1 area stands in
    // and the cell sizes stay positive.
    if (maxX < minX) minX = minY = 0, maxX = maxY = 1;
    // The extra 8 pixels are a margin of 4 on each side, matching the + 4 in the translation of
    // each cell.
    int cellW = int(std::ceil((maxX - minX) * scale)) + 8, cellH = int(std::ceil((maxY - minY) * scale)) + 8;
    constexpr int kLabel = 150, kGap = 4;
    int rows = int(row.animations.size());
    Image sheet(kLabel + perAnimation * (cellW + kGap), rows * (cellH + kGap));
    packgen::Canvas cr(sheet);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 11);
    first = 0;
    for (int r = 0; r < rows; ++r) {
        const Animation& a = row.animations[r];
        int count = framesOf(a);
        double ox, oy;
        offsetOf(a.prefix, ox, oy);
        double y = r * (cellH + kGap);
        cairo_set_source_rgba(cr, 0.3, 0.3, 0.36, 0.5);
        cairo_rectangle(cr, 0, y, sheet.width(), cellH);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 1, 1, 0.9);
        cairo_move_to(cr, 4, y + 14);
        cairo_show_text(cr, a.prefix.c_str());
        for (int k = 0; k < perAnimation && k < count; ++k) {
            // A single cell shows frame 0, which also avoids dividing by zero. With 10 frames and
            // 4 cells the frames are 0, 3, 6 and 9.
            int i = perAnimation == 1 ? 0 : int(std::lround(double(k) * (count - 1) / (perAnimation - 1)));
            const Image& img = frames[first + i].image;
            cairo_save(cr);
            cairo_rectangle(cr, kLabel + k * (cellW + kGap), y, cellW, cellH);
            cairo_clip(cr);
            cairo_translate(cr, kLabel + k * (cellW + kGap) + 4, y + 4);
            cairo_scale(cr, scale, scale);
            // Cairo applies the last transform first: a pixel is taken relative to the base
            // centre, sized by gameScale, moved to its screen place less the union's corner, and
            // then shrunk by scale. This has to agree with the formula that measured the union, or
            // figures would leave their cells.
            cairo_translate(cr, -minX + cx * gameScale - ox, -minY + cy * gameScale - oy);
            cairo_scale(cr, gameScale, gameScale);
            cairo_translate(cr, -cx, -cy);
            cairo_set_source_surface(cr, img.surface(), 0, 0);
            // The filter belongs to the current source pattern, so it has to be set after the
            // source and again for each image.
            cairo_pattern_set_filter(cairo_get_source(cr),
                                     base.mode == Mode::Pixel ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
            cairo_paint(cr);
            cairo_restore(cr);
        }
        // Moves on by the whole animation, however few of its frames were shown.
        first += count;
    }
    return sheet;
}

}  // namespace packgen::figures
