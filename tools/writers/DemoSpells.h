// The spells' art and sounds for the demo game and for fixtures: the four cast looks drawn over a
// casting humanoid ("engine\FX\"), the projectile looks ("engine\projectiles\"), the shock look put
// on a character struck by lightning ("engine\fx\ShockReceive.pox") and the cast and burn sounds.
#pragma once

#include <string>
#include <vector>

#include "tools/writers/ArtKit.h"

// Every spell resource, named as the spells open them (with ".pox"). Needs a running effects
// driver (the frames are built by it).
std::vector<TArtResource> DemoSpellArt();
// The sound files the spells preload and play (below "sfx\").
std::vector<std::string> DemoSpellSoundNames();

// Writes the art into the engine archive of GameDir (written first by WriteDemoBase) and the sounds
// under GameDir "sfx/". Starts GameDir's effects driver for the while when none runs. Raises
// std::runtime_error when something cannot be written.
void WriteDemoSpells(const std::string& GameDir);
// Writes the art as loose files below Folder (a fixture's game folder) and the sounds under its
// "sfx/"; a driver must be running. Names in Skip (as DemoSpellArt names them, case ignored) are
// left out, to show what a missing file does.
void WriteSpellFiles(const std::string& Folder, const std::vector<std::string>& Skip = {});
