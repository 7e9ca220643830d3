/*
 * Builds small images, atlases, texts and tones in memory and registers them as assets, so that
 * menu code can run without the real files. SetUp() resets the asset registry, creates two
 * libraries over one temporary folder and redirects trace output into a list; TearDown() undoes
 * this in reverse. The helpers draw or encode their data and add it to a library under the id that
 * the tested code will ask for. They can therefore be used only after SetUp() has created the
 * libraries, and before the screen that needs the asset is started.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Assets.h"
#include "platform/core/Trace.h"
#include "platform/display/BitmapData.h"
#include "support/OggWriter.h"
#include "support/TempDir.h"
#include "support/VxTestEngine.h"
#include "vexel/VxG.h"

// Small generated assets for the menu screens: a headless engine on the manual clock,
// "default" and "shared" libraries in a temporary folder, and the trace lines.
class MenuFixture : public ::testing::Test {
protected:
    vexel::test::VxTestEngine engine;
    TempDir dir;
    // Both libraries are rooted in the same folder; they differ in name and in the assets added to
    // them.
    platform::Ref<platform::AssetLibrary> defaults, shared;
    // Trace messages since SetUp(), oldest first.
    std::vector<std::string> traces;

    // One atlas frame: its name prefix, size and grey level; `count` frames are numbered
    // from 0000.
    struct Glyph {
        std::string prefix;
        int w = 8, h = 8;
        int count = 1;
        // Alpha, red, green, blue from the top byte down; the default is opaque white.
        uint32_t color = 0xFFFFFFFF;
    };

    void SetUp() override {
        // Clears whatever an earlier test registered, so that the names below start out free.
        platform::Assets::reset();
        std::string error;
        defaults = platform::AssetLibrary::create("default", dir.str(), error);
        shared = platform::AssetLibrary::create("shared", dir.str(), error);
        ASSERT_TRUE(defaults && shared) << error;
        platform::Assets::registerLibrary("default", defaults);
        platform::Assets::registerLibrary("shared", shared);
        // The sink captures this fixture, so it must not stay installed after the test ends. The
        // old one is kept for TearDown().
        previousSink_ =
            platform::setTraceSink([this](const platform::TraceLine& t) { traces.push_back(t.message); });
    }
    void TearDown() override {
        platform::setTraceSink(previousSink_);
        platform::Assets::reset();
    }

    // True only for a message equal to the whole line, not for a part of one.
    bool traced(const std::string& line) const {
        return std::find(traces.begin(), traces.end(), line) != traces.end();
    }
    size_t tracedCount(const std::string& line) const {
        return size_t(std::count(traces.begin(), traces.end(), line));
    }

    // A Sparrow atlas "assets/images/<key>" with the frames side by side.
    void atlas(const std::string& key, const std::vector<Glyph>& glyphs) {
        // Frames lie in one row, so widths add up and the tallest glyph gives the height. With the
        // minimum of 1 each way an empty list still gives a valid 1 by 1 image.
        int width = 0, height = 1;
        for (const Glyph& g : glyphs) {
            width += g.w * g.count;
            height = std::max(height, g.h);
        }
        platform::BitmapData sheet(std::max(width, 1), height, true, 0);
        std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TextureAtlas imagePath=\"x.png\">\n";
        int x = 0;
        // x runs on across glyphs and their frames. Two 20 wide frames followed by a 22 wide glyph
        // start at 0, 20 and 40. Shorter glyphs are aligned to the top and the space below them
        // stays transparent.
        for (const Glyph& g : glyphs)
            for (int k = 0; k < g.count; ++k, x += g.w) {
                sheet.fillRect(platform::Rectangle(x, 0, g.w, g.h), g.color);
                char number[16];
                // Frame 1 of "a lowercase" becomes "a lowercase0001"; animations are found by the
                // prefix and ordered by the number.
                std::snprintf(number, sizeof number, "%04d", k);
                xml += "  <SubTexture name=\"" + escape(g.prefix) + number + "\" x=\"" + std::to_string(x) +
                       "\" y=\"0\" width=\"" + std::to_string(g.w) + "\" height=\"" + std::to_string(g.h) +
                       "\"/>\n";
            }
        xml += "</TextureAtlas>\n";
        // ASSERT_TRUE leaves only this helper when it fails. The calling test runs on, though it
        // is already marked as failed.
        ASSERT_TRUE(defaults->addBytes("assets/images/" + key + ".png", "IMAGE", sheet.encodePNG()));
        text("assets/images/" + key + ".xml", xml);
    }

    // A plain image of one colour; `frames` stacks that many frames of w by h vertically,
    // frame i in colours[i] (the last colour repeats).
    void image(const std::string& id, int w, int h, std::vector<uint32_t> colours, int frames = 1,
               platform::AssetLibrary* library = nullptr) {
        // colours needs at least one entry, as its last index is the limit below. Three frames
        // with a single colour come out alike, and a 200 by 20 button with three frames makes a
        // 200 by 60 sheet.
        platform::BitmapData b(w, h * frames, true, 0);
        for (int i = 0; i < frames; ++i)
            b.fillRect(platform::Rectangle(0, i * h, w, h),
                       colours[std::min<size_t>(size_t(i), colours.size() - 1)]);
        ASSERT_TRUE((library ? library : defaults.get())->addBytes(id, "IMAGE", b.encodePNG()));
    }

    void text(const std::string& id, const std::string& content) {
        ASSERT_TRUE(defaults->addBytes(id, "TEXT", std::vector<uint8_t>(content.begin(), content.end())));
    }

    // A short quiet tone.
    void sound(const std::string& id, double seconds = 0.05, const char* type = "SOUND") {
        // The sample count is cut to a whole number: 0.05 s gives 1102 samples of mono sound.
        const int rate = 22050;
        auto samples = testing_support::sineTone(int64_t(seconds * rate), 1, rate, 440, 0.1f);
        ASSERT_TRUE(defaults->addBytes(id, type, testing_support::encodeOgg(samples, 1, rate, 0.1f)));
    }

    // The letters of the tests: plain letters of two heights, bold letters, digits and a few
    // symbols, each of its own width.
    void letterAtlas() {
        // The widths add up to a sheet of 455 by 50 with 18 frames. Each glyph has its own grey,
        // so a drawn letter can be told by its colour, and the differing widths and heights make
        // spacing and baseline mistakes show up.
        atlas("alphabet", {
                              {"a lowercase", 20, 30, 2, 0xFF101010},
                              {"b lowercase", 22, 40, 2, 0xFF202020},
                              {"e lowercase", 20, 30, 1, 0xFF303030},
                              {"g lowercase", 20, 30, 1, 0xFF404040},
                              {"h lowercase", 24, 40, 1, 0xFF505050},
                              {"m lowercase", 30, 30, 1, 0xFF606060},
                              {"o lowercase", 20, 30, 1, 0xFF707070},
                              {"A capital", 30, 50, 1, 0xFF808080},
                              {"A bold", 40, 45, 3, 0xFF909090},
                              {"B bold", 42, 45, 1, 0xFFA0A0A0},
                              {"1", 18, 36, 1, 0xFFB0B0B0},
                              {"space", 25, 10, 1, 0xFFC0C0C0},
                              {"period", 10, 10, 1, 0xFFD0D0D0},
                              {"exclamation point", 12, 40, 1, 0xFFE0E0E0},
                          });
    }

private:
    static std::string escape(const std::string& s) {
        // Works character by character, so the ampersand of an inserted entity is not escaped
        // again. Only the ampersand and the double quote are handled, so a prefix must not contain
        // "<".
        std::string out;
        for (char c : s)
            out += c == '&' ? std::string("&amp;") : c == '"' ? std::string("&quot;") : std::string(1, c);
        return out;
    }
    // The sink that was active before SetUp(), put back by TearDown().
    platform::TraceSink previousSink_;
};
