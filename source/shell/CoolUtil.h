#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/Types.h"

namespace vexel {
class VxPropertyRegistry;
}

namespace game {

using platform::Float;
using platform::Int;
using platform::String;

// Small helpers that screens across the game share: difficulty names, text-file readers,
// number and text formatting, frame-rate independent interpolation factors, the folder
// cleaner of the post-update restart, opening a web page and garbled text.
class CoolUtil {
public:
    // Indexed by the difficulty number (the hand-over's storyDifficulty).
    static inline std::vector<String> difficultyArray = {"PEACEFUL", "HARD", "HARDCORE", "ULTRA HARDCORE"};
    // Three disjoint sets of characters of similar printed width.
    static inline String thinLetters = "!i|,.";
    static inline String midLetters = "Ilt'";
    static inline String wideLetters =
        "\"#$%&()*+-/0123456789<=>?@aAbBcCdDeEfFgGhHjJkKLmMnNoOpPqQrRsSTuUvVwWxXyYzZ{}~";

    // The language's name of the current difficulty; anything outside the table is "hard".
    static String difficultyString();
    // "1.50KB" (with space "1.50 KB"): two truncated decimals; divides only above 1024.
    static String getSizeString(Float size, std::optional<bool> space = std::nullopt);
    static Float fpsLerp(Float start, Float target, Float ratio);
    static String addZeros(String text, Int count);
    // Truncates towards zero, so negative values snap towards zero as well.
    static Float quantize(Float value, Float snap);
    // min wins when the range is reversed.
    static Float boundTo(Float value, Float min, Float max);
    // The asset's lines, trimmed; a missing asset gives one empty line.
    static std::vector<String> coolTextFile(std::string_view id);
    // Empties the folder recursively and keeps it. Symbolic links are removed, never
    // followed. What cannot be deleted is traced and skipped; returns whether everything
    // went.
    static bool deleteFolder(const String& folder);
    // The size read as unsigned 32-bit, rounded to two decimals: "1.5 KB", "4 GB".
    static String getSizeLabel(Int size);
    static std::vector<String> coolStringFile(std::string_view text);
    static String toTitleCase(std::string_view text);
    // min, min + 1, ..., max - 1.
    static std::vector<Int> numberArray(Int max, Int min = 0);
    // Opens an http or https address in the desktop's browser (platform::openURL: an address
    // without a scheme gets "https://", any other scheme is refused, nothing happens without
    // a display or in CI runs).
    static void browserLoad(std::string_view address);
    static Float camLerpFactor(Float factor);
    // Each character of a set is replaced by a random one of the same set.
    static String randomQZtext(std::optional<String> text = std::nullopt);

    static const vexel::VxPropertyRegistry& staticProperties();
};

}  // namespace game
