#pragma once

namespace game {
// Runs the game in its window until it is closed; returns the process exit code.
int runGame(int argc, char** argv);
}  // namespace game
