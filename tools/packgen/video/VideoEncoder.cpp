/*
 * Turns drawn frames and a sound buffer into the bytes of an MP4 by running ffmpeg as a child
 * process. The sound goes to a WAV file in a scratch folder, the frames go raw down a pipe, and
 * the finished file is read back once the pipe is closed. The scratch folder lives as long as
 * encode runs, so it goes away on return and on a throw alike.
 */
#include "tools/packgen/video/VideoEncoder.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/Error.h"

namespace packgen::video {

namespace fs = std::filesystem;

namespace {

void put16(std::string& s, uint16_t v) {
    s.push_back(char(v & 0xFF));
    s.push_back(char(v >> 8));
}
void put32(std::string& s, uint32_t v) {
    put16(s, uint16_t(v & 0xFFFF));
    put16(s, uint16_t(v >> 16));
}

// 16-bit stereo WAV of the soundtrack.
std::string wav(const audio::AudioBuffer& a) {
    const uint32_t bytes = uint32_t(a.frames() * 4);
    std::string s = "RIFF";
    // The RIFF size leaves out its own 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for the
    // data header make 36.
    put32(s, 36 + bytes);
    s += "WAVEfmt ";
    put32(s, 16);
    put16(s, 1);
    put16(s, 2);
    put32(s, audio::kSampleRate);
    put32(s, audio::kSampleRate * 4);
    put16(s, 4);
    put16(s, 16);
    s += "data";
    put32(s, bytes);
    // Left and right alternate. The clamp comes before the scaling, so 1.5 becomes 32767 instead
    // of wrapping round as a 16-bit value.
    for (size_t i = 0; i < a.frames(); ++i)
        for (float v : {a.left[i], a.right[i]})
            put16(s, uint16_t(int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f))));
    return s;
}

// A scratch folder of its own, removed with the scope.
struct Scratch {
    fs::path dir;
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "packgen-video-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw platform::Error("cannot make a scratch folder for a video");
        dir = pattern;
    }
    ~Scratch() {
        // The error code overload keeps a failed removal from throwing out of a destructor.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// Makes one shell word: a quote closes the string, adds an escaped quote and opens it again, so
// it's becomes 'it'\''s'.
std::string quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

}  // namespace

bool VideoEncoder::available() {
    return std::system("ffmpeg -hide_banner -loglevel error -h encoder=libx264 >/dev/null 2>&1") == 0;
}

std::vector<uint8_t> VideoEncoder::encode(int width, int height, int frames, const DrawFrame& draw,
                                          const audio::AudioBuffer& soundtrack, const std::string& name) {
    Scratch scratch;
    const fs::path track = scratch.dir / "track.wav", out = scratch.dir / "out.mp4";
    {
        std::ofstream f(track, std::ios::binary);
        const std::string bytes = wav(soundtrack);
        f.write(bytes.data(), std::streamsize(bytes.size()));
        if (!f) throw platform::Error(name + ": cannot write the soundtrack for ffmpeg");
    }
    std::ostringstream cmd;
    // Raw video has no header, so size, pixel format and rate must match what is piped in; 24 has
    // to agree with VideoRenderer::kFps.
    cmd << "ffmpeg -hide_banner -loglevel error -y -f rawvideo -pix_fmt bgra -s " << width << "x" << height
        << " -r 24 -i - -i " << quoted(track.string())
        << " -map 0:v -map 1:a -c:v libx264 -preset veryfast -crf 32 -pix_fmt yuv420p -threads 1"
        << " -c:a aac -b:a 96k -ac 2 -movflags +faststart -map_metadata -1 -fflags +bitexact"
        << " -flags:v +bitexact -flags:a +bitexact " << quoted(out.string());
    // A failed ffmpeg closes the pipe: the write fails instead of killing the generator.
    std::signal(SIGPIPE, SIG_IGN);
    FILE* pipe = popen(cmd.str().c_str(), "w");
    if (!pipe) throw platform::Error(name + ": cannot run ffmpeg (it is installed by scripts/setup)");
    Image image(width, height);
    bool written = true;
    for (int i = 0; i < frames && written; ++i) {
        draw(i, image);
        cairo_surface_flush(image.surface());
        const unsigned char* data = cairo_image_surface_get_data(image.surface());
        const int stride = cairo_image_surface_get_stride(image.surface());
        // Rows go one by one because the stride may be longer than the 4 * width bytes of pixels.
        for (int y = 0; y < height && written; ++y)
            written = std::fwrite(data + size_t(y) * size_t(stride), 4, size_t(width), pipe) == size_t(width);
    }
    // Closing the pipe ends the input and waits for ffmpeg to exit, so it must come before the
    // file is read, and it runs after a failed write too.
    const int status = pclose(pipe);
    if (!written || status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw platform::Error(name + ": ffmpeg failed (status " + std::to_string(status) +
                              "); the pack needs Debian's ffmpeg with libx264 (scripts/setup)");
    std::ifstream in(out, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) throw platform::Error(name + ": ffmpeg wrote no video");
    return bytes;
}

}  // namespace packgen::video
