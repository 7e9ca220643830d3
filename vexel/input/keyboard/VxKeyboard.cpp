/*
 * Builds the keyboard's inputs from the key name table, corrects the codes of incoming key events,
 * and saves and restores key states for replays. An event's character code and key code together
 * form the text key of the correction table; an event without an entry keeps its own key code.
 * record and playback exchange code and state pairs, and the registry wraps both so that they can
 * be called by name with plain arrays.
 */
#include "vexel/input/keyboard/VxKeyboard.h"

#include <charconv>

#include "platform/core/Dynamic.h"
#include "vexel/VxG.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace vexel {

VxKeyboard::VxKeyboard() : VxKeyboard(VxG::get_stage()) {}

VxKeyboard::VxKeyboard(platform::Stage* stage)
    : VxKeyManager([](Int status, VxKeyManager* m) { return makeRef<VxKeyList>(status, m); }, stage) {
    // ANY is in the table but stands for no single key, so it gets no input.
    for (const auto& [name, code] : VxKey::get_fromStringMap())
        if (code != VxKey::ANY && code != VxKey::NONE) addKey(code);
    // The pair is needed because a key code alone is ambiguous: with character 48, key code 64
    // becomes 96 (NUMPADZERO), while with character 0 it becomes 45 (INSERT).
    _nativeCorrection = {
        {"0_64", 45},     {"0_65", 35},     {"0_67", 34},     {"0_69", -1},   {"0_73", 33},   {"0_266", 46},
        {"123_222", 219}, {"125_187", 221}, {"126_233", 192}, {"0_80", 112},  {"0_81", 113},  {"0_82", 114},
        {"0_83", 115},    {"0_84", 116},    {"0_85", 117},    {"0_86", 118},  {"0_87", 119},  {"0_88", 120},
        {"0_89", 121},    {"0_90", 122},    {"48_224", 48},   {"49_38", 49},  {"50_233", 50}, {"51_34", 51},
        {"52_222", 52},   {"53_40", 53},    {"54_189", 54},   {"55_232", 55}, {"56_95", 56},  {"57_231", 57},
        {"48_64", 96},    {"49_65", 97},    {"50_66", 98},    {"51_67", 99},  {"52_68", 100}, {"53_69", 101},
        {"54_70", 102},   {"55_71", 103},   {"56_72", 104},   {"57_73", 105}, {"43_75", 107}, {"45_77", 109},
        {"47_79", 191},   {"46_78", 110},   {"42_74", 106},
    };
}

Int VxKeyboard::resolveKeyCode(const platform::KeyboardEvent& event) {
    // "charCode_keyCode" is short enough to stay inside the string: no allocation.
    char text[24];
    // Ten characters hold an unsigned 32-bit number; 13 remain after the underscore for the second
    // one.
    char* end = std::to_chars(text, text + 10, event.charCode).ptr;
    *end++ = '_';
    end = std::to_chars(end, text + sizeof text, event.keyCode).ptr;
    // to_chars writes no terminator, so the end pointer bounds the string.
    auto it = _nativeCorrection.find(String(text, end));
    return it != _nativeCorrection.end() ? it->second : static_cast<Int>(event.keyCode);
}

// Stores current itself, so a key just pressed stays distinct from one held longer. Empty slots of
// the key array are skipped.
std::optional<std::vector<CodeValuePair>> VxKeyboard::record() const {
    std::vector<CodeValuePair> pairs;
    for (const auto& k : _keyListArray)
        if (k && k->hasState(VxInputState::PRESSED)) pairs.emplace_back(k->ID, k->current);
    if (pairs.empty()) return std::nullopt;
    return pairs;
}

// Keys that the record does not mention keep their state; they are not released.
void VxKeyboard::playback(const std::vector<CodeValuePair>* recorded) {
    if (!recorded) return;
    for (const auto& pair : *recorded)
        if (VxInput* input = getKey(pair.code)) input->current = pair.value;
}

const VxPropertyRegistry& VxKeyboard::staticProperties() {
    static const VxPropertyRegistry r = [] {
        VxPropertyRegistry reg(vxClassName, &VxKeyManager::staticProperties(),
                               &vxToParent<VxKeyboard, VxKeyManager>);
        // A record by name is an array of {"code", "value"} records, or null.
        VxPropertyRegistry::Builder<VxKeyboard>(reg)
            .method("record",
                    [](VxKeyboard& k) -> Dynamic {
                        std::optional<std::vector<CodeValuePair>> pairs = k.record();
                        if (!pairs) return nullptr;
                        Dynamic out = Dynamic::array();
                        for (const CodeValuePair& p : *pairs)
                            out.push_back({{"code", p.code}, {"value", p.value}});
                        return out;
                    })
            .method("playback", [](VxKeyboard& k, const Dynamic& record) {
                // Null means nothing recorded and is accepted quietly; other values that are not
                // arrays throw.
                if (!record.is_array()) {
                    if (!record.is_null())
                        throw Error("VxKeyboard.playback takes an array of {code, value} records");
                    return;
                }
                // The whole array is checked and converted before playback starts, so a bad record
                // throws without having changed any key.
                std::vector<CodeValuePair> pairs;
                for (const Dynamic& p : record) {
                    if (!p.is_object() || !p.contains("code") || !p.contains("value") ||
                        !detail::dynamicFitsInt(p["code"]) || !detail::dynamicFitsInt(p["value"]))
                        throw Error("VxKeyboard.playback takes an array of {code, value} records");
                    pairs.emplace_back(p["code"].get<Int>(), p["value"].get<Int>());
                }
                k.playback(&pairs);
            });
        return reg;
    }();
    return r;
}

}  // namespace vexel
