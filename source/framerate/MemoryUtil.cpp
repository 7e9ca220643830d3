/*
 * Supplies memory figures from three sources: the C library's allocator for current use, the
 * native layer for installed memory and the gathered system facts for the module type.
 */
#include "source/framerate/MemoryUtil.h"

#include <malloc.h>

#include "platform/app/SystemInfo.h"
#include "source/shell/native/Windows.h"

namespace game {

platform::Float MemoryUtil::currentMemUsage() {
    // Large blocks are mapped separately and are not part of uordblks, so hblkhd is added to count
    // them.
    const struct mallinfo2 m = mallinfo2();
    return static_cast<platform::Float>(m.uordblks + m.hblkhd);
}

platform::Float MemoryUtil::getTotalMem() { return native::Windows::getTotalRam(); }

std::optional<platform::String> MemoryUtil::memTypeName(platform::Int code) {
    // Code 23 has no name.
    static const char* const kNames[] = {
        "Unknown",    "Other",  "DRAM",         "Synchronous DRAM",
        "Cache DRAM", "EDO",    "EDRAM",        "VRAM",
        "SRAM",       "RAM",    "ROM",          "Flash",
        "EEPROM",     "FEPROM", "EPROM",        "CDRAM",
        "3DRAM",      "SDRAM",  "SGRAM",        "RDRAM",
        "DDR",        "DDR2",   "DDR2 FB-DIMM", nullptr,
        "DDR3",       "FBD2",   "DDR4",
    };
    // Tested first, because the range check below would turn -1 into nullopt.
    if (code == -1) return "Unknown";
    // The range test must precede the lookup. Code 26 gives "DDR4", 27 is past the end, and the
    // null entry at 23 also ends as nullopt.
    if (code < 0 || code >= static_cast<platform::Int>(std::size(kNames)) || !kNames[code])
        return std::nullopt;
    return platform::String(kNames[code]);
}

std::optional<platform::String> MemoryUtil::getMemType() {
    const std::optional<platform::Int> code = platform::SystemInfo::current().memoryTypeCode;
    if (!code) return "Unknown";
    return memTypeName(*code);
}

}  // namespace game
