/*
 * Builds the diagnostics page afresh on each draw. The constructor gathers the machine facts that
 * stay fixed; draw calls updateValues, which fills the left text, then the right text, and has
 * splitRight divide the latter in two. buildRight records where the processor-time line lies, so
 * it must run before splitRight. daRightText supplies the position, visibility and width of the
 * right column, while rightRest_ and rightTime_ are what is drawn on top of each other in its
 * place.
 */
#include "source/framerate/DebugText.h"

#include <cmath>

#include "platform/app/SystemInfo.h"
#include "platform/core/Num.h"
#include "platform/core/Trace.h"
#include "source/characters/Boyfriend.h"
#include "source/characters/Character.h"
#include "source/data/Language.h"
#include "source/data/PlayHandOver.h"
#include "source/data/SaveValue.h"
#include "source/data/Song.h"
#include "source/framerate/PlayView.h"
#include "source/framerate/TextBuild.h"
#include "source/shell/Main.h"
#include "source/states/MusicBeatState.h"
#include "vexel/VxG.h"
#include "vexel/system/VxVersion.h"

namespace game {

// Two steps are needed because # does not expand its argument: the outer macro expands __GNUC__ to
// its number first, and the inner one quotes that number instead of the name.
#define PELLOX_TEXT_OF(x) #x
#define PELLOX_TEXT(x) PELLOX_TEXT_OF(x)

// Clang is tested first because it can define __GNUC__ too and would otherwise be reported as GCC.
const char* DebugText::toolchain() {
#if defined(__clang__)
    return "Clang " PELLOX_TEXT(__clang_major__) "." PELLOX_TEXT(__clang_minor__) "." PELLOX_TEXT(
        __clang_patchlevel__);
#elif defined(__GNUC__)
    return "GCC " PELLOX_TEXT(__GNUC__) "." PELLOX_TEXT(__GNUC_MINOR__) "." PELLOX_TEXT(__GNUC_PATCHLEVEL__);
#else
    return "C++";
#endif
}

using platform::num::appendFloat;
using textbuild::appendInt;

namespace {

String trimmed(const String& s) {
    const size_t b = s.find_first_not_of(" \t\r\n");
    // Blank text has no first character to cut from, so it gives an empty string. Otherwise both
    // ends are inclusive: in "  a b " they are 2 and 4, hence the length 4 - 2 + 1 = 3.
    if (b == String::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// All the columns share this format. The two drawn parts of the right column rely on it, since
// their lines interleave only if the line heights are equal.
void setUpColumn(vexel::VxText& column, const char* alignment) {
    column.setFormat(Language::fontPath(), 24, vexel::VxColor(0xFFFFFFFFu), String(alignment),
                     vexel::VxTextBorderStyle::OUTLINE_FAST, vexel::VxColor(0xFF3F3F3Fu));
    column.set_borderSize(2.4);
}

void appendCharacter(String& out, const Character* c) {
    if (c)
        out += c->curCharacter;
    else
        out += "null";
}

}  // namespace

DebugText::DebugText() : VxText(0, 0, vexel::VxG::width, String(), 24) {
    const platform::SystemInfo& facts = platform::SystemInfo::current();
    screenHeight = facts.displayHeight;
    screenWidth = facts.displayWidth;
    cpu = "x86";

    daRightText = platform::makeRef<vexel::VxText>(0, 0, vexel::VxG::width, String(), 24);
    setUpColumn(*this, "left");
    setUpColumn(*daRightText, "right");
    rightRest_ = platform::makeRef<vexel::VxText>(0, 0, vexel::VxG::width, String(), 24);
    rightTime_ = platform::makeRef<vexel::VxText>(0, 0, vexel::VxG::width, String(), 24);
    setUpColumn(*rightRest_, "right");
    setUpColumn(*rightTime_, "right");

    // The processor's name comes from the kernel's table; no child process is run.
    String name = trimmed(facts.cpuName);
    if (name.empty())
        VX_TRACE("DebugText", "new", "Unable to grab CPU Name: /proc/cpuinfo names no processor");
    // The family word is always "x86", whatever the machine.
    cpu = name + " " + "x86" + " " + (sizeof(void*) == 8 ? "64-Bit" : "32-Bit");

    // Cut at the first "/" and kept untrimmed; none without a context.
    if (!facts.glRenderer.empty()) gpuName = facts.glRenderer.substr(0, facts.glRenderer.find('/'));

    engineVersion_ = vexel::VxG::VERSION ? vexel::VxG::VERSION->toString() : String("null");
    platformLabel_ = facts.osLabel.empty() ? String("null") : trimmed(facts.osLabel);
    // The label names the platform layer; the version shown is the operating system's.
    platformVersion_ = facts.osVersion.empty() ? String("null") : facts.osVersion;
    // The buffers are refilled on every draw; reserving them here spares repeated growth.
    left_.reserve(512);
    right_.reserve(768);
    rest_.reserve(768);
    time_.reserve(64);
}

DebugText::~DebugText() = default;

void DebugText::buildLeft(String& out) {
    const PlayView& view = PlayView::get();
    // Null when no play screen is available; the counters below then show 0 instead of calling
    // into the game.
    const MusicBeatState* play = view.screen ? view.screen() : nullptr;
    out.assign("Quaverly: Pellox\r\n--------- GAME INFO ---------\nLanguage: ");
    const platform::Dynamic* language = SaveValue::get("language");
    // A saved string is used as it is, another kind of value is converted, and a missing one shows
    // as "null".
    if (const String* text = SaveValue::text("language"))
        out += *text;
    else if (language)
        out += platform::dynamicToString(*language);
    else
        out += "null";
    out += "\nFPS: ";
    appendInt(out, Main::fpsCounter ? Main::fpsCounter->currentFPS : 0);
    out += "\nMash Violations: ";
    appendInt(out, play && view.mashViolations ? view.mashViolations() : 0);
    out += "\nSaturation: ";
    appendInt(out, play && view.saturation ? view.saturation() : 0);
    out += "\r\n--------- SONG INFO ---------\nSong Name: ";
    // The chart's name is read again only when the chart changes.
    if (PlayHandOver::game.song != shownSong_) {
        shownSong_ = PlayHandOver::game.song;
        songName_ = shownSong_ ? shownSong_->get_song() : String("null");
    }
    out += songName_;
    out += "\nBeat: ";
    appendInt(out, play ? play->curBeat : 0);
    out += "\nStep: ";
    appendInt(out, play ? play->curStep : 0);
    out += "\r\n------- CHARACTER INFO -------\nDad: ";
    appendCharacter(out, view.dad ? view.dad() : nullptr);
    out += "\nBoyfriend: ";
    appendCharacter(out, view.boyfriend ? view.boyfriend() : nullptr);
    // Unlike the two characters above, which print "null" when absent, this one loses its whole
    // line.
    if (const Character* gf = view.gf ? view.gf() : nullptr) {
        out += "\nGirlfriend: ";
        appendCharacter(out, gf);
    }
}

void DebugText::buildRight(String& out) {
    const platform::SystemInfo& facts = platform::SystemInfo::current();
    out.assign("Extra Information\r\n--------- SYSTEM INFO ---------\nPlatform: ");
    out += platformLabel_;
    out += "\nMemory: ";
    appendFloat(out, Main::fpsCounter ? Main::fpsCounter->memoryMegas : 0);
    out += " MB\nGPU - ";
    if (gpuName)
        out += *gpuName;
    else
        out += "null";
    out += "\nCPU - ";
    out += cpu;
    out += "\n";
    // The two offsets enclose the line without its line breaks, so both breaks stay in the rest
    // and the line leaves an empty row behind. Text added between them becomes part of the
    // separately drawn line.
    timeBegin_ = out.size();
    out += "CPU Time: ";
    // Rounds to three decimals: 1.23456 becomes floor(1235.06) / 1000 = 1.235.
    appendFloat(out, std::floor(cpuTime * 1000 + 0.5) / 1000);
    timeEnd_ = out.size();
    out += "\nDisplay: ";
    appendFloat(out, screenWidth);
    out += "x";
    appendFloat(out, screenHeight);
    out += "\nRefresh Rate: ";
    appendInt(out, facts.refreshRate);
    out += "Hz\n";
    appendFloat(out, daTime);
    out += "\r\n--------- ENGINE INFO ---------\nQuillex Engine 1.0\nQuaverly v0.2.7.1\n";
    out += toolchain();
    out += "\n";
    out += engineVersion_;
    out += "\nLoam Version: ";
    out += platformVersion_;
}

void DebugText::splitRight() {
    // For "A\nCPU Time: 1\nB" the rest is "A\n\nB" and the time text "\nCPU Time: 1", so each
    // fills the row the other leaves empty.
    rest_.assign(right_, 0, timeBegin_);
    rest_.append(right_, timeEnd_, String::npos);
    // One line break for each before the line ("\r\n" is one).
    time_.clear();
    // Reading right_[i + 1] stays in range because the time line follows timeBegin_.
    for (size_t i = 0; i < timeBegin_; ++i)
        if (right_[i] == '\n' || (right_[i] == '\r' && right_[i + 1] != '\n')) time_ += '\n';
    time_.append(right_, timeBegin_, timeEnd_ - timeBegin_);
}

void DebugText::updateValues() {
    if (!visible) return;
    // A replacement clock, when set, takes the place of the system's reading.
    cpuTime = processTime ? processTime() : platform::SystemInfo::processCpuSeconds();
    buildLeft(left_);
    set_text(left_);
    if (daRightText) {
        buildRight(right_);
        // This text is not drawn by the page, but its field is measured below to give the parts
        // their width.
        daRightText->set_text(right_);
        splitRight();
        if (rightRest_) rightRest_->set_text(rest_);
        if (rightTime_) rightTime_->set_text(time_);
        // A column made before the game has a size is fitted to its widest line; its parts
        // take that width so that their lines are aligned as in the column.
        if (daRightText->get_autoSize() && rightRest_ && rightTime_) {
            const Float width = daRightText->textField->get_width();
            // The width is set only when it differs or the part still sizes itself, so a settled
            // page does not set it on every draw.
            for (vexel::VxText* part : {rightRest_.get(), rightTime_.get()})
                if (part->get_autoSize() || part->textField->get_width() != width)
                    part->set_fieldWidth(width);
        }
    }
}

void DebugText::drawSprite(vexel::VxSprite* sprite) {
    if (!sprite || !sprite->visible) return;
    // The values are copied into the sprite's own scroll factor, so the sprite moves with the page
    // under a scrolling camera.
    if (sprite->scrollFactor && scrollFactor) sprite->scrollFactor->set(scrollFactor->x, scrollFactor->y);
    sprite->set_cameras(get_cameras());
    sprite->draw();
}

void DebugText::draw() {
    // Must come first, so that the parts drawn next already hold this frame's text.
    updateValues();
    // The column's parts stand where the column does.
    if (daRightText && daRightText->visible) {
        for (vexel::VxText* part : {rightRest_.get(), rightTime_.get()}) {
            if (!part) continue;
            part->x = daRightText->x;
            part->y = daRightText->y;
            drawSprite(part);
        }
    }
    VxText::draw();
}

void DebugText::destroy() {
    if (daRightText) daRightText->destroy();
    daRightText = nullptr;
    if (rightRest_) rightRest_->destroy();
    if (rightTime_) rightTime_->destroy();
    rightRest_ = nullptr;
    rightTime_ = nullptr;
    // Drops the page's reference to the chart, so a destroyed page does not hold on to it.
    shownSong_ = nullptr;
    VxText::destroy();
}

}  // namespace game
