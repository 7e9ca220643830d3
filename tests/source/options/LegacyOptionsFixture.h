#pragma once

#include <sys/stat.h>

#include <string>

#include "source/options/OldOptionsMenu.h"
#include "tests/source/options/OptionsFixture.h"

// The legacy option list on the options pages' assets, with its backdrop and sounds, and
// what the tests read of it: its rows, its bottom line and the writes of the save file.
class LegacyOptionsFixture : public OptionsFixture {
protected:
    game::OldOptionsMenu* list = nullptr;

    void SetUp() override {
        OptionsFixture::SetUp();
        image("assets/images/menuBGBlue.png", 64, 36, {0xFF2040A0});
        sound("assets/sounds/scrollMenu.ogg");
        sound("assets/sounds/confirmMenu.ogg");
    }

    game::OldOptionsMenu* openList() {
        list = openOn<game::OldOptionsMenu>([] { return platform::makeRef<game::OldOptionsMenu>(); });
        return list;
    }

    void key(SDL_Scancode k, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = k;
        sdl(e);
    }
    // Holds `k` down for n frames, then lets it go.
    void hold(SDL_Scancode k, int n) {
        key(k, true);
        frames(n);
        key(k, false);
        frames(1);
    }

    // The rows' texts in member order ("" for an empty slot).
    std::vector<std::string> rows() const {
        std::vector<std::string> out;
        for (const auto& a : list->grpControls->members) out.push_back(a ? a->text : "");
        return out;
    }
    static std::string bottomLine() {
        return game::OldOptionsMenu::versionLine ? game::OldOptionsMenu::versionLine->text : "";
    }

    // The save file's identity: every write renames a new file over it.
    static std::string saveFile() {
        return platform::SharedObject::getLocal("zorble", "tessmorrow")->get_filePath();
    }
    static std::string fileId() {
        struct stat st {};
        if (::stat(saveFile().c_str(), &st) != 0) return "none";
        return std::to_string(st.st_ino) + ":" + std::to_string(st.st_ctim.tv_sec) + "." +
               std::to_string(st.st_ctim.tv_nsec);
    }
    // How many times the file was written while f ran.
    template <class F>
    int writesDuring(F f) {
        int writes = 0;
        std::string id = fileId();
        auto checkpoint = [&] {
            const std::string now = fileId();
            if (now != id) ++writes;
            id = now;
        };
        f(checkpoint);
        checkpoint();
        return writes;
    }
};
