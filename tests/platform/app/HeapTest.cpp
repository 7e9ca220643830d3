// Large blocks go back to the system when freed, whatever was freed before them.
#include <gtest/gtest.h>

#include <memory>

#include "platform/app/Heap.h"
#include "platform/app/SystemInfo.h"
#include "platform/media/PcmBuffer.h"
#include "support/Sanitizers.h"

using namespace platform;

namespace {

// A song's decoded track: every page written, as the decoder writes them.
std::unique_ptr<PcmBuffer> decodedTrack(size_t megabytes) {
    auto pcm = std::make_unique<PcmBuffer>();
    pcm->channels = 2;
    pcm->samples.assign(megabytes << 19, int16_t(1));
    return pcm;
}

}  // namespace

TEST(Heap, DecodedTracksOfOneSongAfterAnotherLeaveNothingResident) {
    if (underAddressSanitizer) {
        GTEST_SKIP()
            << "AddressSanitizer's allocator stands in for the C heap that heap::configure() sets up, "
               "and keeps freed blocks resident in its quarantine";
    }
    heap::configure();
    const int64_t before = SystemInfo::residentMemory();
    ASSERT_GT(before, 0);
    // The first song's tracks are the largest: by default the heap would take their size as
    // its limit for own mappings and put every later song's tracks in its main part, where
    // they stay resident after they are freed.
    for (size_t megabytes : {32, 24, 16, 8, 12}) {
        {
            auto inst = decodedTrack(megabytes);
            auto voices = decodedTrack(megabytes / 2);
            EXPECT_GT(SystemInfo::residentMemory(), before + int64_t(megabytes << 20)) << megabytes;
        }
        EXPECT_LT(SystemInfo::residentMemory(), before + (int64_t(4) << 20))
            << "after a song of " << megabytes << " MiB";
    }
}
