#pragma once

#include "platform/text/TextField.h"

namespace game {

// The build label "QVY PELLOX", size 10; it never changes.
class BuildInfo : public platform::TextField {
public:
    BuildInfo();
};

}  // namespace game
