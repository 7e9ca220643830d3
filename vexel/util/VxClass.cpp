#include "vexel/util/VxClass.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace vexel {

struct VxClassRegistry {
    // Entries are never removed, so references handed out stay valid.
    static std::unordered_map<std::type_index, std::unique_ptr<VxClass>>& entries() {
        static std::unordered_map<std::type_index, std::unique_ptr<VxClass>> map;
        return map;
    }

    static VxClass& entry(const std::type_info& type) {
        std::unique_ptr<VxClass>& slot = entries()[std::type_index(type)];
        if (!slot) {
            slot.reset(new VxClass());
            slot->_type = &type;
            slot->_name = cppName(type);
        }
        return *slot;
    }

    // "vexel::VxSprite" written as "vexel.VxSprite".
    static String cppName(const std::type_info& type) {
        int status = 0;
        char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
        String name = status == 0 && demangled ? demangled : type.name();
        std::free(demangled);
        String out;
        out.reserve(name.size());
        for (size_t i = 0; i < name.size(); ++i) {
            if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
                out += '.';
                ++i;
            } else {
                out += name[i];
            }
        }
        return out;
    }
};

const VxClass& VxClass::registerClass(const std::type_info& type, const char* name, InstanceTest test,
                                      Factory factory) {
    // A class looked up through an object before its first get<T>() already has an entry
    // under its C++ name; it is completed in place.
    VxClass& c = VxClassRegistry::entry(type);
    if (name) c._name = name;
    c._isInstance = test;
    c._factory = factory;
    return c;
}

const VxClass& VxClass::ofType(const std::type_info& type) { return VxClassRegistry::entry(type); }

bool VxClass::isInstance(const RefCounted* obj) const {
    if (!obj) return false;
    if (_isInstance) return _isInstance(obj);
    return typeid(*obj) == *_type;
}

bool VxClass::isExactClassOf(const RefCounted* obj) const {
    return obj && ofType(typeid(*obj)).name() == _name;
}

}  // namespace vexel
