#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "vexel/VxCameraList.h"
#include "vexel/VxObjectKind.h"
#include "vexel/VxTypes.h"
#include "vexel/util/IVxDestroyable.h"
#include "vexel/util/VxPlainValue.h"
#include "vexel/util/VxPropertyTarget.h"

namespace vexel {

class VxCamera;

// The root of everything the engine updates or draws: an identifier, the four life-cycle
// flags that containers consult, an optional camera list and the object's kind code.
// Held by Ref; destroy releases what the object holds, the memory goes with the last Ref.
class VxBasic : public RefCounted, public IVxDestroyable {
    VX_PROPERTIES_ROOT(VxBasic)
public:
    // The next ID handed out; never reset, not even by a game reset.
    static Int idEnumerator;

    VxBasic();
    ~VxBasic() override;

    Int ID;
    // The flags are read directly and written through their setters.
    Bool active = true;
    Bool visible = true;
    Bool alive = true;
    Bool exists = true;
    Int vexelType = VxObjectKind::NONE;

private:
    // The cameras this object draws into; null means the default cameras. Shared, not
    // copied, when set.
    Ref<VxCameraList> _cameras;

public:
    // The object's own camera list; null when it draws into the default cameras.
    const Ref<VxCameraList>& ownCameras() const { return _cameras; }
    void destroy() override;
    virtual void kill();
    virtual void revive();
    virtual void update(Float elapsed);
    virtual void draw();
    // Hints given ahead of a group's update (forDraw false) or draw pass; they change
    // nothing. prefetchOwn asks the cache for the object's own fields the pass reads, reading
    // none of them; prefetch, given later (once those have arrived), for what they point at.
    virtual void prefetchOwn(Bool forDraw) const;
    virtual void prefetch(Bool forDraw) const;
    // Asks the cache for every line the bytes touch (null asks for nothing).
    static void prefetchBytes(const void* p, size_t bytes) {
        if (!p) return;
        const uintptr_t first = reinterpret_cast<uintptr_t>(p) & ~uintptr_t(63);
        const uintptr_t end = reinterpret_cast<uintptr_t>(p) + bytes;
        for (uintptr_t at = first; at < end; at += 64) __builtin_prefetch(reinterpret_cast<const void*>(at));
    }
    virtual Bool set_visible(Bool value);
    virtual Bool set_active(Bool value);
    virtual Bool set_exists(Bool value);
    virtual Bool set_alive(Bool value);
    virtual Ref<VxCamera> set_camera(const Ref<VxCamera>& value);
    virtual const Ref<VxCameraList>& set_cameras(const Ref<VxCameraList>& value);
    virtual String toString();

    // The first of the object's cameras, or of the default cameras; null when there is none.
    Ref<VxCamera> get_camera() const;
    // The own list, or the default list itself (not a copy).
    const Ref<VxCameraList>& get_cameras() const;

    // Members by name, checked against their declared types.
    Dynamic getProperty(std::string_view name);
    // The same as a Bool, Int, Float or String (none for null), read as the registry's get<T>.
    template <PlainValueType T>
    std::optional<T> getProperty(std::string_view name);
    void setProperty(std::string_view name, const Dynamic& value);
    // The same with a plain value (a null text writes null).
    void setProperty(std::string_view name, Bool value);
    void setProperty(std::string_view name, Int value);
    void setProperty(std::string_view name, Float value);
    void setProperty(std::string_view name, const char* value);
    void setProperty(std::string_view name, const String& value);
    // Any other pointer would pass as a Bool.
    template <class T>
    void setProperty(std::string_view name, T* value) = delete;
};

}  // namespace vexel
