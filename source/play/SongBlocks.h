#pragma once

#include "source/play/SongSteps.h"

// The per-song blocks of the beat and step hooks, one file per song. Each runs only when
// its song (or, for the onward beat block, its stage) is the one playing.
namespace game::blocks {

void onwardBeat(EventScene& s);
void onwardStep(EventScene& s);
void deepDarkBeat(EventScene& s);
void portalBeat(EventScene& s);
void portalStep(EventScene& s);
void raidBeat(EventScene& s);
// False on the steps where the hook ends at once.
bool raidStep(EventScene& s);
void pigomaniaBeat(EventScene& s);
void bastionBeat(EventScene& s);
void fortressBeat(EventScene& s);
void fortressStep(EventScene& s);
void spawnersBeat(EventScene& s);
void spawnersStep(EventScene& s);

// Plays an animation on a sprite's controller (forced when asked); absent sprites are skipped.
void play(vexel::VxSprite* sprite, const char* name, bool forced = false);
// "left" on beats off the girlfriend's double period, "right" on it, every gfSpeed beats.
void danceLeftRight(EventScene& s, vexel::VxSprite* sprite);

}  // namespace game::blocks
