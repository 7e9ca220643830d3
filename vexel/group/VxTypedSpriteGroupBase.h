#pragma once

#include "vexel/VxSprite.h"

namespace vexel {

class VxTypedGroupBase;

// A sprite group as code that does not know its member type sees it: a sprite with an
// inner group, which group walks and overlap tests use in its place.
class VxTypedSpriteGroupBase : public VxSprite {
public:
    virtual VxTypedGroupBase* get_innerGroup() const = 0;

protected:
    using VxSprite::VxSprite;
};

}  // namespace vexel
