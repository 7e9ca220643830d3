/*
 * Collects facts about the machine into static strings and composes the summary shown as the
 * section's body. The constructor runs init, which fills the fields and then calls formatSysInfo;
 * each frame only hands the finished text to the field. An empty CPU or GPU fact leaves its field
 * as it was, and the summary is still built.
 */
#include "source/framerate/SystemInfo.h"

#include "platform/app/SystemInfo.h"
#include "platform/core/Trace.h"
#include "source/framerate/MemoryUtil.h"
#include "source/framerate/TextBuild.h"
#include "source/shell/CoolUtil.h"

namespace game {

namespace {

// Both ends are inclusive, hence the + 1: two blanks, "ab" and a blank give b = 2, last = 3 and a
// length of 2. An all-blank string returns early because it has no first character to cut from.
platform::String trimmed(const platform::String& s) {
    const size_t b = s.find_first_not_of(" \t\r\n");
    if (b == platform::String::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

}  // namespace

SystemInfo::SystemInfo() : FramerateCategory("System Info") { init(); }

void SystemInfo::init() { init(platform::SystemInfo::current()); }

void SystemInfo::init(const platform::SystemInfo& facts) {
    if (facts.osLabel.empty() || facts.osVersion.empty())
        VX_TRACE("framerate.SystemInfo", "init", "Unable to grab OS Label");
    if (!facts.cpuName.empty()) cpuName = trimmed(facts.cpuName);

    if (facts.glRenderer.empty()) {
        VX_TRACE("framerate.SystemInfo", "init", "Unable to grab GPU Info");
    } else {
        // Keeps what precedes the first slash: "Card X/PCIe/SSE2" becomes "Card X". Without a
        // slash, find returns npos and substr takes the whole string.
        gpuName = trimmed(facts.glRenderer.substr(0, facts.glRenderer.find('/')));
        const int64_t k = facts.videoMemoryKb;
        // A context that does not report it (-1) fails like a report of 0 or 1000.
        if (k > 0 && k != 1000)
            vRAM = CoolUtil::getSizeString(static_cast<platform::Float>(k * 1000));
        else
            VX_TRACE("framerate.SystemInfo", "init", "Unable to grab GPU VRAM");
    }

    // Cleared because appendFloat adds to the end and init can run again. The division turns
    // mebibytes into gibibytes, 16384 into 16.
    totalMem.clear();
    platform::num::appendFloat(totalMem, MemoryUtil::getTotalMem() / 1024);
    totalMem += " GB";
    memType = MemoryUtil::getMemType();
    formatSysInfo();
}

platform::String SystemInfo::maskedLogin(const platform::String& login) {
    // Must come first: for an empty login, size() - 1 would wrap to a huge count. "guest" becomes
    // "g****", one star per remaining byte.
    if (login.empty()) return "null";
    return login.substr(0, 1) + platform::String(login.size() - 1, '*');
}

void SystemInfo::formatSysInfo() {
    const platform::SystemInfo& facts = platform::SystemInfo::current();
    platform::String& t = formattedSysText;
    t = "System: " + (facts.osLabel.empty() ? platform::String("null") : facts.osLabel);
    t += "\nUsername: " + maskedLogin(platform::SystemInfo::loginName());
    // The line names the family and width as the summary always has: "x86 64-Bit".
    t += "\nCPU: " + cpuName + " x86 " + (sizeof(void*) == 8 ? "64-Bit" : "32-Bit");
    t += "\nGPU: " + gpuName + " | VRAM: " + vRAM;
    t += "\nTotal MEM: " + totalMem + " " + (memType ? *memType : platform::String("null"));
}

void SystemInfo::enterFrame(platform::Int deltaTime) {
    if (get_alpha() <= 0.05) return;
    _text = formattedSysText;
    textbuild::assignIfChanged(*text, _text);
    FramerateCategory::enterFrame(deltaTime);
}

}  // namespace game
