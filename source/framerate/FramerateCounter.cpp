/*
 * Shows the smoothed frame rate and the target rate on one line made of four text fields. Each
 * frame passes the engine's elapsed seconds, not the panel's millisecond step, through smooth and
 * writes both numbers. The fields are then chained from left to right, so each x depends on the
 * text and position set before it.
 */
#include "source/framerate/FramerateCounter.h"

#include <algorithm>
#include <cmath>

#include "platform/text/TextFieldAutoSize.h"
#include "platform/text/TextFormat.h"
#include "source/framerate/Framerate.h"
#include "source/framerate/TextBuild.h"
#include "vexel/VxG.h"

namespace game {

namespace {

Ref<platform::TextField> counterField(platform::Sprite& parent, platform::Float size) {
    Ref<platform::TextField> f = makeRef<platform::TextField>();
    f->set_autoSize(platform::TextFieldAutoSize::LEFT);
    f->set_x(0);
    f->set_y(0);
    f->set_text("FPS");
    f->set_wordWrap(false);
    f->multiline = false;
    f->set_defaultTextFormat(platform::TextFormat(Framerate::fontName, size, 0xFFFFFFFFu));
    parent.addChild(f);
    return f;
}

}  // namespace

FramerateCounter::FramerateCounter() {
    fpsNum = counterField(*this, 18);
    fpsLabel = counterField(*this, 12);
    fpsPeakLabel = counterField(*this, 18);
    fpsPeakLabelSmol = counterField(*this, 12);
    fpsPeakLabel->set_alpha(0.5);
    fpsPeakLabelSmol->set_alpha(0.5);
    buf_.reserve(32);
}

// Moves lastFPS toward the momentary rate 1 / e by a weight of 15 * e, held between 0 and 1. From
// 60 with e = 0.02, the rate is 50 and the weight 0.3, which gives 57. Steps of 1/15 second or
// longer jump straight to the new rate; at e = 0 the value stays as it is.
platform::Float FramerateCounter::smooth(platform::Float lastFPS, platform::Float e) {
    const platform::Float w = std::clamp(15 * e, 0.0, 1.0);
    const platform::Float r = e == 0 ? 0 : 1 / e;
    return lastFPS + (r - lastFPS) * w;
}

void FramerateCounter::enterFrame(platform::Int) {
    if (get_alpha() <= 0.05) return;
    lastFPS = smooth(lastFPS, vexel::VxG::elapsed);

    buf_.clear();
    // Rounds down, so 59.9 reads 59.
    textbuild::appendInt(buf_, static_cast<int64_t>(std::floor(lastFPS)));
    textbuild::assignIfChanged(*fpsNum, buf_);
    buf_.assign(" / ");
    textbuild::appendInt(buf_, vexel::VxG::updateFramerate);
    textbuild::assignIfChanged(*fpsPeakLabel, buf_);

    fpsLabel->set_x(fpsNum->get_x() + fpsNum->get_width());
    // Lines up the bottom edges of the two sizes: a number 22 high and a label 15 high put the
    // label at y 7.
    fpsLabel->set_y(fpsNum->get_y() + fpsNum->get_height() - fpsLabel->get_height());
    fpsPeakLabel->set_x(fpsLabel->get_x() + fpsLabel->get_width());
    fpsPeakLabelSmol->set_x(fpsPeakLabel->get_x() + fpsPeakLabel->get_width());
    fpsPeakLabelSmol->set_y(fpsPeakLabel->get_y() + fpsPeakLabel->get_height() -
                            fpsPeakLabelSmol->get_height());
}

}  // namespace game
