// The looks the super powers show, drawn by code and named as the powers open them (below
// "engine\fx\"): a coloured ring rising round the user for each activation, cast and receive look
// (actions "Default", "Cast" and "cast"), the creature looks of the shape shifts (a humanoid in
// beast colours, armoured), and the flame bodies of the demo's effect art.
#pragma once

#include <string>
#include <vector>

// The names of every power look, as the powers open them.
std::vector<std::string> DemoPowerLookNames();
// Writes the looks named in Names (every power look when empty) as loose files below Folder (a
// fixture's game folder); a driver must be running. Raises std::runtime_error for an unknown name.
void WritePowerLookFiles(const std::string& Folder, const std::vector<std::string>& Names = {});
// Adds every power look to GameDir's engine archive; uses the game folder's effects driver when none
// runs. Raises std::runtime_error when it cannot.
void WriteDemoPowerLooks(const std::string& GameDir);
