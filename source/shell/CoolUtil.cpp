/*
 * Formats numbers and text, reads and splits text assets, empties folders and garbles strings,
 * through static functions that need no object. Some work from their arguments alone; others also
 * read the current difficulty, the frame's elapsed time or the class's difficulty and letter
 * tables. Those tables are mutable and shared: the registry built at the end publishes them by
 * name next to the functions, so a write through it changes what later calls return.
 */
#include "source/shell/CoolUtil.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>

#include "platform/app/Url.h"
#include "platform/assets/Assets.h"
#include "platform/core/Ascii.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Num.h"
#include "platform/core/Trace.h"
#include "source/data/Language.h"
#include "source/data/PlayHandOver.h"
#include "vexel/VxG.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

namespace fs = std::filesystem;
namespace num = platform::num;

namespace {

// The range 9 to 13 holds tab, line feed, vertical tab, form feed and carriage return, so trimming
// a line also drops the carriage return of a CRLF file.
bool isBlank(char c) { return c == ' ' || (c >= 9 && c <= 13); }

// The result is a view into the caller's characters and must not outlive them. Text of blanks
// alone gives an empty view, because b stops at e.
std::string_view trimmed(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b])) ++b;
    while (e > b && isBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

std::mt19937& generalRandom() {
    static std::mt19937 r{std::random_device{}()};
    return r;
}

}  // namespace

String CoolUtil::difficultyString() {
    const Int d = PlayHandOver::game.storyDifficulty;
    // The index is checked before the lookup, and the null entry then falls through to the hard
    // name. The choice goes by the entry's text, not its position, so a table refilled with other
    // names also ends at hard.
    const String* entry =
        d >= 0 && d < static_cast<Int>(difficultyArray.size()) ? &difficultyArray[size_t(d)] : nullptr;
    if (entry && *entry == "PEACEFUL") return Language::difficultyPeaceful;
    if (entry && *entry == "HARDCORE") return Language::difficultyHardcore;
    if (entry && *entry == "ULTRA HARDCORE") return Language::difficultyUltraHardcore;
    return Language::difficultyHard;
}

String CoolUtil::getSizeString(Float size, std::optional<bool> space) {
    static const char* const units[] = {"B", "KB", "MB", "GB", "TB"};
    // For 1088 the loop divides once to 1.0625 KB; the fraction 6.25 is cut to 6 and padded,
    // giving "1.06KB". Without the padding it would read "1.6KB". Stopping at unit 4 keeps the
    // index inside the table, so larger sizes stay in TB.
    size_t unit = 0;
    while (size > 1024 && unit < 4) {
        size /= 1024;
        ++unit;
    }
    String fraction = std::to_string(num::toInt(std::fmod(size, 1.0) * 100));
    return std::to_string(num::toInt(size)) + "." + addZeros(fraction, 2) +
           (space.value_or(false) ? " " : "") + units[unit];
}

Float CoolUtil::fpsLerp(Float start, Float target, Float ratio) {
    // The ratio is the share covered in one frame at 60 frames per second: 0.1 stays 0.1 there and
    // becomes 0.2 at 30. The clamp keeps a long frame from overshooting the target.
    const Float f = std::clamp(ratio * 60 * vexel::VxG::elapsed, 0.0, 1.0);
    return start + f * (target - start);
}

String CoolUtil::addZeros(String text, Int count) {
    // The sign is tested before the cast, since a negative count would turn into a huge size. Text
    // already long enough is returned uncut.
    if (count > 0 && text.size() < size_t(count)) text.insert(0, size_t(count) - text.size(), '0');
    return text;
}

// Adding half a step before the cut rounds positive values to the nearest multiple: with snap 5,
// 7.4 gives 5 and 7.6 gives 10, while -7.4 gives 0. The snap is a divisor and must not be zero.
Float CoolUtil::quantize(Float value, Float snap) { return num::toInt((value + snap * 0.5) / snap) * snap; }

