#pragma once

#include <string>
#include <vector>

#include "platform/assets/AssetManifest.h"
#include "platform/assets/Assets.h"
#include "platform/core/Trace.h"
#include "support/TempDir.h"

// A game folder laid out as the build lays it out (assets/ with the folders of the three
// libraries, manifest/ written by the build's scan); files are added, then load() registers
// the libraries. Trace lines are collected while it lives.
class GameFolder {
public:
    GameFolder() {
        platform::Assets::reset();
        previous_ =
            platform::setTraceSink([this](const platform::TraceLine& l) { traces.push_back(l.message); });
    }
    ~GameFolder() {
        platform::Assets::reset();
        platform::setTraceSink(previous_);
    }

    GameFolder& add(const std::string& file, const std::string& content = "x") {
        dir.write(file, content);
        return *this;
    }

    bool load() {
        auto manifests = platform::AssetManifest::scanLibraries(
            dir.str(), {{"default", {"assets"}}, {"shared", {"assets/shared"}}, {"songs", {"assets/songs"}}});
        for (const platform::AssetManifest& m : manifests)
            dir.write("manifest/" + m.name + ".json", m.toJson());
        return platform::Assets::loadManifests(dir.str(), {"default", "shared", "songs"});
    }

    bool traced(const std::string& line) const {
        for (const std::string& t : traces)
            if (t == line) return true;
        return false;
    }

    TempDir dir;
    std::vector<std::string> traces;

private:
    platform::TraceSink previous_;
};
