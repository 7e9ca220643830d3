#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/media/PcmBuffer.h"

namespace platform {

class Limiter;
class OutputClock;

// The float mixer: a fixed set of voice slots mixed into interleaved stereo blocks.
//
// mix() runs on the audio thread (on the main thread for the manual backend); every other
// member is the main thread's. The two share only atomics: the main thread fills a free slot
// and publishes it, mix() takes it up at its next block, and hands it back once the voice has
// ended or stopped. mix() neither locks nor allocates.
//
// Voices step through their source at the exact ratio of the two rates (a whole source frame
// plus a remainder in units of 1/outputRate), so a voice's position after k output frames is
// a pure function of k (sourcePosition), which is how channels report positions without
// asking the audio thread.
class Mixer {
public:
    static constexpr int32_t MAX_VOICES = 64;
    // Volume changes and stops are ramped over this many output frames so they do not click.
    static constexpr int32_t RAMP_FRAMES = 64;

    enum class VoiceState : uint8_t { FREE, QUEUED, PLAYING, DONE };

    struct VoiceStart {
        const PcmBuffer* pcm = nullptr;  // the caller keeps it alive until releaseVoice
        int64_t startFrame = 0;          // first source frame of every pass
        int64_t loops = 0;               // passes after the first, each from startFrame
        float gainLeft = 1;
        float gainRight = 1;
    };

    explicit Mixer(int32_t sampleRate);
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    int32_t sampleRate() const { return sampleRate_; }

    // [SECTION] Audio thread
    // Overwrites out with `frames` stereo frames, the sum of the voices under the output
    // limiter, and publishes the new cursor with the time of the mix (nanoseconds of any
    // monotonic clock).
    void mix(float* out, int32_t frames, int64_t nowNs) noexcept;

    // [SECTION] Main thread
    // Returns the slot, or -1 when every slot is busy.
    int32_t startVoice(const VoiceStart& start);
    void setGains(int32_t slot, float left, float right);
    // The voice fades out over RAMP_FRAMES and then ends.
    void stopVoice(int32_t slot);
    // A slot outside 0 .. MAX_VOICES - 1 is FREE, its frames and peaks 0; changes to it do nothing.
    VoiceState state(int32_t slot) const;
    // Output frame of the voice's first sample; valid once the state is PLAYING or DONE.
    int64_t voiceStartFrame(int32_t slot) const;
    // Output frame after its last sample; valid once the state is DONE.
    int64_t voiceEndFrame(int32_t slot) const;
    // Largest left and right sample the voice put into its last block, after its gains.
    float peakLeft(int32_t slot) const;
    float peakRight(int32_t slot) const;
    // DONE -> FREE; the mixer no longer reads the voice's buffer.
    void releaseVoice(int32_t slot);
    int32_t busyVoices() const;

    // Output frames mixed so far.
    int64_t cursor() const;
    // The output frame heard at nowNs: the cursor less the frames queued ahead of the
    // speaker. Interpolating (a device that plays in real time), it is read off the line
    // fitted through the recent mixes (OutputClock), so a late callback does not move it,
    // and kept between the cursor less the queue and what has been mixed; until the line
    // exists, the time since the last mix is added, at most one block.
    double heardFrame(int64_t latencyFrames, bool interpolate, int64_t nowNs) const;

    // Source frame (with fraction) that a voice plays after `outFrames` output frames, with
    // the mixer's own stepping; sets ended once every pass has been played, and then returns
    // the end of the data.
    static double sourcePosition(double outFrames, const PcmBuffer& pcm, int64_t startFrame, int64_t loops,
                                 int32_t outputRate, bool& ended);

private:
    struct Voice {
        // Written by the main thread while FREE, read by mix() once it sees QUEUED.
        const PcmBuffer* pcm = nullptr;
        int64_t startFrame = 0;
        int64_t loops = 0;
        // mix() only, while PLAYING.
        int64_t offset = 0;  // source frames into the current pass
        int64_t rem = 0;     // fraction of a source frame, in 1/outputRate
        int64_t passesLeft = 0;
        float gainL = 0, gainR = 0, stepL = 0, stepR = 0;
        float rampToL = 0, rampToR = 0;
        int32_t rampLeft = 0;
        bool stopping = false;
        // Shared.
        std::atomic<VoiceState> state{VoiceState::FREE};
        std::atomic<float> targetL{0}, targetR{0};
        std::atomic<bool> stopRequest{false};
        std::atomic<int64_t> startOut{0}, endOut{0};
        std::atomic<float> peakL{0}, peakR{0};
    };

    int32_t sampleRate_;
    std::array<Voice, MAX_VOICES> voices_;
    // Published by mix() under a sequence lock so that readers see one consistent triple.
    std::atomic<uint32_t> seq_{0};
    std::atomic<int64_t> cursor_{0};
    std::atomic<int64_t> mixTimeNs_{0};
    std::atomic<int64_t> lastBlock_{0};
    std::atomic<int64_t> lineNs_{0};
    std::atomic<double> lineFrame_{0};
    std::atomic<double> lineRate_{0};
    std::atomic<bool> lineValid_{false};
    int64_t mixCursor_ = 0;  // mix() only
    // mix() only.
    std::unique_ptr<OutputClock> clock_;
    std::unique_ptr<Limiter> limiter_;

    void takeUp(Voice& v);
    void beginRamp(Voice& v, float toL, float toR);
    int32_t mixVoice(Voice& v, float* out, int32_t frames, float& peakL, float& peakR);
    template <int CH, bool RESAMPLE>
    int32_t mixFrames(Voice& v, float* out, int32_t frames, float& peakL, float& peakR);
};

}  // namespace platform
