#pragma once

#include "platform/core/Types.h"
#include "vexel/VxState.h"

namespace game::pages {

// The settings pages that take an origin code, and the video page.
platform::Ref<vexel::VxState> keyBinds(platform::Int origin);
platform::Ref<vexel::VxState> accessibility(platform::Int origin);
platform::Ref<vexel::VxState> language(platform::Int origin);
platform::Ref<vexel::VxState> video();

}  // namespace game::pages
