#pragma once

#include <optional>

#include "platform/app/SystemInfo.h"
#include "source/framerate/FramerateCategory.h"

namespace game {

// "System Info": a five-line summary of the machine, gathered once when the section is
// made (platform::SystemInfo: kernel files, display mode, GL strings; no child process).
class SystemInfo : public FramerateCategory {
public:
    SystemInfo();
    void enterFrame(platform::Int deltaTime) override;

    static inline platform::String cpuName;
    static inline platform::String gpuName;
    static inline platform::String vRAM;
    static inline platform::String totalMem;
    // nullopt for a type code without a name (reads "null").
    static inline std::optional<platform::String> memType = platform::String();
    static inline platform::String formattedSysText;

    // Gathers from the facts into the fields, then formats.
    static void init();
    static void init(const platform::SystemInfo& facts);
    static void formatSysInfo();
    // The login name as the summary shows it: the first character, the rest masked.
    static platform::String maskedLogin(const platform::String& login);
};

}  // namespace game
