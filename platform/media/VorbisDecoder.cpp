#include "platform/media/VorbisDecoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/core/Error.h"
#include "platform/core/Trace.h"

namespace platform {

namespace {

struct MemoryFile {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

size_t readMemory(void* ptr, size_t size, size_t count, void* source) {
    auto* f = static_cast<MemoryFile*>(source);
    if (size == 0) return 0;
    const size_t n = std::min(count, (f->size - f->pos) / size);
    std::memcpy(ptr, f->data + f->pos, n * size);
    f->pos += n * size;
    return n;
}

int seekMemory(void* source, ogg_int64_t offset, int whence) {
    auto* f = static_cast<MemoryFile*>(source);
    ogg_int64_t base = whence == SEEK_SET   ? 0
                       : whence == SEEK_CUR ? static_cast<ogg_int64_t>(f->pos)
                                            : static_cast<ogg_int64_t>(f->size);
    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return -1;
    const ogg_int64_t to = base + offset;
    if (to < 0 || to > static_cast<ogg_int64_t>(f->size)) return -1;
    f->pos = static_cast<size_t>(to);
    return 0;
}

long tellMemory(void* source) { return static_cast<long>(static_cast<MemoryFile*>(source)->pos); }

std::string openError(int code) {
    switch (code) {
        case OV_ENOTVORBIS: return "it is not Vorbis audio, or its headers are damaged or cut short";
        case OV_EBADHEADER: return "its Vorbis headers are damaged";
        case OV_EVERSION: return "it uses an unknown Vorbis version";
        case OV_EREAD: return "it could not be read";
        default: return "it is damaged (error " + std::to_string(code) + ")";
    }
}

// Left and right weights of each channel in Vorbis's channel order for 3 to 8 channels:
// fronts, sides and rears to their side, centres to both, the low-frequency channel dropped.
// Beyond 8 the order is the application's: even channels go left, odd ones right.
void surroundWeights(int channels, int ch, float& left, float& right) {
    static const char* layouts[] = {"LCR", "LRLR", "LCRLR", "LCRLRF", "LCRLRCF", "LCRLRLRF"};
    const char kind = channels <= 8 ? layouts[channels - 3][ch] : (ch % 2 == 0 ? 'L' : 'R');
    left = kind == 'L' ? 1.0f : kind == 'C' ? 0.70710678f : 0.0f;
    right = kind == 'R' ? 1.0f : kind == 'C' ? 0.70710678f : 0.0f;
}

inline int16_t toSample(float v) {
    float s = std::floor(v * 32768.0f + 0.5f);
    if (!(s > -32768.0f)) return -32768;  // also NaN
    if (s > 32767.0f) return 32767;
    return static_cast<int16_t>(s);
}

// ov_clear after a failed open too: the library has cleared the struct itself then, and a
// second clear of a cleared struct frees nothing twice.
struct VorbisFile {
    OggVorbis_File vf{};
    ~VorbisFile() { ov_clear(&vf); }
};

// Each Vorbis packet gives at most 4096 frames (half the largest block size) and takes at
// least two bytes of the file (a lacing value and one byte of data).
constexpr ogg_int64_t MAX_FRAMES_PER_BYTE = 2048;
// What is reserved up front per byte of the file: more than real files need (about 10 at
// common bit rates, a few hundred for long silences); beyond it the buffer grows as it decodes.
constexpr ogg_int64_t RESERVED_FRAMES_PER_BYTE = 256;

}  // namespace

std::shared_ptr<PcmBuffer> VorbisDecoder::decode(const uint8_t* data, size_t size, const std::string& name) {
    const std::string what = "Sound \"" + name + "\" could not be decoded: ";
    if (!data || size == 0) throw Error(what + "the file is empty");

    if (size < 4 || std::memcmp(data, "OggS", 4) != 0) throw Error(what + "not an Ogg file");

    MemoryFile file{data, size, 0};
    ov_callbacks callbacks{readMemory, seekMemory, nullptr, tellMemory};
    VorbisFile vorbis;
    if (int rc = ov_open_callbacks(&file, &vorbis.vf, nullptr, 0, callbacks); rc != 0)
        throw Error(what + openError(rc));

    const vorbis_info* info = ov_info(&vorbis.vf, -1);
    if (!info || info->channels < 1 || info->rate < 1000 || info->rate > 384000)
        throw Error(what + "its channel count or sample rate is not usable");
    const int sourceChannels = info->channels;
    const int32_t rate = static_cast<int32_t>(info->rate);

    auto pcm = std::make_shared<PcmBuffer>();
    pcm->sampleRate = rate;
    pcm->channels = sourceChannels == 1 ? 1 : 2;
    // The stated length is the last page's granule position, which the file itself sets.
    const ogg_int64_t total = ov_pcm_total(&vorbis.vf, -1);
    const auto bytes = static_cast<ogg_int64_t>(size);
    if (total > bytes * MAX_FRAMES_PER_BYTE) {
        throw Error(what + "it states a length of " + std::to_string(total) + " samples, more than its " +
                    std::to_string(size) + " bytes can hold");
    }
    if (total > 0)
        pcm->samples.reserve(static_cast<size_t>(std::min(total, bytes * RESERVED_FRAMES_PER_BYTE)) *
                             static_cast<size_t>(pcm->channels));

    float weights[8][2] = {};
    float sumL = 0, sumR = 0;
    if (sourceChannels > 2) {
        for (int c = 0; c < std::min(sourceChannels, 8); ++c) {
            surroundWeights(sourceChannels, c, weights[c][0], weights[c][1]);
            sumL += weights[c][0];
            sumR += weights[c][1];
        }
        for (int c = 0; c < std::min(sourceChannels, 8); ++c) {
            weights[c][0] /= sumL > 0 ? sumL : 1;
            weights[c][1] /= sumR > 0 ? sumR : 1;
        }
    }

    bool reportedHole = false;
    int link = 0;
    for (;;) {
        float** planes = nullptr;
        long n = ov_read_float(&vorbis.vf, &planes, 4096, &link);
        if (n == 0) break;
        if (n == OV_HOLE) {
            // A gap in the data: what follows still decodes, so keep going.
            if (!reportedHole)
                VX_TRACE("Sound", "decode", "sound \"" + name + "\" has damaged pages; skipped them");
            reportedHole = true;
            continue;
        }
        if (n < 0) throw Error(what + openError(static_cast<int>(n)));
        const vorbis_info* linkInfo = ov_info(&vorbis.vf, link);
        if (!linkInfo || linkInfo->channels != sourceChannels || linkInfo->rate != info->rate)
            throw Error(what + "its chained streams change the channel count or sample rate");
        if (sourceChannels == 1) {
            for (long i = 0; i < n; ++i) pcm->samples.push_back(toSample(planes[0][i]));
        } else if (sourceChannels == 2) {
            for (long i = 0; i < n; ++i) {
                pcm->samples.push_back(toSample(planes[0][i]));
                pcm->samples.push_back(toSample(planes[1][i]));
            }
        } else {
            const int used = std::min(sourceChannels, 8);
            for (long i = 0; i < n; ++i) {
                float l = 0, r = 0;
                for (int c = 0; c < used; ++c) {
                    l += planes[c][i] * weights[c][0];
                    r += planes[c][i] * weights[c][1];
                }
                pcm->samples.push_back(toSample(l));
                pcm->samples.push_back(toSample(r));
            }
        }
    }
    return pcm;
}

}  // namespace platform
