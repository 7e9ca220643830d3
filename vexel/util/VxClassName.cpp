#include "vexel/util/VxClassName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace vexel {

String vxShortClassName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    String name = status == 0 && demangled ? String(demangled.get()) : String(type.name());
    // Drop template arguments, then everything up to the last namespace separator.
    size_t angle = name.find('<');
    if (angle != String::npos) name.erase(angle);
    size_t colon = name.rfind("::");
    if (colon != String::npos) name.erase(0, colon + 2);
    return name;
}

}  // namespace vexel
