#pragma once

#include <cairo.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tools/packgen/core/Image.h"

namespace packgen::figures {

// [SECTION] Poses

// How a joint moves from its rest place: a turn (degrees, clockwise on screen), a shift and a
// scale (squash and stretch), all relative to the part's parent.
struct Joint {
    double angle = 0, dx = 0, dy = 0, sx = 1, sy = 1;
};

// One key pose: the joints that move, and named numbers for the painters (mouth opening,
// eye shut, tint, ...). Joints and numbers not named stay at rest (0, or the default the
// painter asks for).
struct Pose {
    std::map<std::string, Joint> joints;
    std::map<std::string, double> values;

    Joint& operator[](const std::string& joint) { return joints[joint]; }
    Joint joint(const std::string& name) const;
    double value(const std::string& name, double fallback = 0) const;
    Pose& set(const std::string& name, double v) {
        values[name] = v;
        return *this;
    }

    // Every joint and number at t between a (0) and b (1).
    static Pose blend(const Pose& a, const Pose& b, double t);
    // b's joints and numbers added onto a (turns and shifts add, scales multiply).
    static Pose layer(const Pose& a, const Pose& b);
};

// An animation as key poses over its length: `at` runs from 0 (first frame) to 1 (last
// frame, or the frame after the last for a loop). Between keys the pose eases in and out.
struct Motion {
    struct Key {
        double at;
        Pose pose;
    };
    std::vector<Key> keys;
    bool loop = false;

    Motion& key(double at, Pose pose) {
        keys.push_back({at, std::move(pose)});
        return *this;
    }
    Pose sample(double at) const;
    // The poses of `count` frames spread over the motion.
    std::vector<Pose> frames(int count) const;
};

// [SECTION] Rigs

// A point of a part, in the part's own (unturned) frame.
struct Anchor {
    std::string part;
    double x = 0, y = 0;
};

class Rig;

// What a painter draws with: the pose and where the other parts are. Made by each draw, so
// one rig may be drawn on several threads at once.
struct Drawing {
    const Rig& rig;
    const Pose& pose;
    cairo_t* cr;
    double scale;  // figure units to canvas pixels, for painters that draw in canvas space
    const std::vector<cairo_matrix_t>& matrices;  // each part's frame on the canvas
    // Where a point of a part lands on the canvas.
    void place(const Anchor& a, double& x, double& y) const;
    double value(const std::string& name, double fallback = 0) const { return pose.value(name, fallback); }
};

// A painter draws its part in the part's frame (origin at the joint). A painter of a part
// with `world` set draws in canvas coordinates instead, joining other parts (limbs).
using Painter = std::function<void(const Drawing&)>;

// A figure: a tree of parts, each hung from its parent at a joint and painted in its own
// frame, drawn back to front by depth. The root's joint is the figure's foot point.
class Rig {
public:
    struct Part {
        std::string name;
        int parent = -1;
        double x = 0, y = 0;  // the joint's rest place in the parent's frame
        double depth = 0;     // drawn from low to high; ties keep the order of adding
        bool world = false;
        Painter paint;
    };

    // Adds a part; the parent must exist (empty for the root).
    Rig& add(const std::string& name, const std::string& parent, double x, double y, double depth,
             Painter paint = {});
    // A part painted in canvas coordinates, drawn at its depth (its joint is unused).
    Rig& addWorld(const std::string& name, double depth, Painter paint);

    // Draws the pose with the root at (x, y) scaled by `scale` (the figure's own units to
    // pixels). `mirror` flips the figure left to right about the root.
    void draw(cairo_t* cr, const Pose& pose, double x, double y, double scale, bool mirror = false) const;

    int find(const std::string& name) const;

private:
    std::vector<Part> parts_;
};

// [SECTION] Rendering

// How a figure becomes frames: smooth (antialiased, drawn at its size) or pixel
// (antialiasing off, drawn small on whole pixels; the game scales it up).
enum class Mode { Smooth, Pixel };

struct Framing {
    int width = 0, height = 0;
    double rootX = 0, rootY = 0;  // where the figure's foot point sits in the frame
    double scale = 1;
    Mode mode = Mode::Smooth;
    bool mirror = false;
};

// One frame of the figure. `shiftX/Y` move the figure within the frame (to cancel a fixed
// draw offset the game applies to that animation).
Image renderFrame(const Rig& rig, const Pose& pose, const Framing& framing, double shiftX = 0,
                  double shiftY = 0);

// [SECTION] Drawing helpers shared by the painters

// A filled shape with a dark outline: call with the path built by `path`.
void inked(cairo_t* cr, const std::function<void()>& path, uint32_t fill, uint32_t ink, double inkWidth);
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry);
// A closed smooth outline through the points (a Catmull-Rom curve turned into Béziers).
void smoothPath(cairo_t* cr, const std::vector<std::pair<double, double>>& points);
void polygonPath(cairo_t* cr, const std::vector<std::pair<double, double>>& points);
// A bent limb from a to b: a thick curve bowing to one side by `bend` (a fraction of its
// length), in `fill` with an outline; `split` (0..1) paints the part nearest to a in
// `sleeve` instead.
void hose(cairo_t* cr, double ax, double ay, double bx, double by, double bend, double width, uint32_t fill,
          uint32_t ink, double inkWidth, double split = 0, uint32_t sleeve = 0);

}  // namespace packgen::figures
