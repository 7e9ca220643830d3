// Large blocks go back to the system when freed, whatever was freed before them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "platform/app/Heap.h"
#include "platform/media/PcmBuffer.h"

using namespace platform;

namespace {

// Resident bytes of the process.
long residentBytes() {
    long pages = 0, resident = 0;
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return -1;
    const int read = std::fscanf(f, "%ld %ld", &pages, &resident);
    std::fclose(f);
    return read == 2 ? resident * sysconf(_SC_PAGESIZE) : -1;
}

// A song's decoded track: every page written, as the decoder writes them.
std::unique_ptr<PcmBuffer> decodedTrack(size_t megabytes) {
    auto pcm = std::make_unique<PcmBuffer>();
    pcm->channels = 2;
    pcm->samples.assign(megabytes << 19, int16_t(1));
    return pcm;
}

}  // namespace

TEST(Heap, DecodedTracksOfOneSongAfterAnotherLeaveNothingResident) {
    heap::configure();
    const long before = residentBytes();
    ASSERT_GT(before, 0);
    // The first song's tracks are the largest: by default the heap would take their size as
    // its limit for own mappings and put every later song's tracks in its main part, where
    // they stay resident after they are freed.
    for (size_t megabytes : {32, 24, 16, 8, 12}) {
        {
            auto inst = decodedTrack(megabytes);
            auto voices = decodedTrack(megabytes / 2);
            EXPECT_GT(residentBytes(), before + long(megabytes << 20)) << megabytes;
        }
        EXPECT_LT(residentBytes(), before + (4l << 20)) << "after a song of " << megabytes << " MiB";
    }
}