Float CoolUtil::boundTo(Float value, Float min, Float max) {
    if (value < min) return min;
    if (max < value) return max;
    return value;
}

std::vector<String> CoolUtil::coolTextFile(std::string_view id) {
    std::optional<String> text = platform::Assets::getText(id);
    return coolStringFile(text ? *text : String());
}

std::vector<String> CoolUtil::coolStringFile(std::string_view text) {
    std::vector<String> lines;
    // Trimming the whole text first drops blank lines at both ends, while inner ones stay as empty
    // strings: "a\n\nb\n" gives "a", "" and "b". The loop stores a line before it tests for the
    // end, so empty text still gives one line.
    std::string_view rest = trimmed(text);
    for (;;) {
        size_t nl = rest.find('\n');
        lines.emplace_back(trimmed(rest.substr(0, nl)));
        if (nl == std::string_view::npos) break;
        rest.remove_prefix(nl + 1);
    }
    return lines;
}

bool CoolUtil::deleteFolder(const String& folder) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(folder, ec))) return true;
    fs::directory_iterator it(folder, ec), end;
    if (ec) {
        VX_TRACE("CoolUtil", "deleteFolder", "Could not list " + folder + ": " + ec.message());
        return false;
    }
    bool all = true;
    // The names are collected before anything is deleted, because it is unspecified whether an
    // open directory iterator notices entries removed meanwhile.
    std::vector<String> entries;
    for (; it != end; it.increment(ec)) entries.push_back(it->path().filename().string());
    for (const String& entry : entries) {
        const String path = folder + "/" + entry;
        // A symbolic link is removed itself; what it points to is not touched.
        if (fs::is_directory(fs::symlink_status(path, ec))) {
            // The recursive call stands left of && so that it runs even after an earlier failure.
            // It has to come before the remove below, which takes only an empty directory.
            all = deleteFolder(path) && all;
            if (!fs::remove(path, ec) || ec) {
                VX_TRACE("CoolUtil", "deleteFolder", "Could not delete " + path);
                all = false;
            }
        } else if (!fs::remove(path, ec) || ec) {
            VX_TRACE("CoolUtil", "deleteFolder", "Could not delete " + folder + "/" + entry);
            all = false;
        }
    }
    return all;
}

String CoolUtil::getSizeLabel(Int size) {
    static const char* const units[] = {"B", "KB", "MB", "GB", "TB", "PB"};
    // Going through uint32_t makes a negative size read as a large one: -1 becomes 4294967295 and
    // ends as "4 GB".
    Float value = static_cast<Float>(static_cast<uint32_t>(size));
    size_t unit = 0;
    while (value > 1024 && unit < 5) {
        value /= 1024;
        ++unit;
    }
    // Rounds to the nearest hundredth, unlike getSizeString, which cuts: 1030 bytes are 1.0059 KB
    // and give 1.01 here, but 1.00 there.
    value = std::floor(value * 100 + 0.5) / 100;
    return num::toString(value) + " " + units[unit];
}

String CoolUtil::toTitleCase(std::string_view text) {
    String out(text);
    bool first = true;
    for (char& c : out) {
        // Only a space starts a new word, so "semi-final ROUND" becomes "Semi-final Round".
        if (c == ' ') {
            first = true;
            continue;
        }
        c = first ? platform::ascii::upper(c) : platform::ascii::lower(c);
        first = false;
    }
    return out;
}

std::vector<Int> CoolUtil::numberArray(Int max, Int min) {
    std::vector<Int> out;
    // An empty list results when min is not below max.
    for (Int i = min; i < max; ++i) out.push_back(i);
    return out;
}

void CoolUtil::browserLoad(std::string_view address) { platform::openURL(address); }

