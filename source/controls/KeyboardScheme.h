#pragma once

namespace game {

// A keyboard layout. It is carried and merged between control sets but selects no
// bindings: every binding comes from the save.
struct KeyboardScheme {
    enum class Kind { Solo, Duo, None, Custom };

    Kind kind = Kind::None;
    // Duo's argument; false for the other kinds.
    bool duo = false;

    static constexpr KeyboardScheme Solo() { return {Kind::Solo, false}; }
    static constexpr KeyboardScheme Duo(bool first) { return {Kind::Duo, first}; }
    static constexpr KeyboardScheme None() { return {Kind::None, false}; }
    static constexpr KeyboardScheme Custom() { return {Kind::Custom, false}; }

    friend constexpr bool operator==(const KeyboardScheme&, const KeyboardScheme&) = default;
};

}  // namespace game
