/*
 * Turns named key poses into painted frames of a jointed figure. A Motion eases between its keys
 * to one Pose per moment; a Rig then walks its parts in the order of adding to work out where each
 * one lands, and paints them by depth through a Drawing that lets painters look up other parts.
 * Poses and parts meet by name alone, so a joint name that no part carries moves nothing. A frame
 * is painted on a fresh image and tinted afterwards, within the figure's own shape.
 */
#include "tools/packgen/figures/Puppet.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

#include "tools/packgen/shapes/Shapes.h"

namespace packgen::figures {

// [SECTION] Poses

Joint Pose::joint(const std::string& name) const {
    auto it = joints.find(name);
    return it == joints.end() ? Joint{} : it->second;
}

double Pose::value(const std::string& name, double fallback) const {
    auto it = values.find(name);
    return it == values.end() ? fallback : it->second;
}

Pose Pose::blend(const Pose& a, const Pose& b, double t) {
    auto lerp = [t](double x, double y) { return x + (y - x) * t; };
    Pose out;
    // The first pass takes a's names and the second adds those that b alone has. A joint missing
    // on one side counts as a rest joint: one that only b turns to 30 degrees stands at 15 for t =
    // 0.5.
    for (const auto* p : {&a, &b})
        for (const auto& [name, j] : p->joints) {
            if (out.joints.count(name)) continue;
            Joint ja = a.joint(name), jb = b.joint(name);
            out.joints[name] = {lerp(ja.angle, jb.angle), lerp(ja.dx, jb.dx), lerp(ja.dy, jb.dy),
                                lerp(ja.sx, jb.sx), lerp(ja.sy, jb.sy)};
        }
    for (const auto* p : {&a, &b})
        for (const auto& [name, v] : p->values) {
            if (out.values.count(name)) continue;
            // A number one pose does not name keeps the other's value.
            double va = a.value(name, b.value(name)), vb = b.value(name, a.value(name));
            out.values[name] = lerp(va, vb);
        }
    return out;
}

Pose Pose::layer(const Pose& a, const Pose& b) {
    Pose out = a;
    // A joint that a lacks starts as a rest joint (shift 0, scale 1), so adding and multiplying
    // leave exactly b's.
    for (const auto& [name, j] : b.joints) {
        Joint& o = out.joints[name];
        o.angle += j.angle;
        o.dx += j.dx;
        o.dy += j.dy;
        o.sx *= j.sx;
        o.sy *= j.sy;
    }
    // Numbers replace instead of adding up: where both poses set one, b's wins.
    for (const auto& [name, v] : b.values) out.values[name] = v;
    return out;
}

Pose Motion::sample(double at) const {
    if (keys.empty()) return {};
    if (at <= keys.front().at) return keys.front().pose;
    // Takes the first key at or after the moment, so keys have to be added in rising order of
    // `at`; nothing sorts them. Two keys at the same `at` make a cut: that exact moment still
    // shows the earlier one, and what follows eases on from the second.
    for (size_t i = 1; i < keys.size(); ++i) {
        const Key& a = keys[i - 1];
        const Key& b = keys[i];
        if (at <= b.at) {
            double span = b.at - a.at;
            double t = span > 0 ? (at - a.at) / span : 1;
            // Smoothstep: slow near both keys, fastest halfway. A quarter of the way becomes
            // 0.0625 x 2.5 = 0.156, halfway stays 0.5.
            t = t * t * (3 - 2 * t);
            return Pose::blend(a.pose, b.pose, t);
        }
    }
    // Past the last key: a loop eases back to the first pose, anything else holds.
    const Key& last = keys.back();
    // A loop whose last key sits at 1 has no gap left to ease over, and the division below would
    // be by zero.
    if (loop && last.at < 1) {
        double t = (at - last.at) / (1 - last.at);
        t = t * t * (3 - 2 * t);
        return Pose::blend(last.pose, keys.front().pose, t);
    }
    return last.pose;
}

std::vector<Pose> Motion::frames(int count) const {
    std::vector<Pose> out;
    for (int i = 0; i < count; ++i) {
        // A loop leaves out the end, because its first frame follows there: 4 frames fall at 0,
        // 0.25, 0.5 and 0.75, against 0, 1/3, 2/3 and 1 otherwise. A single frame is taken at 0,
        // which avoids 0 / 0.
        double at = count == 1 ? 0 : loop ? double(i) / count : double(i) / (count - 1);
        out.push_back(sample(at));
    }
    return out;
}

// [SECTION] Rigs

Rig& Rig::add(const std::string& name, const std::string& parent, double x, double y, double depth,
              Painter paint) {
    if (find(name) >= 0) throw std::runtime_error("rig: the part " + name + " exists already");
    int p = -1;
    if (!parent.empty()) {
        // The parent must be in the list already, so its index is lower than the child's; draw
        // relies on that to have the parent's matrix ready.
        p = find(parent);
        if (p < 0) throw std::runtime_error("rig: " + name + " hangs from the unknown part " + parent);
    } else if (!parts_.empty()) {
        throw std::runtime_error("rig: " + name + " would be a second root");
    }
    parts_.push_back({name, p, x, y, depth, false, std::move(paint)});
    return *this;
}

Rig& Rig::addWorld(const std::string& name, double depth, Painter paint) {
    // In draw, world parts take over the matrix at index 0, so the root has to be there first.
    if (parts_.empty()) throw std::runtime_error("rig: " + name + " added before the root");
    parts_.push_back({name, 0, 0, 0, depth, true, std::move(paint)});
    return *this;
}

int Rig::find(const std::string& name) const {
    for (size_t i = 0; i < parts_.size(); ++i)
        if (parts_[i].name == name) return int(i);
    return -1;
}

void Drawing::place(const Anchor& a, double& x, double& y) const {
    int i = rig.find(a.part);
    if (i < 0) throw std::runtime_error("rig: no part " + a.part);
    x = a.x;
    y = a.y;
    cairo_matrix_transform_point(&matrices[i], &x, &y);
}

void Rig::draw(cairo_t* cr, const Pose& pose, double x, double y, double scale, bool mirror) const {
    std::vector<cairo_matrix_t> matrices(parts_.size());
    cairo_save(cr);
    for (size_t i = 0; i < parts_.size(); ++i) {
        const Part& p = parts_[i];
        if (p.world) {
            matrices[i] = matrices[0];
            continue;
        }
        if (p.parent < 0) {
            // Drops whatever transform the caller had set, so x and y count in the canvas's own
            // pixels.
            cairo_identity_matrix(cr);
            cairo_translate(cr, x, y);
            cairo_scale(cr, mirror ? -scale : scale, scale);
        } else {
            cairo_set_matrix(cr, &matrices[p.parent]);
        }
        Joint j = pose.joint(p.name);
        // Shift in the parent's frame, then turn, then scale, so a squash follows the part's own
        // axes. The saved matrix includes the scale, so parts hung from this one are squashed
        // along with it.
        cairo_translate(cr, p.x + j.dx, p.y + j.dy);
        cairo_rotate(cr, j.angle * M_PI / 180);
        cairo_scale(cr, j.sx, j.sy);
        cairo_get_matrix(cr, &matrices[i]);
    }
    // Indices are sorted rather than the parts, since parent links and matrices go by position in
    // parts_.
    std::vector<size_t> order(parts_.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return parts_[a].depth < parts_[b].depth; });
    Drawing d{*this, pose, cr, scale, matrices};
    for (size_t i : order) {
        const Part& p = parts_[i];
        if (!p.paint) continue;
        cairo_save(cr);
        if (p.world)
            cairo_identity_matrix(cr);
        else
            cairo_set_matrix(cr, &matrices[i]);
        // cairo_restore does not bring back the path, so one left over by the previous painter
        // would otherwise end up in this part.
        cairo_new_path(cr);
        p.paint(d);
        cairo_restore(cr);
    }
    cairo_restore(cr);
}

