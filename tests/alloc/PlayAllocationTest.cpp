// The play screen allocates nothing per frame once warm: songs played headless on the pack's
// assets with the counting allocator, each test warming a path up and then counting the
// allocations of the frames (or key events) after it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HeadlessSong.h"
#include "bench/support/AllocationCounter.h"
#include "platform/core/Dynamic.h"
#include "source/data/NoteEntry.h"
#include "source/data/Section.h"
#include "source/data/Song.h"
#include "source/notes/Note.h"
#include "source/play/PlayJudge.h"
#include "source/play/PlayState.h"
#include "source/play/SongFlow.h"
#include "vexel/group/VxTypedGroup.h"

using namespace game;

namespace {

// A chart without an instrumental: `entries` player notes from `firstMs` on, in bars of
// twelve taps on lanes 0 to 2 and one hold of two steps on lane 3.
Ref<Song> steadyChart(int entries, double firstMs, double tapMs) {
    std::vector<Ref<Section>> sections;
    const double bar = tapMs * 4;
    for (int i = 0; i < entries; ++i) {
        if (sections.empty() || sections.back()->get_sectionNotes().size() >= 64)
            sections.push_back(platform::makeRef<Section>());
        auto& notes = sections.back()->editSectionNotes();
        const double t = firstMs + (i / 13) * bar;
        const int k = i % 13;
        if (k < 12)
            notes.push_back(platform::makeRef<NoteEntry>(t + (k / 3) * tapMs, k % 3, 0.0, 0));
        else
            notes.push_back(platform::makeRef<NoteEntry>(t, 3, 250.0, 0));
    }
    auto song = platform::makeRef<Song>("steady", std::move(sections), 120);
    song->set("needsVoices", false);
    song->set("speed", 1.0);
    return song;
}

// Frames that allocated, as "frame:count" for the first few.
struct Allocating {
    std::vector<std::pair<int, long>> frames;
    long total = 0;
    void add(int frame, long n) {
        if (n == 0) return;
        total += n;
        frames.emplace_back(frame, n);
    }
    std::string describe() const {
        std::string out =
            std::to_string(total) + " allocations in " + std::to_string(frames.size()) + " frames:";
        for (size_t i = 0; i < frames.size() && i < 12; ++i)
            out += " " + std::to_string(frames[i].first) + "(" + std::to_string(frames[i].second) + ")";
        return out;
    }
};

}  // namespace

TEST(PlayAllocations, PlayFramesAllocateNothingOnceWarm) {
    // About 200 notes live, every one hit, combo pop-ups and splashes on the way.
    HeadlessSong song(steadyChart(2000, 0, 65));
    song.warm(600);
    Allocating a;
    for (int i = 0; i < 1200; ++i) a.add(i, song.frame());
    EXPECT_EQ(a.total, 0) << a.describe();
    const platform::Dynamic r = song.runner().report();
    EXPECT_EQ(r["misses"], 0);
}
