/*
 * Gives the data tests an environment of their own: SetUp resets the asset registry, installs a
 * library over one temporary folder, redirects trace output into a vector and binds a new save
 * record under a second folder. Tests then add assets through addText, edit the record through
 * save() and count messages through tracesWith. The data classes keep their state in statics, so
 * resetStatics runs in both SetUp and TearDown. A derived fixture that overrides SetUp must call
 * this one first, because addText and save() use the library and record created there.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Assets.h"
#include "platform/core/Trace.h"
#include "platform/storage/SharedObject.h"
#include "source/data/Conductor.h"
#include "source/data/Highscore.h"
#include "source/data/Language.h"
#include "source/data/PlayHandOver.h"
#include "source/data/Song.h"
#include "source/shell/Paths.h"
#include "support/TempDir.h"
#include "vexel/VxG.h"
#include "vexel/util/VxSave.h"

// A temporary asset root registered as the default library, a bound save record in a
// temporary save folder, captured trace lines, and the data statics at their start values.
class DataFixture : public ::testing::Test {
protected:
    TempDir assets;
    TempDir saves;
    platform::Ref<platform::AssetLibrary> library;
    std::vector<std::string> traces;

    void SetUp() override {
        platform::Assets::reset();
        std::string error;
        library = platform::AssetLibrary::create("default", assets.str(), error);
        ASSERT_TRUE(library) << error;
        platform::Assets::registerLibrary("default", library);
        previousSink_ =
            platform::setTraceSink([this](const platform::TraceLine& t) { traces.push_back(t.message); });
        // The root has to be set before bind, so that the record named "game" belongs to the
        // temporary folder.
        platform::SharedObject::setSaveRoot(saves.str());
        vexel::VxG::save = platform::makeRef<vexel::VxSave>();
        ASSERT_TRUE(vexel::VxG::save->bind("game"));
        resetStatics();
    }

    void TearDown() override {
        resetStatics();
        vexel::VxG::save = nullptr;
        // The sink set in SetUp captures this, so it must be replaced before the fixture is
        // destroyed.
        platform::setTraceSink(previousSink_);
        platform::Assets::reset();
    }

    platform::TraceSink previousSink_;

public:
    // A static that a test changes and that is not listed here carries over into the next test of
    // the same process.
    static void resetStatics() {
        using game::Conductor;
        // The three values belong together: 60000 / 100 bpm = 600 ms a beat, and a quarter of
        // that, 150 ms, a step.
        Conductor::bpm = 100;
        Conductor::crochet = 600;
        Conductor::stepCrochet = 150;
        Conductor::seek(0);
        Conductor::safeFrames = 10;
        Conductor::safeZoneOffset = 166;
        Conductor::timeScale = 1;
        Conductor::bpmChangeMap.clear();
        game::Highscore::songScores.clear();
        game::PlayHandOver::game.song = nullptr;
        game::PlayHandOver::game.botPlayWasUsed = false;
        game::PlayHandOver::game.counts.misses = game::PlayHandOver::game.counts.combo = 0;
        game::PlayHandOver::game.counts.shits = game::PlayHandOver::game.counts.bads =
            game::PlayHandOver::game.counts.goods = 0;
        game::Paths::currentLevel.reset();
    }

protected:
    // Writes a text asset of the default library (its id is its path below the root).
    void addText(const std::string& id, const std::string& content) {
        // Writing an id a second time replaces its content, which LanguageTest uses to damage the
        // English file.
        assets.write(id, content);
        ASSERT_TRUE(library->addFile(id, "TEXT", id));
    }

    // The reference is to the live record, so edits need no further store; do not keep it across a
    // replacement of VxG::save.
    platform::Dynamic& save() { return *vexel::VxG::save->data; }

    // Trace lines that contain text.
    size_t tracesWith(const std::string& text) const {
        // Counts lines, not occurrences: a line holding the text twice adds one.
        return std::count_if(traces.begin(), traces.end(),
                             [&](const std::string& t) { return t.find(text) != std::string::npos; });
    }
};
