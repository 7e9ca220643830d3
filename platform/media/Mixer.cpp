/*
 * Sums voices from a table of slots into interleaved stereo blocks and reports which output frame
 * is being heard. A slot goes FREE, QUEUED, PLAYING, DONE and back to FREE, skipping PLAYING when
 * there is nothing to play; startVoice and releaseVoice make the main thread's steps, mix the
 * others, and release stores paired with acquire loads hand over the plain fields. Gain targets
 * and stop requests are relaxed atomics that mixVoice reads once per block and turns into ramps.
 * After limiting, mix publishes the cursor and clock line under a sequence counter, so heardFrame
 * needs no lock.
 */
#include "platform/media/Mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/media/Limiter.h"
#include "platform/media/OutputClock.h"

namespace platform {

namespace {
constexpr float SAMPLE_SCALE = 1.0f / 32768.0f;

// Four-point cubic through p1 and p2 (Catmull-Rom), t in [0, 1).
inline float cubic(float p0, float p1, float p2, float p3, float t) {
    // The curve gives p1 at t = 0 and approaches p2 at t = 1. For evenly spaced points 0, 1, 2, 3,
    // c2 and c3 come out 0 and t = 0.5 gives 1.5.
    float c1 = 0.5f * (p2 - p0);
    float c2 = p0 - 2.5f * p1 + 2.0f * p2 - 0.5f * p3;
    float c3 = 0.5f * (p3 - p0) + 1.5f * (p1 - p2);
    return ((c3 * t + c2) * t + c1) * t + p1;
}
}  // namespace

Mixer::Mixer(int32_t sampleRate)
    : sampleRate_(sampleRate > 0 ? sampleRate : 48000),
      clock_(std::make_unique<OutputClock>(sampleRate_)),
      limiter_(std::make_unique<Limiter>(sampleRate_)) {}

Mixer::~Mixer() = default;

// [SECTION] Audio thread

void Mixer::takeUp(Voice& v) {
    // mixCursor_ is still the first frame of the block being mixed, which is where this voice will
    // start.
    v.startOut.store(mixCursor_, std::memory_order_relaxed);
    v.peakL.store(0, std::memory_order_relaxed);
    v.peakR.store(0, std::memory_order_relaxed);
    // A stop requested while still queued, or a start at or past the end, finishes the voice with
    // equal start and end frames. Past this test a pass has at least one frame, which mixFrames
    // relies on.
    if (v.stopRequest.load(std::memory_order_relaxed) || v.startFrame >= v.pcm->frames()) {
        v.endOut.store(mixCursor_, std::memory_order_relaxed);
        v.state.store(VoiceState::DONE, std::memory_order_release);
        return;
    }
    v.offset = 0;
    v.rem = 0;
    v.passesLeft = v.loops;
    // The voice starts at its target gain without a fade-in. Setting the ramp targets to the same
    // values keeps mixVoice from seeing a change and starting a ramp.
    v.gainL = v.rampToL = v.targetL.load(std::memory_order_relaxed);
    v.gainR = v.rampToR = v.targetR.load(std::memory_order_relaxed);
    v.stepL = v.stepR = 0;
    v.rampLeft = 0;
    v.stopping = false;
    v.state.store(VoiceState::PLAYING, std::memory_order_release);
}

// Starts from the current gain, not the old target, so a change in the middle of a ramp alters the
// slope without a jump in level.
void Mixer::beginRamp(Voice& v, float toL, float toR) {
    v.rampToL = toL;
    v.rampToR = toR;
    v.stepL = (toL - v.gainL) / RAMP_FRAMES;
    v.stepR = (toR - v.gainR) / RAMP_FRAMES;
    v.rampLeft = RAMP_FRAMES;
}

// Returns how many frames the voice produced when it ended in this block (at most `frames`,
// `frames` itself when it ended on the block's last frame), and frames + 1 while it goes on.
template <int CH, bool RESAMPLE>
int32_t Mixer::mixFrames(Voice& v, float* out, int32_t frames, float& peakL, float& peakR) {
    const PcmBuffer& pcm = *v.pcm;
    const int16_t* s = pcm.samples.data();
    const int64_t total = pcm.frames();
    const int64_t start = v.startFrame;
    const int64_t passLength = total - start;
    const int64_t srcRate = pcm.sampleRate;
    const int64_t outRate = sampleRate_;
    const float invOut = 1.0f / static_cast<float>(outRate);

    // Everything the loop reads is local: out could alias the voice for all the compiler knows.
    float gL = v.gainL, gR = v.gainR;
    const float stepL = v.stepL, stepR = v.stepR, toL = v.rampToL, toR = v.rampToR;
    const bool stopping = v.stopping;
    int32_t ramp = v.rampLeft;
    // The position is whole source frames past the start (offset) plus rem / outRate of a frame.
    // Integers keep it exact however long the voice plays: from 44100 to 48000 Hz, rem goes 0,
    // 44100, then 88200 wraps to 40200 and offset becomes 1.
    int64_t offset = v.offset, rem = v.rem, passes = v.passesLeft;
    float pkL = peakL, pkR = peakR;

    // A frame of the source by absolute index; past the end it is the loop start while
    // passes remain, silence after the last.
    auto frameAt = [&](int64_t i, float& l, float& r) {
        if (i < 0) i = 0;
        if (i >= total) {
            if (passes == 0) {
                l = r = 0;
                return;
            }
            // With start 100 and total 1000, index 1001 reads frame 101. The min covers a pass of
            // one frame, where start + 1 would lie past the end.
            i = std::min(start + (i - total), total - 1);
        }
        l = s[i * CH] * SAMPLE_SCALE;
        r = CH == 2 ? s[i * CH + 1] * SAMPLE_SCALE : l;
    };

    int32_t i = 0;
    bool ended = false;
    while (i < frames) {
        if constexpr (!RESAMPLE) {
            // Steady gain: a straight run to the end of the block or of the pass.
            if (ramp == 0) {
                // The run stops at whichever comes first, so the inner loop needs no bounds or
                // loop test. A stopping voice does not get here, because it ends on the very frame
                // its ramp runs out.
                const int32_t n = static_cast<int32_t>(std::min<int64_t>(frames - i, passLength - offset));
                const int16_t* p = s + (start + offset) * CH;
                float* o = out + 2 * static_cast<size_t>(i);
                int32_t maxL = 0, maxR = 0;
                for (int32_t j = 0; j < n; ++j) {
                    const int32_t a = p[j * CH];
                    const int32_t b = CH == 2 ? p[j * CH + 1] : a;
                    o[2 * j] += static_cast<float>(a) * SAMPLE_SCALE * gL;
                    o[2 * j + 1] += static_cast<float>(b) * SAMPLE_SCALE * gR;
                    // Peaks are gathered as integers and scaled once after the run, which is valid
                    // because the gain is constant over it. In 32 bits, negating -32768 cannot
                    // overflow.
                    maxL = std::max(maxL, a < 0 ? -a : a);
                    maxR = std::max(maxR, b < 0 ? -b : b);
                }
                pkL = std::max(pkL, static_cast<float>(maxL) * SAMPLE_SCALE * std::fabs(gL));
                pkR = std::max(pkR, static_cast<float>(maxR) * SAMPLE_SCALE * std::fabs(gR));
                i += n;
                offset += n;
                while (offset >= passLength) {
                    if (passes == 0) {
                        ended = true;
                        break;
                    }
                    offset -= passLength;
                    --passes;
                }
                if (ended) break;
                continue;
            }
        }
        const int64_t at = start + offset;
        float l, r;
        if constexpr (!RESAMPLE) {
            l = s[at * CH] * SAMPLE_SCALE;
            r = CH == 2 ? s[at * CH + 1] * SAMPLE_SCALE : l;
        } else {
            const float t = static_cast<float>(rem) * invOut;
            // When the four neighbours lie inside the buffer they are read directly; near either
            // end frameAt supplies the repeated first frame, the loop start or silence.
            if (at >= 1 && at + 2 < total) {
                const int16_t* p = s + (at - 1) * CH;
                l = cubic(p[0], p[CH], p[2 * CH], p[3 * CH], t) * SAMPLE_SCALE;
                r = CH == 2 ? cubic(p[1], p[CH + 1], p[2 * CH + 1], p[3 * CH + 1], t) * SAMPLE_SCALE : l;
            } else {
                float l0, r0, l1, r1, l2, r2, l3, r3;
                frameAt(at - 1, l0, r0);
                frameAt(at, l1, r1);
                frameAt(at + 1, l2, r2);
                frameAt(at + 2, l3, r3);
                l = cubic(l0, l1, l2, l3, t);
                r = cubic(r0, r1, r2, r3, t);
            }
        }
        if (ramp > 0) {
            gL += stepL;
            gR += stepR;
            // The last step lands on the exact target, since added steps gather rounding error.
            // For a stop this makes the final gain exactly 0.
            if (--ramp == 0) {
                gL = toL;
                gR = toR;
            }
        }
        const float ol = l * gL, orr = r * gR;
        out[2 * i] += ol;
        out[2 * i + 1] += orr;
        pkL = std::max(pkL, std::fabs(ol));
        pkR = std::max(pkR, std::fabs(orr));
        ++i;

        if constexpr (RESAMPLE) {
            // A source rate above the output's can advance several frames at once: from 96000 to
            // 44100 Hz, the first step moves offset by 2 and leaves rem at 7800.
            rem += srcRate;
            while (rem >= outRate) {
                rem -= outRate;
                ++offset;
            }
        } else {
            ++offset;
        }
        // passes counts the repeats still to come after the current pass, so loops = 2 plays the
        // sound three times. It loops because one resampling step can exceed a very short pass.
        while (offset >= passLength) {
            if (passes == 0) {
                ended = true;
                break;
            }
            offset -= passLength;
            --passes;
        }
        // i already counts the frame just written, so the value returned is the number of frames
        // produced.
        if (ended || (stopping && ramp == 0)) {
            ended = true;
            break;
        }
    }

    v.gainL = gL;
    v.gainR = gR;
    v.rampLeft = ramp;
    v.offset = offset;
    v.rem = rem;
    v.passesLeft = passes;
    peakL = pkL;
    peakR = pkR;
    return ended ? i : frames + 1;
}

int32_t Mixer::mixVoice(Voice& v, float* out, int32_t frames, float& peakL, float& peakR) {
    // Once stopping is set, new gain targets are ignored, so nothing can interrupt the fade to 0.
    // Targets are compared with the ramp's goal rather than the current gain; otherwise a ramp
    // spanning several blocks would restart in each.
    if (!v.stopping && v.stopRequest.load(std::memory_order_relaxed)) {
        v.stopping = true;
        beginRamp(v, 0, 0);
    } else if (!v.stopping) {
        float tL = v.targetL.load(std::memory_order_relaxed);
        float tR = v.targetR.load(std::memory_order_relaxed);
        if (tL != v.rampToL || tR != v.rampToR) beginRamp(v, tL, tR);
    }
    // Choosing the loop here, once per block, keeps the channel and rate tests out of the
    // per-frame work.
    const bool stereo = v.pcm->channels == 2;
    const bool resample = v.pcm->sampleRate != sampleRate_;
    if (stereo) {
        return resample ? mixFrames<2, true>(v, out, frames, peakL, peakR)
                        : mixFrames<2, false>(v, out, frames, peakL, peakR);
    }
    return resample ? mixFrames<1, true>(v, out, frames, peakL, peakR)
                    : mixFrames<1, false>(v, out, frames, peakL, peakR);
}

void Mixer::mix(float* out, int32_t frames, int64_t nowNs) noexcept {
    if (frames < 0) frames = 0;
    // Voices add to the buffer, so it must start silent.
    std::fill(out, out + 2 * static_cast<size_t>(frames), 0.0f);
    for (Voice& v : voices_) {
        // Acquire pairs with the release store in startVoice: seeing QUEUED guarantees that the
        // voice's pcm, start frame and loop count are visible.
        VoiceState s = v.state.load(std::memory_order_acquire);
        if (s == VoiceState::QUEUED) {
            takeUp(v);
            s = v.state.load(std::memory_order_relaxed);
        }
        if (s != VoiceState::PLAYING || frames == 0) continue;
        float pl = 0, pr = 0;
        int32_t produced = mixVoice(v, out, frames, pl, pr);
        v.peakL.store(pl, std::memory_order_relaxed);
        v.peakR.store(pr, std::memory_order_relaxed);
        // The end frame and peaks are stored before DONE is released, so a reader that acquires
        // DONE sees the final values. mixCursor_ has not moved yet: 300 frames produced in a block
        // starting at 4800 give an end of 5100.
        if (produced <= frames) {
            v.endOut.store(mixCursor_ + produced, std::memory_order_relaxed);
            v.state.store(VoiceState::DONE, std::memory_order_release);
        }
    }
    // Runs on the finished sum, so the voices' peaks stored above are levels before limiting.
    limiter_->process(out, frames);
    mixCursor_ += frames;
    if (frames > 0) clock_->add(nowNs, mixCursor_, frames);
    const OutputClock::Line& line = clock_->line();

    // An odd count marks the values as being written. The fence keeps the stores below from
    // becoming visible ahead of it, and the final release store makes the count even again once
    // they are in place. Plain loads and stores are enough for the counter because mix is its sole
    // writer.
    uint32_t seq = seq_.load(std::memory_order_relaxed);
    seq_.store(seq + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    cursor_.store(mixCursor_, std::memory_order_relaxed);
    mixTimeNs_.store(nowNs, std::memory_order_relaxed);
    lastBlock_.store(frames, std::memory_order_relaxed);
    lineNs_.store(line.anchorNs, std::memory_order_relaxed);
    lineFrame_.store(line.anchorFrame, std::memory_order_relaxed);
    lineRate_.store(line.framesPerNs, std::memory_order_relaxed);
    lineValid_.store(line.valid, std::memory_order_relaxed);
    seq_.store(seq + 2, std::memory_order_release);
}

// [SECTION] Main thread

int32_t Mixer::startVoice(const VoiceStart& start) {
    if (!start.pcm) return -1;
    for (int32_t i = 0; i < MAX_VOICES; ++i) {
        Voice& v = voices_[i];
        // mix leaves FREE slots alone, so their plain fields can be written here without a lock.
        if (v.state.load(std::memory_order_acquire) != VoiceState::FREE) continue;
        v.pcm = start.pcm;
        v.startFrame = std::max<int64_t>(0, start.startFrame);
        v.loops = std::max<int64_t>(0, start.loops);
        v.targetL.store(start.gainLeft, std::memory_order_relaxed);
        v.targetR.store(start.gainRight, std::memory_order_relaxed);
        // Clears the request left by the slot's previous voice; takeUp would otherwise end the new
        // one at once.
        v.stopRequest.store(false, std::memory_order_relaxed);
        v.peakL.store(0, std::memory_order_relaxed);
        v.peakR.store(0, std::memory_order_relaxed);
        // Must come last: from this store on, the audio thread may take the voice up.
        v.state.store(VoiceState::QUEUED, std::memory_order_release);
        return i;
    }
    return -1;
}

void Mixer::setGains(int32_t slot, float left, float right) {
    if (slot < 0 || slot >= MAX_VOICES) return;
    // Takes effect at the next block as a ramp. The sides are stored separately, so a block mixed
    // in between may see the new left with the old right until the following one.
    voices_[slot].targetL.store(left, std::memory_order_relaxed);
    voices_[slot].targetR.store(right, std::memory_order_relaxed);
}

void Mixer::stopVoice(int32_t slot) {
    if (slot < 0 || slot >= MAX_VOICES) return;
    // The voice fades out over RAMP_FRAMES, or ends without sounding if still queued. The slot
    // stays taken until it reaches DONE and releaseVoice is called.
    voices_[slot].stopRequest.store(true, std::memory_order_relaxed);
}

Mixer::VoiceState Mixer::state(int32_t slot) const {
    if (slot < 0 || slot >= MAX_VOICES) return VoiceState::FREE;
    return voices_[slot].state.load(std::memory_order_acquire);
}

int64_t Mixer::voiceStartFrame(int32_t slot) const {
    if (slot < 0 || slot >= MAX_VOICES) return 0;
    // Belongs to the current voice from PLAYING on; while the slot is QUEUED it still holds an
    // earlier value.
    return voices_[slot].startOut.load(std::memory_order_relaxed);
}

int64_t Mixer::voiceEndFrame(int32_t slot) const {
    if (slot < 0 || slot >= MAX_VOICES) return 0;
    // Set when the voice finishes, so read it once state() returns DONE.
    return voices_[slot].endOut.load(std::memory_order_relaxed);
}

float Mixer::peakLeft(int32_t slot) const {
    if (slot < 0 || slot >= MAX_VOICES) return 0;
    return voices_[slot].peakL.load(std::memory_order_relaxed);
}

float Mixer::peakRight(int32_t slot) const {
    if (slot < 0 || slot >= MAX_VOICES) return 0;
    return voices_[slot].peakR.load(std::memory_order_relaxed);
}

void Mixer::releaseVoice(int32_t slot) {
    if (slot < 0 || slot >= MAX_VOICES) return;
    Voice& v = voices_[slot];
    // Until DONE the audio thread may still be reading pcm, so a release that comes too early is
    // ignored and has to be repeated.
    if (v.state.load(std::memory_order_acquire) != VoiceState::DONE) return;
    v.pcm = nullptr;
    v.state.store(VoiceState::FREE, std::memory_order_release);
}

int32_t Mixer::busyVoices() const {
    int32_t n = 0;
    for (const Voice& v : voices_)
        if (v.state.load(std::memory_order_relaxed) != VoiceState::FREE) ++n;
    // Finished voices count as well until they are released, since their slots cannot be reused
    // yet.
    return n;
}

int64_t Mixer::cursor() const { return cursor_.load(std::memory_order_acquire); }

double Mixer::heardFrame(int64_t latencyFrames, bool interpolate, int64_t nowNs) const {
    int64_t cursor, mixTime, block;
    OutputClock::Line line;
    uint32_t before, after;
    // Retries when a write was under way (odd count) or completed between the two reads, so the
    // values come from one and the same mix.
    do {
        before = seq_.load(std::memory_order_acquire);
        cursor = cursor_.load(std::memory_order_relaxed);
        mixTime = mixTimeNs_.load(std::memory_order_relaxed);
        block = lastBlock_.load(std::memory_order_relaxed);
        line.anchorNs = lineNs_.load(std::memory_order_relaxed);
        line.anchorFrame = lineFrame_.load(std::memory_order_relaxed);
        line.framesPerNs = lineRate_.load(std::memory_order_relaxed);
        line.valid = lineValid_.load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        after = seq_.load(std::memory_order_relaxed);
    } while ((before & 1) != 0 || before != after);

    // Negative until more than latencyFrames have been mixed: cursor 0 with a latency of 1024
    // gives -1024.
    double heard = static_cast<double>(cursor - latencyFrames);
    if (interpolate && line.valid) {
        // Nothing can be heard that was not mixed; the speaker has played at least up to
        // the queue's start.
        const double mixed = heard + static_cast<double>(std::max(latencyFrames, block));
        return std::clamp(line.at(nowNs) - static_cast<double>(latencyFrames), heard, mixed);
    }
    // Without a valid clock line, the time since the last mix is added, limited to one block: 10
    // ms at 48000 Hz adds 480 frames if the block is that long. The lower limit of 0 covers a
    // nowNs earlier than the mix.
    if (interpolate && block > 0) {
        double ahead = static_cast<double>(nowNs - mixTime) * 1e-9 * sampleRate_;
        heard += std::clamp(ahead, 0.0, static_cast<double>(block));
    }
    return heard;
}

// Computes in one step where mixFrames would be after outFrames frames, using the same integer
// ratio. A 44100 Hz sound of 44100 frames with loops = 1, played at 48000 Hz, is at frame 22050 of
// its second pass after 72000 frames and has ended after 96000.
double Mixer::sourcePosition(double outFrames, const PcmBuffer& pcm, int64_t startFrame, int64_t loops,
                             int32_t outputRate, bool& ended) {
    const int64_t total = pcm.frames();
    const int64_t passLength = total - startFrame;
    ended = false;
    if (passLength <= 0) {
        ended = true;
        return static_cast<double>(total);
    }
    // The negated test sends NaN to the start frame along with zero and negative values.
    if (!(outFrames > 0)) return static_cast<double>(startFrame);
    const double whole = std::floor(std::min(outFrames, 1.0e12));
    const int64_t k = static_cast<int64_t>(whole);  // 1e12 frames (months of audio) keeps k * rate in range
    const int64_t src = pcm.sampleRate;
    const int64_t num = k * src;
    int64_t advance = num / outputRate;
    double frac =
        (static_cast<double>(num % outputRate) + (outFrames - whole) * static_cast<double>(src)) / outputRate;
    // The division's remainder and the fractional output frame can together make up a whole source
    // frame or more, which has to move into advance before the pass is worked out.
    if (frac >= 1) {
        const double carry = std::floor(frac);
        advance += static_cast<int64_t>(carry);
        frac -= carry;
    }
    if (advance / passLength > loops) {
        ended = true;
        return static_cast<double>(total);
    }
    return static_cast<double>(startFrame + advance % passLength) + frac;
}

}  // namespace platform
