/*
 * Turns a rendered frame into an image file. capture asks the application for the next frame and
 * passes it to write, which builds the name, encodes the whole image in memory, makes the folder,
 * fills a temporary file and renames it. Name and encoding come first, so a failure there leaves
 * the disk untouched.
 */
#include "source/play/ScreenshotWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <vector>

#include "platform/app/Application.h"
#include "platform/core/Trace.h"
#include "platform/display/BitmapData.h"
#include "platform/display/JpegEncoder.h"
#include "platform/storage/SharedObject.h"

namespace game {

namespace {

// One write call may take only part of the bytes, so the loop goes on from `done`, and a call
// interrupted by a signal is tried again. On false, errno still tells the cause.
bool writeAll(int fd, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

}  // namespace

String ScreenshotWriter::fileName(const std::tm& local, const String& format) {
    char stamp[64];
    // std::tm counts years from 1900 and months from 0, so 124 and 4 print as 2024-05. Two shots
    // in the same second share a name, and the later one replaces the earlier.
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d-%02d-%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return "Screenshot " + String(stamp) + format;
}

String ScreenshotWriter::folder() { return platform::SharedObject::get_saveRoot() + "/screenshots"; }

std::optional<String> ScreenshotWriter::write(const platform::BitmapData& image, const String& format,
                                              const String& folder) {
    const String name = fileName(localTime(), format);
    // The format comes from the save: a name that would leave the folder is refused.
    if (name.find('/') != String::npos || name.find('\0') != String::npos) {
        VX_TRACE("ScreenshotWriter", "write",
                 "the screenshot format \"" + format + "\" is not a file extension");
        return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    try {
        bytes = format == ".png" ? image.encodePNG() : platform::JpegEncoder::encode(image, 80);
    } catch (const std::exception& e) {
        VX_TRACE("ScreenshotWriter", "write", String("the screenshot could not be encoded: ") + e.what());
        return std::nullopt;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec || !std::filesystem::is_directory(folder, ec)) {
        VX_TRACE(
            "ScreenshotWriter", "write",
            "the folder " + folder + " could not be made: " + (ec ? ec.message() : String("not a folder")));
        return std::nullopt;
    }
    const String path = folder + "/" + name;
    // The temporary file lies in the same folder, so the rename stays on one file system and the
    // final name never shows a half-written image.
    const String temp = folder + "/." + name + ".part";
    // O_TRUNC empties a leftover from an earlier try; O_NOFOLLOW makes the open fail if the name
    // is a symbolic link.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        VX_TRACE("ScreenshotWriter", "write", "cannot write " + temp + ": " + std::strerror(errno));
        return std::nullopt;
    }
    const bool written = writeAll(fd, bytes);
    // Saved at once, because close may overwrite errno.
    const int writeErrno = errno;
    // Closed even after a failed write, so the descriptor is not leaked. A failing close counts as
    // a failed write, since some errors are reported only then.
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || std::rename(temp.c_str(), path.c_str()) != 0) {
        // The condition stops at the first failure, so errno still belongs to close or rename
        // here; it must be read before unlink runs.
        const int why = !written ? writeErrno : errno;
        ::unlink(temp.c_str());
        VX_TRACE("ScreenshotWriter", "write", "cannot write " + path + ": " + std::strerror(why));
        return std::nullopt;
    }
    return name;
}

void ScreenshotWriter::capture(platform::Application* app, const String& format,
                               std::function<void(const std::optional<String>&)> done) {
    if (!app) {
        VX_TRACE("ScreenshotWriter", "capture", "no window to take a screenshot of");
        if (done) done(std::nullopt);
        return;
    }
    // The callback can run after capture has returned, so it owns its copies of format and done.
    app->captureNextFrame([format, done = std::move(done)](const platform::BitmapData& frame) {
        std::optional<String> name;
        try {
            name = write(frame, format, folder());
        } catch (const std::exception& e) {
            VX_TRACE("ScreenshotWriter", "capture", String("the screenshot failed: ") + e.what());
        }
        // Outside the try, so it also runs after an exception, with an empty name.
        if (done) done(name);
    });
}

}  // namespace game
