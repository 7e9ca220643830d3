#pragma once

// Moved to tests/support/; include "support/VxTestEngine.h".
#include "support/VxTestEngine.h"
