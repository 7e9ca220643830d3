#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/core/Types.h"

namespace platform {

// Facts about the machine, read from the kernel's files, the display and the GL context,
// never from a child process. Gather on the main thread, after the window exists (the
// display and GL facts are empty before).
class SystemInfo {
public:
    // Processor model ("" when /proc/cpuinfo names none).
    String cpuName;
    // Installed and available memory in bytes (0 when unknown).
    int64_t totalMemory = 0;
    int64_t freeMemory = 0;
    // /etc/os-release: PRETTY_NAME (else NAME), and VERSION_ID (else VERSION); "" when absent.
    String osLabel;
    String osVersion;
    // SMBIOS memory type code of the first installed module, when the firmware's
    // memory-device records are readable (usually only by root).
    std::optional<Int> memoryTypeCode;
    // Desktop mode of the first display; 0 when video is not initialised.
    Int displayWidth = 0;
    Int displayHeight = 0;
    Int refreshRate = 0;
    // GL strings of the current context; "" without one.
    String glRenderer;
    String glVendor;
    String glVersion;
    // Dedicated video memory in kilobytes; -1 when the context does not report it.
    int64_t videoMemoryKb = -1;

    // Reads everything now.
    static SystemInfo gather();
    // The facts gathered by the first call (later calls read no file).
    static const SystemInfo& current();
    // Gathers again into what current() returns.
    static const SystemInfo& refresh();

    // [SECTION] Per-process figures, cheap enough to read when shown
    // Resident bytes of this process (/proc/self/statm); 0 when unreadable.
    static int64_t residentMemory();
    // Processor time the process has used, user and system, in seconds.
    static double processCpuSeconds();
    // The login name from USER; "" when unset.
    static String loginName();

    // [SECTION] Parsers of the files' texts
    static String parseCpuName(std::string_view cpuinfo);
    // "MemAvailable" (else "MemFree") in bytes; nullopt when neither is there.
    static std::optional<int64_t> parseAvailableMemory(std::string_view meminfo);
    // A key's value, unquoted; "" when the key is absent.
    static String parseOsRelease(std::string_view osRelease, std::string_view key);
    // The memory type of one raw type-17 record; nullopt for another record, an empty
    // slot or a record too short to hold the field.
    static std::optional<Int> parseMemoryDevice(std::string_view raw);
    // Resident pages (the second field of statm) times the page size.
    static int64_t parseStatmResident(std::string_view statm, int64_t pageSize);
};

}  // namespace platform