// Equals the factor at 60 frames per second and doubles at 30. Unlike in fpsLerp nothing is
// clamped, so a long frame can give more than 1.
Float CoolUtil::camLerpFactor(Float factor) { return factor * vexel::VxG::elapsed / (1.0 / 60); }

String CoolUtil::randomQZtext(std::optional<String> text) {
    String out = text.value_or("lol");
    auto pick = [](const String& set) {
        // Both bounds are inclusive, hence the size less one. A set reaches this point only after
        // a character was found in it, so it is not empty and the subtraction cannot wrap.
        std::uniform_int_distribution<size_t> d(0, set.size() - 1);
        return set[d(generalRandom())];
    };
    // The sets are tried from thin to wide and the first match wins. Characters in none of them,
    // such as spaces, stay, and the length is unchanged.
    for (char& c : out) {
        if (thinLetters.find(c) != String::npos)
            c = pick(thinLetters);
        else if (midLetters.find(c) != String::npos)
            c = pick(midLetters);
        else if (wideLetters.find(c) != String::npos)
            c = pick(wideLetters);
    }
    return out;
}

const vexel::VxPropertyRegistry& CoolUtil::staticProperties() {
    // The lambda runs on the first call only; later calls return the same registry.
    static const vexel::VxPropertyRegistry r = [] {
        vexel::VxPropertyRegistry reg("CoolUtil");
        struct S {};
        vexel::VxProperty names;
        names.name = "difficultyArray";
        names.type = vexel::VxPropertyType::LIST;
        names.getList = [](void*) {
            std::vector<vexel::VxValue> items;
            for (const String& n : difficultyArray) items.emplace_back(platform::Dynamic(n));
            return items;
        };
        names.setList = [](void*, const std::vector<vexel::VxValue>* items) {
            // The old names go before the null check, so a null list leaves the table empty and
            // difficultyString then answers with the hard name.
            difficultyArray.clear();
            if (!items) return;
            for (const vexel::VxValue& v : *items)
                difficultyArray.push_back(platform::dynamicToString(v.value()));
        };
        reg.add(std::move(names));
        vexel::VxPropertyRegistry::Builder<S>(reg)
            .staticProp(
                "thinLetters", [] { return thinLetters; }, [](String v) { thinLetters = std::move(v); })
            .staticProp(
                "midLetters", [] { return midLetters; }, [](String v) { midLetters = std::move(v); })
            .staticProp(
                "wideLetters", [] { return wideLetters; }, [](String v) { wideLetters = std::move(v); })
            .staticMethod("difficultyString", [] { return difficultyString(); })
            .staticMethod("getSizeString",
                          [](Float s, std::optional<bool> sp) { return getSizeString(s, sp); })
            .staticMethod("fpsLerp", [](Float a, Float b, Float r) { return fpsLerp(a, b, r); })
            .staticMethod("addZeros", [](String t, Int n) { return addZeros(std::move(t), n); })
            .staticMethod("quantize", [](Float v, Float s) { return quantize(v, s); })
            .staticMethod("boundTo", [](Float v, Float a, Float b) { return boundTo(v, a, b); })
            .staticMethod("coolTextFile", [](String id) { return coolTextFile(id); })
            .staticMethod("deleteFolder", [](String f) { deleteFolder(f); })
            .staticMethod("getSizeLabel", [](Int s) { return getSizeLabel(s); })
            .staticMethod("coolStringFile", [](String t) { return coolStringFile(t); })
            .staticMethod("toTitleCase", [](String t) { return toTitleCase(t); })
            .staticMethod("numberArray",
                          [](Int max, std::optional<Int> min) { return numberArray(max, min.value_or(0)); })
            .staticMethod("browserLoad", [](String a) { browserLoad(a); })
            .staticMethod("camLerpShit", [](Float f) { return camLerpFactor(f); })
            .staticMethod("randomQZtext", [](std::optional<String> t) { return randomQZtext(std::move(t)); });
        return reg;
    }();
    return r;
}

}  // namespace game
