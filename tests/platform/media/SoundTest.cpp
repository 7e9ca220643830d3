/*
 * Checks how encoded bytes, files and samples made by code become PCM data. Vorbis streams are
 * encoded on the spot from sine tones and decoded through Sound; since the coding is lossy,
 * results are judged by frame count, length and loudness per channel, not sample by sample. Other
 * tests damage, cut or falsify such streams and expect either an Error that names the sound or the
 * audio that can still be decoded.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Error.h"
#include "platform/core/Trace.h"
#include "platform/media/Sound.h"
#include "support/OggWriter.h"

using namespace platform;
using testing_support::encodeOgg;
using testing_support::sineTone;

namespace {

// Root mean square of one channel of the decoded samples, as a fraction of full scale.
double rms(const PcmBuffer& pcm, int channel) {
    double sum = 0;
    const int64_t frames = pcm.frames();
    for (int64_t i = 0; i < frames; ++i) {
        double v = pcm.samples[i * pcm.channels + channel] / 32768.0;
        sum += v * v;
    }
    // A buffer without frames gives 0 instead of a division by zero.
    return frames > 0 ? std::sqrt(sum / frames) : 0;
}

// Frames at `hz` on the listed channels, silence on the others.
std::vector<float> toneOn(int64_t frames, int channels, int rate, std::vector<int> loud) {
    // One mono tone of 440 Hz and amplitude 0.5 is copied to each loud channel, so these are
    // equally loud, with an RMS of about 0.354.
    std::vector<float> tone = sineTone(frames, 1, rate, 440, 0.5f);
    std::vector<float> out(static_cast<size_t>(frames * channels), 0.0f);
    for (int64_t i = 0; i < frames; ++i)
        for (int c : loud) out[i * channels + c] = tone[i];
    return out;
}

// An empty result means the bytes were decoded. Only Error is caught, so another exception type
// escapes and fails the calling test.
std::string decodeError(const std::vector<uint8_t>& bytes, const std::string& name) {
    try {
        Sound::fromBytes(bytes.data(), bytes.size(), name);
    } catch (const Error& e) {
        return e.what();
    }
    return "";
}

// The same stream with the granule position of its last page (its stated length) replaced.
std::vector<uint8_t> withLastGranule(std::vector<uint8_t> ogg, int64_t granule) {
    // Walks the pages to find the last. An Ogg page is 27 header bytes, a table with as many
    // entries as byte 26 says, and a body as long as the sum of the entries: entries 255, 255 and
    // 10 make 27 + 3 + 520 = 550 bytes. The stream must be whole, since the body is not checked
    // against the end.
    size_t last = 0;
    for (size_t at = 0; at + 27 <= ogg.size() && std::memcmp(&ogg[at], "OggS", 4) == 0;) {
        last = at;
        size_t size = 27 + ogg[at + 26];
        for (size_t i = 0; i < ogg[at + 26]; ++i) size += ogg[at + 27 + i];
        at += size;
    }
    size_t size = 27 + ogg[last + 26];
    for (size_t i = 0; i < ogg[last + 26]; ++i) size += ogg[last + 27 + i];
    // The granule position is stored low byte first in bytes 6 to 13 of the page header.
    for (int i = 0; i < 8; ++i) ogg[last + 6 + i] = static_cast<uint8_t>(uint64_t(granule) >> (8 * i));
    // The checksum covers the whole page with its own field taken as zero. It has to be made anew,
    // or a decoder would drop the page as damaged and never see the new length.
    for (int i = 0; i < 4; ++i) ogg[last + 22 + i] = 0;
    uint32_t crc = 0;
    for (size_t i = last; i < last + size; ++i) {
        crc ^= uint32_t(ogg[i]) << 24;
        // This CRC takes the high bit first, starts from 0 and has no final inversion, so a common
        // CRC-32 routine would not give the same value.
        for (int b = 0; b < 8; ++b) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    for (int i = 0; i < 4; ++i) ogg[last + 22 + i] = static_cast<uint8_t>(crc >> (8 * i));
    return ogg;
}

}  // namespace

TEST(Sound, DecodesMonoAndStereoOggWithExactLength) {
    struct Case {
        int channels, rate;
        int64_t frames;
        std::vector<int> loud;
        Float length;
    };
    const Case cases[] = {
        {1, 44100, 22050, {0}, 500},
        {2, 48000, 12000, {0}, 250},
        {2, 22050, 2205, {1}, 100},
        {1, 44100, 1000, {0}, 22},  // 22.67 ms: the partial millisecond is dropped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels at " << c.rate);
        std::vector<uint8_t> ogg =
            encodeOgg(toneOn(c.frames, c.channels, c.rate, c.loud), c.channels, c.rate);
        Ref<Sound> sound = Sound::fromBytes(ogg.data(), ogg.size(), "tone.ogg");
        const PcmBuffer& pcm = *sound->buffer();
        EXPECT_EQ(pcm.channels, c.channels);
        EXPECT_EQ(pcm.sampleRate, c.rate);
        EXPECT_EQ(pcm.frames(), c.frames);
        EXPECT_EQ(sound->get_length(), c.length);
        for (int ch = 0; ch < c.channels; ++ch) {
            bool loud = std::find(c.loud.begin(), c.loud.end(), ch) != c.loud.end();
            // A sine of amplitude 0.5 has an RMS of 0.5 / sqrt(2), about 0.354; the tolerance
            // allows for what lossy coding changes. The silent channel is checked too, which shows
            // that channels are neither swapped nor blended.
            if (loud)
                EXPECT_NEAR(rms(pcm, ch), 0.5 / std::sqrt(2.0), 0.03) << ch;
            else
                EXPECT_LT(rms(pcm, ch), 0.01) << ch;
        }
    }
}

TEST(Sound, FoldsSurroundIntoStereo) {
    // Vorbis order for six channels: front left, centre, front right, rear left, rear right, LFE.
    struct Case {
        std::vector<int> loud;
        bool left, right;
    };
    // The centre must reach both sides, the left and right speakers their own side alone, and the
    // LFE channel neither.
    const Case cases[] = {
        {{0}, true, false}, {{2}, false, true}, {{1}, true, true}, {{3}, true, false}, {{5}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loud[0]);
        // (22.05 kHz: the encoder's own 5.1 setup at higher rates leaks memory.)
        std::vector<uint8_t> ogg = encodeOgg(toneOn(2205, 6, 22050, c.loud), 6, 22050, 0.1f);
        Ref<Sound> sound = Sound::fromBytes(ogg.data(), ogg.size(), "surround.ogg");
        const PcmBuffer& pcm = *sound->buffer();
        ASSERT_EQ(pcm.channels, 2);
        EXPECT_EQ(pcm.frames(), 2205);
        // The threshold asks only whether the tone arrived on that side; how strongly each speaker
        // is weighted is left open.
        EXPECT_EQ(rms(pcm, 0) > 0.02, c.left);
        EXPECT_EQ(rms(pcm, 1) > 0.02, c.right);
    }
}

TEST(Sound, BadDataGivesAClearError) {
    std::vector<uint8_t> good = encodeOgg(sineTone(4410, 1, 44100, 440, 0.5f), 1, 44100);
    std::vector<uint8_t> damagedHeaders = good;
    // XOR with a nonzero value changes each byte in the range. Bytes 0 to 39 stay, so this stream
    // still begins as Ogg, unlike the plain text.
    for (size_t i = 40; i < 120; ++i) damagedHeaders[i] ^= 0x5A;
    // The range over the literal includes its terminating zero byte.
    std::vector<uint8_t> text(std::begin("not a sound at all, just text"),
                              std::end("not a sound at all, just text"));
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"text", text},
        {"cut inside the headers", std::vector<uint8_t>(good.begin(), good.begin() + 60)},
        {"damaged headers", damagedHeaders},
    };
    for (const Case& c : cases) {
        std::string message = decodeError(c.bytes, "sounds/bad.ogg");
        // Searching backwards from position 0 makes this a test for the prefix; the reason after
        // the colon may vary.
        EXPECT_EQ(message.rfind("Sound \"sounds/bad.ogg\" could not be decoded: ", 0), 0u)
            << c.what << ": " << message;
    }
}

// The stated length comes from the file: it sizes nothing beyond what the bytes can hold.
TEST(Sound, AForgedLengthIsRefusedOrReservesNothingOfIt) {
    // Several pages of audio: the length is the last one's granule position, the start the
    // first one's.
    const int64_t frames = 3 * 44100;
    std::vector<uint8_t> good = encodeOgg(sineTone(frames, 2, 44100, 440, 0.5f), 2, 44100);
    // 2^40 stereo frames of 16-bit samples would take 4 TiB, so reserving by the stated length
    // could not go unnoticed.
    const int64_t absurd = int64_t{1} << 40;
    EXPECT_EQ(decodeError(withLastGranule(good, absurd), "forged.ogg"),
              "Sound \"forged.ogg\" could not be decoded: it states a length of " + std::to_string(absurd) +
                  " samples, more than its " + std::to_string(good.size()) + " bytes can hold");

    // Long, but a length such bytes could hold: decoded as far as the data goes.
    std::vector<uint8_t> forged = withLastGranule(good, int64_t(good.size()) * 2000);
    Ref<Sound> sound = Sound::fromBytes(forged.data(), forged.size(), "forged.ogg");
    const PcmBuffer& pcm = *sound->buffer();
    EXPECT_GE(pcm.frames(), frames);
    // The true granule position would have trimmed the padding of the last block; without it some
    // extra frames may come out.
    EXPECT_LT(pcm.frames(), frames + 4096);
    // Capacity counts single samples, hence the factor 2 for stereo. It may be twice what was
    // decoded or room for 256 frames per file byte, whichever is larger, but must not follow the
    // stated length.
    EXPECT_LE(pcm.samples.capacity(), std::max<size_t>(pcm.samples.size() * 2, good.size() * 256 * 2));
}

TEST(Sound, DamageInsideTheAudioNeverCrashes) {
    std::vector<uint8_t> good = encodeOgg(sineTone(44100, 2, 44100, 440, 0.5f), 2, 44100);
    std::vector<std::string> traces;
    // The sink refers to a local vector, so the old one has to be put back before the test
    // returns.
    TraceSink old = setTraceSink([&](const TraceLine& t) { traces.push_back(t.message); });
    int decoded = 0, refused = 0;
    // A step of a fortieth of the file gives about 40 damaged places, which the final count above
    // 30 relies on. Both outcomes are accepted, but a refusal must name the sound.
    for (size_t at = 200; at < good.size(); at += good.size() / 40) {
        std::vector<uint8_t> bytes = good;
        // The formula changes every byte it touches: the difference 30 * b + 7 is odd, so it is
        // never a multiple of 256.
        for (size_t i = at; i < std::min(bytes.size(), at + 16); ++i)
            bytes[i] = static_cast<uint8_t>(bytes[i] * 31 + 7);
        std::string message = decodeError(bytes, "song.ogg");
        if (message.empty()) {
            ++decoded;
        } else {
            ++refused;
            EXPECT_NE(message.find("song.ogg"), std::string::npos) << message;
        }
    }
    // Cut short after the headers: what is there still plays.
    std::vector<uint8_t> longer = encodeOgg(sineTone(5 * 44100, 2, 44100, 440, 0.5f), 2, 44100);
    // Six tenths of the bytes are only roughly three of the five seconds, so the length is checked
    // between wide bounds.
    std::vector<uint8_t> cut(longer.begin(), longer.begin() + longer.size() * 6 / 10);
    Ref<Sound> part = Sound::fromBytes(cut.data(), cut.size(), "cut.ogg");
    EXPECT_GT(part->get_length(), 1000);
    EXPECT_LT(part->get_length(), 5000);
    setTraceSink(old);
    EXPECT_GT(decoded + refused, 30);
}

TEST(Sound, LoadsFromAFileAndNamesAMissingOne) {
    std::vector<uint8_t> ogg = encodeOgg(sineTone(4410, 1, 44100, 440, 0.5f), 1, 44100);
    std::filesystem::path path = std::filesystem::temp_directory_path() / "pellox_sound_test.ogg";
    {
        // The inner scope closes the stream, which flushes the bytes before the file is read back.
        std::ofstream f(path, std::ios::binary);
        f.write(reinterpret_cast<const char*>(ogg.data()), static_cast<std::streamsize>(ogg.size()));
    }
    EXPECT_EQ(Sound::fromFile(path.string())->get_length(), 100);
    // With the file gone, the same path serves as the missing one.
    std::filesystem::remove(path);
    try {
        Sound::fromFile(path.string());
        FAIL() << "a missing file loaded";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Sound \"" + path.string() + "\" could not be read", 0), 0u)
            << e.what();
    }
}

TEST(Sound, SamplesMadeByCodeAreChecked) {
    // Three channels and a rate of zero are both refused.
    EXPECT_THROW(Sound::fromSamples({1, 2, 3}, 3, 48000), Error);
    EXPECT_THROW(Sound::fromSamples({1, 2, 3}, 1, 0), Error);
    Ref<Sound> odd = Sound::fromSamples({1, 2, 3}, 2, 48000);  // a half frame is dropped
    EXPECT_EQ(odd->buffer()->frames(), 1);
}
