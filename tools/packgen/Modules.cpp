#include "tools/packgen/Modules.h"

namespace packgen {

// In a fixed order, so the claims (and any error about them) read the same on every run.
void addModules(Generator& g) {
    addFonts(g);
    addData(g);
    addMenuArt(g);
    addButtons(g);
    addAlphabet(g);
    addAudio(g);
    addFigures(g);
    addChapterCast(g);
    addIcons(g);
    addNotes(g);
    addHud(g);
    addStages(g);
    addChapterStages(g);
    addVideos(g);
}

}  // namespace packgen
