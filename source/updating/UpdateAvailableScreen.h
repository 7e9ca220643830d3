#pragma once

namespace game {

// The update notice. Only its process-wide flag exists in this build; the notice itself
// is not shown yet, and the update check goes on to the main menu in its place.
class UpdateAvailableScreen {
public:
    // The player has left the notice in this process.
    static inline bool leftState = false;
};

}  // namespace game
