#pragma once

#include <optional>

#include "vexel/text/VxText.h"

namespace game {

class Song;

using platform::Bool;
using platform::Float;
using platform::Int;
using platform::Ref;
using platform::String;

// The play screen's page of diagnostics, switched with F3: the game, song and character
// facts on the left, the machine and engine facts on the right. The play screen owns the
// page and adds it to itself; the right column is drawn by the page and belongs to no
// group. Both texts are rebuilt each time the page is drawn, into kept buffers, and only a
// changed text is laid out again; a hidden page is not drawn and costs nothing.
// daRightText holds the whole right column but is drawn in two parts: the processor-time
// line, which changes every frame, is a text of its own, so only that line is outlined again.
class DebugText : public vexel::VxText {
public:
    // Reads the display size, the processor and the GL renderer once (no child process).
    DebugText();
    ~DebugText() override;

    // Whether pages are shown; the play screen's F3 writes it. Not saved.
    static inline Bool on = false;
    // The process's processor time in seconds (tests and benchmarks put in their own).
    static inline double (*processTime)() = nullptr;
    // The compiler that built the game and its version ("GCC 12.2.0").
    static const char* toolchain();

    Ref<vexel::VxText> daRightText;
    Float cpuTime = 0;
    // Shown before the engine block; nothing changes it.
    Float daTime = 0;
    String cpu = "x86";
    // The renderer's name up to its first "/"; none without a GL context.
    std::optional<String> gpuName;
    Float screenWidth = 0;
    Float screenHeight = 0;

    // Rebuilds both columns' texts; nothing while the page is hidden.
    void updateValues();
    // Draws a visible sprite with this page's scroll factor and cameras.
    void drawSprite(vexel::VxSprite* sprite);
    void draw() override;
    void destroy() override;
    // The right column's drawn parts: the column without the processor-time line, and the line.
    vexel::VxText* rightRest() const { return rightRest_.get(); }
    vexel::VxText* rightTime() const { return rightTime_.get(); }

private:
    void buildLeft(String& out);
    void buildRight(String& out);
    // Splits right_ into the column without the processor-time line and the line itself.
    void splitRight();

    String left_;
    // The chart whose name songName_ holds.
    Ref<Song> shownSong_;
    String songName_ = "null";
    String right_;
    // Where the processor-time line starts and ends in right_.
    size_t timeBegin_ = 0;
    size_t timeEnd_ = 0;
    // The right column as drawn: everything but that line (its line break kept), and the
    // line after the same line breaks, so that it lands where it stands in the column.
    Ref<vexel::VxText> rightRest_;
    Ref<vexel::VxText> rightTime_;
    String rest_;
    String time_;
    // Fixed for the page's life.
    String engineVersion_;
    String platformLabel_;
    String platformVersion_;
};

}  // namespace game
