#pragma once

#include <optional>
#include <vector>

#include "vexel/VxTypes.h"

namespace vexel {

class VxPropertyRegistry;

// Names a class (by its table of members by name), some of its variables and classes that
// extend the profile. Nothing reads a profile.
class TrackerProfile {
public:
    explicit TrackerProfile(const VxPropertyRegistry* objectClass,
                            std::optional<std::vector<String>> variables = std::nullopt,
                            std::optional<std::vector<const VxPropertyRegistry*>> extensions = std::nullopt)
        : objectClass(objectClass), variables(std::move(variables)), extensions(std::move(extensions)) {}

    const VxPropertyRegistry* objectClass;
    std::optional<std::vector<String>> variables;
    std::optional<std::vector<const VxPropertyRegistry*>> extensions;

    // The debug string of the variables and the extensions (by class name); the class
    // itself is not part of it.
    String toString() const;
};

}  // namespace vexel
