#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Assets.h"
#include "platform/core/Trace.h"
#include "platform/display/BitmapData.h"
#include "source/characters/CharacterRoster.h"
#include "source/data/PlayHandOver.h"
#include "source/data/Song.h"
#include "source/play/PlayState.h"
#include "support/TempDir.h"
#include "support/VxTestEngine.h"
#include "vexel/VxG.h"

// A started engine whose first state is the play screen (characters dance there), with
// "default" and "shared" asset libraries that tests fill with small generated atlases.
class CharacterFixture : public ::testing::Test {
protected:
    vexel::test::VxTestEngine engine;
    TempDir dir;
    platform::Ref<platform::AssetLibrary> defaults, shared;
    std::vector<std::string> traces;

    void SetUp() override {
        platform::Assets::reset();
        std::string error;
        defaults = platform::AssetLibrary::create("default", dir.str(), error);
        shared = platform::AssetLibrary::create("shared", dir.str(), error);
        ASSERT_TRUE(defaults && shared) << error;
        platform::Assets::registerLibrary("default", defaults);
        platform::Assets::registerLibrary("shared", shared);
        engine.start([] { return platform::Ref<vexel::VxState>(platform::makeRef<game::PlayState>()); });
        engine.frame(10);
        previousSink_ =
            platform::setTraceSink([this](const platform::TraceLine& t) { traces.push_back(t.message); });
    }
    void TearDown() override {
        platform::setTraceSink(previousSink_);
        game::PlayHandOver::game.song = nullptr;
        platform::Assets::reset();
    }

    // An image of `count` 8 × 8 frames side by side, each filled with its own grey.
    static std::vector<uint8_t> strip(int count, int w = 8, int h = 8) {
        platform::BitmapData b(w * count, h, true, 0);
        for (int i = 0; i < count; ++i)
            b.fillRect(platform::Rectangle(i * w, 0, w, h), 0xFF000000u | uint32_t(10 + i) * 0x010101u);
        return b.encodePNG();
    }

    // A Sparrow atlas "images/<key>" whose frames are `count` per prefix, numbered from 0.
    void atlas(const std::string& key, const std::string& library,
               const std::map<std::string, int>& prefixes) {
        int total = 0;
        for (const auto& [p, n] : prefixes) total += n;
        std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TextureAtlas imagePath=\"x.png\">\n";
        int i = 0;
        for (const auto& [p, n] : prefixes)
            for (int k = 0; k < n; ++k, ++i) {
                char number[16];
                std::snprintf(number, sizeof number, "%04d", k);
                xml += "  <SubTexture name=\"" + escape(p) + number + "\" x=\"" + std::to_string(i * 8) +
                       "\" y=\"0\" width=\"8\" height=\"8\"/>\n";
            }
        xml += "</TextureAtlas>\n";
        // Within a library ids have no library prefix: "shared:x" is id "x" of "shared".
        const std::string base =
            library.empty() ? "assets/images/" + key : "assets/" + library + "/images/" + key;
        platform::AssetLibrary& lib = library.empty() ? *defaults : *shared;
        ASSERT_TRUE(lib.addBytes(base + ".png", "IMAGE", strip(std::max(total, 1))));
        ASSERT_TRUE(lib.addBytes(base + ".xml", "TEXT", std::vector<uint8_t>(xml.begin(), xml.end())));
    }

    // The atlas a roster name asks for, with three frames per prefix (more where frame
    // numbers are asked for).
    void rosterAtlas(const std::string& name) {
        game::CharacterRoster::Info info;
        ASSERT_TRUE(game::CharacterRoster::describe(name, info)) << name;
        std::map<std::string, int> prefixes;
        for (const auto& a : info.animations) {
            int& n = prefixes[a.prefix];
            n = std::max(n, std::max(3, a.highestIndex + 1));
        }
        atlas(info.atlas, info.library, prefixes);
    }

    void image(const std::string& id, int frames, int w = 8, int h = 8) {
        ASSERT_TRUE(defaults->addBytes(id, "IMAGE", strip(frames, w, h)));
    }

private:
    static std::string escape(const std::string& s) {
        std::string out;
        for (char c : s)
            out += c == '&' ? std::string("&amp;") : c == '"' ? std::string("&quot;") : std::string(1, c);
        return out;
    }
    platform::TraceSink previousSink_;
};
