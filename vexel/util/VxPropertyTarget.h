#pragma once

#include "vexel/VxTypes.h"

namespace vexel {

// What a class declares to have members by name, without the registry's definition (in
// VxPropertyRegistry.h, which only the sources that build or use a registry include).
class VxPropertyRegistry;
struct VxProperty;
struct VxValue;

// An object as reflection sees it: its address as the registry's class and that registry.
struct VxPropertyTarget {
    void* self = nullptr;
    const VxPropertyRegistry* registry = nullptr;
    explicit operator bool() const { return self != nullptr && registry != nullptr; }
};

// How reflection finds the registry of a class and sees one of its objects. Classes that
// declare VX_PROPERTIES answer for themselves; classes of other modules (pooled points)
// specialise this.
template <class O>
struct VxPropertyTraits {
    static const VxPropertyRegistry& registry() { return O::staticProperties(); }
    static VxPropertyTarget target(O* o) { return {o->propertySelf(), &o->propertyRegistry()}; }
};

// Declares the members by name of a class: its registry (built on first use) and the
// virtual accessors through which a base pointer reaches the most derived class's table.
#define VX_PROPERTIES(Class)                                                                            \
public:                                                                                                 \
    static const ::vexel::VxPropertyRegistry& staticProperties();                                       \
    const ::vexel::VxPropertyRegistry& propertyRegistry() const override { return staticProperties(); } \
    void* propertySelf() override { return static_cast<void*>(this); }

// For the root of a hierarchy: the same, declaring the virtual accessors.
#define VX_PROPERTIES_ROOT(Class)                                                                      \
public:                                                                                                \
    static const ::vexel::VxPropertyRegistry& staticProperties();                                      \
    virtual const ::vexel::VxPropertyRegistry& propertyRegistry() const { return staticProperties(); } \
    virtual void* propertySelf() { return static_cast<void*>(this); }

// The cast a derived registry uses to reach its parent's accessors.
template <class Derived, class Base>
void* vxToParent(void* self) {
    return static_cast<void*>(static_cast<Base*>(static_cast<Derived*>(self)));
}

}  // namespace vexel
