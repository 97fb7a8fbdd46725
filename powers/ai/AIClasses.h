// The powers' AI classes as game control asks for them (control/state/CharacterWorld.h).
#pragma once

// Sets and clears game control's AIClasses seam.
void InstallAIClasses();
void RemoveAIClasses();
