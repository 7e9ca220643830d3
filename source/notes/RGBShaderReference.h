#pragma once

#include "source/notes/RGBPalette.h"
#include "vexel/VxSprite.h"

namespace game {

// A sprite's handle on a palette. It starts on a shared palette (a lane's) and draws the
// sprite with that palette's shader while enabled. Writing a colour or a mix factor that
// differs from the shared palette's own first gives the sprite a private copy, so the rest of
// the lane keeps the shared one; writing the shared palette's own values never copies.
//
// The sprite owns the reference; the reference only points back at it (it may outlive it).
class RGBShaderReference : public platform::RefCounted {
    VX_PROPERTIES_ROOT(RGBShaderReference)
public:
    // Enabled, on the palette: the owner's shader becomes the palette's.
    RGBShaderReference(vexel::VxSprite* owner, Ref<RGBPalette> palette);

    VxColor get_r() const { return _r; }
    VxColor get_g() const { return _g; }
    VxColor get_b() const { return _b; }
    Float get_mult() const { return _mult; }
    bool get_enabled() const { return _enabled; }
    // The palette in use: the shared one, or the sprite's own copy after the first change.
    const Ref<RGBPalette>& get_parent() const { return _parent; }
    // The shared palette the reference was made with.
    const Ref<RGBPalette>& get_original() const { return _original; }
    vexel::VxSprite* get_owner() const { return _owner.get(); }
    // True until the reference made (or declined to make) its own copy.
    bool get_allowNew() const { return _allowNew; }

    VxColor set_r(VxColor color);
    VxColor set_g(VxColor color);
    VxColor set_b(VxColor color);
    // The reference keeps the value given; the palette keeps it clamped to 0..1.
    Float set_mult(Float value);
    // On: the owner draws with the parent palette's shader; off: with no shader.
    bool set_enabled(bool value);
    // Once: when still on the shared palette, moves to a copy of it and sets the owner's
    // shader to the copy's (enabled or not).
    void cloneOriginal();

private:
    VxColor _r, _g, _b;
    Float _mult = 1;
    bool _enabled = true;
    Ref<RGBPalette> _parent;
    platform::WeakRef<vexel::VxSprite> _owner;
    Ref<RGBPalette> _original;
    bool _allowNew = true;
};

}  // namespace game
