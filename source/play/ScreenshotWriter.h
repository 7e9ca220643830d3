#pragma once

#include <ctime>
#include <functional>
#include <optional>

#include "platform/core/Types.h"

namespace platform {
class Application;
class BitmapData;
}  // namespace platform

namespace game {

using platform::String;

// Screenshots of the play screen: "Screenshot " + local date and time + the format's
// extension, PNG for ".png" and JPEG at quality 80 for anything else, written into
// "screenshots" under the player's data folder through a temporary file that is renamed
// over the name. Nothing here throws: a failure is a trace line and an empty answer.
class ScreenshotWriter {
public:
    // "Screenshot 2024-05-01 13-05-09.png" for that local time and ".png".
    static String fileName(const std::tm& local, const String& format);
    // The data folder's "screenshots" (the save root's).
    static String folder();
    // The local time of the name; tests set it.
    static inline std::function<std::tm()> localTime = [] {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        return local;
    };

    // Encodes the image and writes it into the folder (made with mode 0755 when missing).
    // The file name written, or none with a trace line.
    static std::optional<String> write(const platform::BitmapData& image, const String& format,
                                       const String& folder);
    // The composed frame after it renders, handed to write with the current local time;
    // `done` is told the file name written (none on a failure) and always runs once. Without
    // an application it runs at once with none.
    static void capture(platform::Application* app, const String& format,
                        std::function<void(const std::optional<String>&)> done);
};

}  // namespace game
