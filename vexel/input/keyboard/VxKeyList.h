/*
 * Gives a key status list one getter per key, generated from a single list of names.
 * VX_KEY_LIST_NAMES takes a macro and applies it to each name; it is expanded here for the getters
 * and in VxKeyList.cpp for the properties, so a name added to it gains both. It therefore stays
 * defined after this header, unlike the helper macros passed to it.
 */
#pragma once

#include "vexel/input/VxBaseKeyList.h"
#include "vexel/input/keyboard/VxKey.h"

// The key names of the lists, in their declared order.
// clang-format off
#define VX_KEY_LIST_NAMES(KEY)                                                                          \
    KEY(A) KEY(B) KEY(C) KEY(D) KEY(E) KEY(F) KEY(G) KEY(H) KEY(I) KEY(J) KEY(K) KEY(L) KEY(M)          \
    KEY(N) KEY(O) KEY(P) KEY(Q) KEY(R) KEY(S) KEY(T) KEY(U) KEY(V) KEY(W) KEY(X) KEY(Y) KEY(Z)          \
    KEY(ZERO) KEY(ONE) KEY(TWO) KEY(THREE) KEY(FOUR) KEY(FIVE) KEY(SIX) KEY(SEVEN) KEY(EIGHT) KEY(NINE) \
    KEY(PAGEUP) KEY(PAGEDOWN) KEY(HOME) KEY(END) KEY(INSERT) KEY(ESCAPE) KEY(MINUS) KEY(PLUS)           \
    KEY(DELETE) KEY(BACKSPACE) KEY(LBRACKET) KEY(RBRACKET) KEY(BACKSLASH) KEY(CAPSLOCK)                 \
    KEY(SEMICOLON) KEY(QUOTE) KEY(ENTER) KEY(SHIFT) KEY(COMMA) KEY(PERIOD) KEY(SLASH)                   \
    KEY(GRAVEACCENT) KEY(CONTROL) KEY(ALT) KEY(SPACE) KEY(UP) KEY(DOWN) KEY(LEFT) KEY(RIGHT)            \
    KEY(TAB) KEY(PRINTSCREEN)                                                                           \
    KEY(F1) KEY(F2) KEY(F3) KEY(F4) KEY(F5) KEY(F6) KEY(F7) KEY(F8) KEY(F9) KEY(F10) KEY(F11) KEY(F12)  \
    KEY(NUMPADONE) KEY(NUMPADTWO) KEY(NUMPADTHREE) KEY(NUMPADFOUR) KEY(NUMPADFIVE)                      \
    KEY(NUMPADSIX) KEY(NUMPADSEVEN) KEY(NUMPADEIGHT) KEY(NUMPADNINE) KEY(NUMPADZERO)                    \
    KEY(NUMPADMINUS) KEY(NUMPADPLUS) KEY(NUMPADPERIOD) KEY(NUMPADMULTIPLY)
// clang-format on

namespace vexel {

// A status list with one property per key name: VxG.keys->justPressed->get_ENTER().
class VxKeyList : public VxBaseKeyList {
    VX_CLASS_NAME(VxKeyList, "vexel.input.keyboard.VxKeyList");
    VX_PROPERTIES(VxKeyList)
public:
    // The status is fixed per list; VxKeyboard hands its base class a function that makes a list
    // for a given status.
    VxKeyList(Int status, VxKeyManager* keyManager) : VxBaseKeyList(status, keyManager) {}

// KEY(A) becomes get_A(), which returns check(VxKey::A). A listed name without a VxKey constant
// fails to compile.
#define VX_KEY_LIST_GETTER(name) \
    Bool get_##name() const { return check(VxKey::name); }
    VX_KEY_LIST_NAMES(VX_KEY_LIST_GETTER)
#undef VX_KEY_LIST_GETTER
};

}  // namespace vexel
