// The demo game's sounds, generated: the interface clicks, the melee, pain and death sounds named
// in the demo's [Character] keys, and the four songs of the default song list.
#pragma once

#include <string>
#include <utility>
#include <vector>

// Writes them into the game folder GameDir (a real folder): the effects under "sfx/", where the
// sound control looks for SoundPath + "sfx\" + name, and the songs under "theme/". Raises
// std::runtime_error when a file cannot be written.
void WriteDemoSounds(const std::string& GameDir);

// The [Character] keys of the demo's "zarn.ini" with the sound lists that name the files above.
std::vector<std::pair<std::string, std::string>> DemoCharacterSoundKeys();