// [SECTION] Rendering

Image renderFrame(const Rig& rig, const Pose& pose, const Framing& f, double shiftX, double shiftY) {
    Image img(f.width, f.height);
    {
        packgen::Canvas cr(img, f.mode == Mode::Smooth);
        rig.draw(cr, pose, f.rootX + shiftX, f.rootY + shiftY, f.scale, f.mirror);
        // A miss darkens the whole figure towards a cold violet; a flash lights it.
        double tint = pose.value("tint"), flash = pose.value("flash");
        // ATOP colours only what the figure already covers, so the empty background stays
        // transparent.
        cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
        if (tint > 0) {
            shapes::setColour(cr, uint32_t(pose.value("tintColour", 0x3C2E6E)), std::min(1.0, tint));
            cairo_paint(cr);
        }
        if (flash > 0) {
            shapes::setColour(cr, 0xFFFFFF, std::min(1.0, flash));
            cairo_paint(cr);
        }
    }
    return img;
}

// [SECTION] Drawing helpers

void inked(cairo_t* cr, const std::function<void()>& path, uint32_t fill, uint32_t ink, double inkWidth) {
    cairo_new_path(cr);
    path();
    shapes::setColour(cr, fill);
    if (inkWidth <= 0) {
        cairo_fill(cr);
        return;
    }
    cairo_fill_preserve(cr);
    shapes::setColour(cr, ink);
    cairo_set_line_width(cr, inkWidth);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // A radius of zero would give a matrix that cannot be inverted, which puts the cairo context
    // into an error state.
    cairo_scale(cr, std::max(rx, 1e-3), std::max(ry, 1e-3));
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    // The path outlives the restore, but the squashed matrix does not, so a later stroke has an
    // even width.
    cairo_restore(cr);
}

