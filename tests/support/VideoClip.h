#pragma once

#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ;

namespace testing_support {

// Writes a clip of one colour with Debian's ffmpeg (MPEG-4 video in an MP4 file, no
// sound). False when ffmpeg is missing or fails.
inline bool writeClip(const std::string& path, double seconds, const std::string& colour = "red",
                      int width = 64, int height = 48) {
    const std::string source = "color=c=" + colour + ":s=" + std::to_string(width) + "x" +
                               std::to_string(height) + ":r=25:d=" + std::to_string(seconds);
    std::vector<std::string> args = {"ffmpeg", "-nostdin", "-v",   "error", "-y",       "-f",      "lavfi",
                                     "-i",     source,     "-c:v", "mpeg4", "-pix_fmt", "yuv420p", path};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "ffmpeg", nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace testing_support
