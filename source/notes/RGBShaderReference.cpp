/*
 * Lets a sprite share a palette until it needs different values. Each value setter compares the
 * new value with the original palette, calls cloneOriginal() if they differ, and only then writes
 * to the current parent and its own field. That order keeps the write away from the shared
 * palette. The copy is made at most once, guarded by _allowNew; the owner is held weakly, so it is
 * checked before its shader is touched.
 */
#include "source/notes/RGBShaderReference.h"
#include "vexel/util/VxPropertyRegistry.h"

#include <utility>

namespace game {

// The palette is copied into _parent before it is moved into _original; this relies on the members
// being declared in that order. With a null palette the owner's shader is left alone and the
// fields keep their defaults.
RGBShaderReference::RGBShaderReference(vexel::VxSprite* owner, Ref<RGBPalette> palette)
    : _parent(palette), _owner(owner), _original(std::move(palette)) {
    if (owner && _parent) owner->shader = _parent->get_shader();
    if (_parent) {
        _r = _parent->get_r();
        _g = _parent->get_g();
        _b = _parent->get_b();
        _mult = _parent->get_mult();
    }
}

// With a shared red, writing red keeps sharing, while writing blue first makes a copy and then
// colours that copy. Once _allowNew is false the write goes straight to the current parent, even
// if that is still the shared palette.
VxColor RGBShaderReference::set_r(VxColor color) {
    if (_allowNew && _original && color != _original->get_r()) cloneOriginal();
    if (_parent) _parent->set_r(color);
    return _r = color;
}

VxColor RGBShaderReference::set_g(VxColor color) {
    if (_allowNew && _original && color != _original->get_g()) cloneOriginal();
    if (_parent) _parent->set_g(color);
    return _g = color;
}

VxColor RGBShaderReference::set_b(VxColor color) {
    if (_allowNew && _original && color != _original->get_b()) cloneOriginal();
    if (_parent) _parent->set_b(color);
    return _b = color;
}

Float RGBShaderReference::set_mult(Float value) {
    if (_allowNew && _original && value != _original->get_mult()) cloneOriginal();
    if (_parent) _parent->set_mult(value);
    return _mult = value;
}

// Without an owner only the flag changes; without a palette, enabling leaves the owner with no
// shader.
bool RGBShaderReference::set_enabled(bool value) {
    if (vexel::VxSprite* owner = _owner.get())
        owner->shader = value && _parent ? Ref<vexel::VxGraphicsShader>(_parent->get_shader()) : nullptr;
    return _enabled = value;
}

void RGBShaderReference::cloneOriginal() {
    if (!_allowNew) return;
    // Cleared before the next check, so a call that finds another parent or no original also uses
    // up the one chance to copy.
    _allowNew = false;
    if (_parent != _original || !_original) return;
    // The copy has a shader of its own, and its setters fill that shader's uniforms; the original
    // palette is only read.
    auto copy = platform::makeRef<RGBPalette>();
    copy->set_r(_original->get_r());
    copy->set_g(_original->get_g());
    copy->set_b(_original->get_b());
    copy->set_mult(_original->get_mult());
    _parent = std::move(copy);
    if (vexel::VxSprite* owner = _owner.get()) owner->shader = _parent->get_shader();
}

const vexel::VxPropertyRegistry& RGBShaderReference::staticProperties() {
    static const vexel::VxPropertyRegistry r = [] {
        using R = RGBShaderReference;
        vexel::VxPropertyRegistry reg("RGBShaderReference");
        // The last function of each propWithField stores the field only, with no copy made and no
        // palette or owner updated. Setting "parent" likewise swaps the pointer without changing
        // the owner's shader or the colours held here.
        vexel::VxPropertyRegistry::Builder<R>(reg)
            .propWithField(
                "r", [](R& s) { return s._r.toInt(); }, [](R& s, Int v) { s.set_r(VxColor(v)); },
                [](R& s, Int v) { s._r = VxColor(v); })
            .propWithField(
                "g", [](R& s) { return s._g.toInt(); }, [](R& s, Int v) { s.set_g(VxColor(v)); },
                [](R& s, Int v) { s._g = VxColor(v); })
            .propWithField(
                "b", [](R& s) { return s._b.toInt(); }, [](R& s, Int v) { s.set_b(VxColor(v)); },
                [](R& s, Int v) { s._b = VxColor(v); })
            .propWithField(
                "mult", [](R& s) { return s._mult; }, [](R& s, Float v) { s.set_mult(v); },
                [](R& s, Float v) { s._mult = v; })
            .propWithField(
                "enabled", [](R& s) { return s._enabled; }, [](R& s, bool v) { s.set_enabled(v); },
                [](R& s, bool v) { s._enabled = v; })
            .field("allowNew", &R::_allowNew)
            .object<RGBPalette>(
                "parent", [](R& s) { return s._parent.get(); },
                [](R& s, RGBPalette* p) { s._parent = Ref<RGBPalette>(p); })
            .object<RGBPalette>(
                "_original", [](R& s) { return s._original.get(); },
                [](R& s, RGBPalette* p) { s._original = Ref<RGBPalette>(p); })
            .object<vexel::VxSprite>(
                "_owner", [](R& s) { return s._owner.get(); },
                [](R& s, vexel::VxSprite* o) { s._owner.reset(o); })
            .method("set_r", [](R& s, Int v) { return s.set_r(VxColor(v)).toInt(); })
            .method("set_g", [](R& s, Int v) { return s.set_g(VxColor(v)).toInt(); })
            .method("set_b", [](R& s, Int v) { return s.set_b(VxColor(v)).toInt(); })
            .method("set_mult", [](R& s, Float v) { return s.set_mult(v); })
            .method("set_enabled", [](R& s, bool v) { return s.set_enabled(v); })
            .method("cloneOriginal", &R::cloneOriginal);
        return reg;
    }();
    return r;
}

}  // namespace game
