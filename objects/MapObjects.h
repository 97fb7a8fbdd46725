// The map reader's object factory: the game objects of each class a map names. Path corners,
// sound players, event timers and triggers are plain abstract objects until their classes exist.
#pragma once

#include "mapengine/MapObjectSeam.h"

// The one factory; game control installs it as MapObjectFactory.
IMapObjectFactory* GameObjectFactory();