void smoothPath(cairo_t* cr, const std::vector<std::pair<double, double>>& p) {
    size_t n = p.size();
    if (n < 3) return polygonPath(cr, p);
    cairo_move_to(cr, p[0].first, p[0].second);
    for (size_t i = 0; i < n; ++i) {
        // Adding n before subtracting keeps the unsigned index from running below zero. For four
        // points and i = 0 the indices are 3, 0, 1 and 2.
        const auto& p0 = p[(i + n - 1) % n];
        const auto& p1 = p[i];
        const auto& p2 = p[(i + 1) % n];
        const auto& p3 = p[(i + 2) % n];
        cairo_curve_to(cr, p1.first + (p2.first - p0.first) / 6, p1.second + (p2.second - p0.second) / 6,
                       p2.first - (p3.first - p1.first) / 6, p2.second - (p3.second - p1.second) / 6,
                       p2.first, p2.second);
    }
    cairo_close_path(cr);
}

void polygonPath(cairo_t* cr, const std::vector<std::pair<double, double>>& p) {
    if (p.empty()) return;
    cairo_move_to(cr, p[0].first, p[0].second);
    for (size_t i = 1; i < p.size(); ++i) cairo_line_to(cr, p[i].first, p[i].second);
    cairo_close_path(cr);
}

namespace {

struct Cubic {
    double x[4], y[4];
    // The part of the curve from 0 to t (de Casteljau).
    Cubic head(double t) const {
        auto l = [t](double a, double b) { return a + (b - a) * t; };
        double ax = l(x[0], x[1]), bx = l(x[1], x[2]), cx = l(x[2], x[3]);
        double ay = l(y[0], y[1]), by = l(y[1], y[2]), cy = l(y[2], y[3]);
        double dx = l(ax, bx), ex = l(bx, cx), dy = l(ay, by), ey = l(by, cy);
        return {{x[0], ax, dx, l(dx, ex)}, {y[0], ay, dy, l(dy, ey)}};
    }
    void path(cairo_t* cr) const {
        cairo_move_to(cr, x[0], y[0]);
        cairo_curve_to(cr, x[1], y[1], x[2], y[2], x[3], y[3]);
    }
};

void strokeCurve(cairo_t* cr, const Cubic& c, double width, uint32_t colour) {
    cairo_new_path(cr);
    c.path(cr);
    shapes::setColour(cr, colour);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

}  // namespace

void hose(cairo_t* cr, double ax, double ay, double bx, double by, double bend, double width, uint32_t fill,
          uint32_t ink, double inkWidth, double split, uint32_t sleeve) {
    double dx = bx - ax, dy = by - ay;
    // The bow bends to the left of the direction a -> b by bend x length.
    double nx = -dy * bend, ny = dx * bend;
    Cubic c{{ax, ax + dx / 3 + nx, ax + 2 * dx / 3 + nx, bx},
            {ay, ay + dy / 3 + ny, ay + 2 * dy / 3 + ny, by}};
    // The outline is a wider stroke laid underneath: width 10 with ink 2 is stroked at 14, which
    // leaves 2 showing on each side.
    if (inkWidth > 0) strokeCurve(cr, c, width + 2 * inkWidth, ink);
    strokeCurve(cr, c, width, fill);
    if (split > 0) {
        Cubic h = c.head(split);
        strokeCurve(cr, h, width * 1.08, sleeve);
        if (inkWidth > 0) {
            // The cuff: a short line across the curve where the sleeve ends.
            double ex = h.x[3] - h.x[2], ey = h.y[3] - h.y[2];
            double len = std::hypot(ex, ey);
            if (len > 1e-6) {
                // The cuff reaches 0.56 of the width to each side, 1.12 in total, just past the
                // sleeve's 1.08.
                double px = -ey / len * width * 0.56, py = ex / len * width * 0.56;
                cairo_new_path(cr);
                cairo_move_to(cr, h.x[3] + px, h.y[3] + py);
                cairo_line_to(cr, h.x[3] - px, h.y[3] - py);
                shapes::setColour(cr, ink);
                cairo_set_line_width(cr, inkWidth);
                cairo_stroke(cr);
            }
        }
    }
}

}  // namespace packgen::figures
