#pragma once

namespace packgen {

class Generator;

// Each module claims the contract rows it makes. Add a module's function here and call it
// from addModules (Modules.cpp).
void addFonts(Generator& g);
void addData(Generator& g);
void addMenuArt(Generator& g);
void addButtons(Generator& g);
void addAlphabet(Generator& g);
void addAudio(Generator& g);
void addFigures(Generator& g);
void addChapterCast(Generator& g);
void addIcons(Generator& g);
void addNotes(Generator& g);
void addHud(Generator& g);
void addStages(Generator& g);
void addChapterStages(Generator& g);
void addVideos(Generator& g);

// The length of every video in the short profile.
constexpr double kSmokeVideoSeconds = 2.0;

void addModules(Generator& g);

}  // namespace packgen
