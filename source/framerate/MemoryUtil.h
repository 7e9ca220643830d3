#pragma once

#include <cstdint>
#include <optional>

#include "platform/core/Types.h"

namespace game {

// Memory figures for the overlays.
class MemoryUtil {
public:
    // Bytes in use on the heap (the allocator's own count: no file is read).
    static platform::Float currentMemUsage();
    // Installed memory in mebibytes.
    static platform::Float getTotalMem();
    // The name of the installed modules' type code, "Unknown" when the firmware's records
    // cannot be read; nullopt for a code without a name.
    static std::optional<platform::String> getMemType();
    // The table of type codes (nullopt for a code without a name; -1 reads "Unknown").
    static std::optional<platform::String> memTypeName(platform::Int code);
};

}  // namespace game
