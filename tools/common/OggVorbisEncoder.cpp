/*
 * Turns separate per-channel float samples into a complete Ogg Vorbis stream in memory. encode
 * sets up the libvorbis and libogg state, writes the three header packets, then feeds the samples
 * in blocks; the resulting packets fill pages, which append copies to the result. A feed of zero
 * samples ends the stream and drives out the last packets.
 */
#include "tools/common/OggVorbisEncoder.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace oggvorbis {

namespace {

// The page only points into buffers of the stream state that later calls reuse, so its bytes are
// copied at once.
void append(std::vector<uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<uint8_t> encode(const std::vector<const float*>& channels, size_t frames, int sampleRate,
                            float quality, int serial, const char* encoderTag) {
    const int count = static_cast<int>(channels.size());
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (count < 1 || vorbis_encode_init_vbr(&vi, count, sampleRate, quality) != 0) {
        vorbis_info_clear(&vi);
        throw std::runtime_error("the Vorbis encoder refused " + std::to_string(count) + " channels at " +
                                 std::to_string(sampleRate) + " Hz, quality " + std::to_string(quality));
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    if (encoderTag) vorbis_comment_add_tag(&vc, "ENCODER", encoderTag);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);

    std::vector<uint8_t> out;
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    // Flushing forces out even a part-filled page, so that audio starts on a fresh page, as the
    // format requires.
    ogg_page page;
    while (ogg_stream_flush(&os, &page) != 0) append(out, page);

    size_t done = 0;
    bool eos = false;
    while (!eos) {
        // 10000 frames go in as 4096, 4096 and 1808; the fourth pass gets 0, which tells the
        // encoder that the input has ended.
        const size_t n = std::min<size_t>(4096, frames - done);
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (int c = 0; c < count; ++c) std::copy_n(channels[size_t(c)] + done, n, buffer[c]);
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            done += n;
        } else {
            vorbis_analysis_wrote(&vd, 0);
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            // The null packet leaves the output to the bitrate calls below.
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page) != 0) {
                    append(out, page);
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
        // With no end page seen after the final feed, the remainder is flushed and the loop ended
        // here, or it would signal the end again.
        if (n == 0 && !eos) {
            while (ogg_stream_flush(&os, &page) != 0) append(out, page);
            eos = true;
        }
    }

    // vi is cleared last because vd refers to it.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

}  // namespace oggvorbis
