#include <exception>

#include "platform/app/Application.h"
#include "source/GameShell.h"

int main(int argc, char** argv) {
    try {
        return game::runGame(argc, argv);
    } catch (const std::exception& e) {
        platform::showMessageBox("Error", e.what());
        return -1;
    }
}
