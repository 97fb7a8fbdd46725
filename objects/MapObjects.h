// The map reader's object factory: the game objects of each class a map names. Containers and
// doors are plain sprite objects, and path corners, sound players, event timers and triggers
// plain abstract objects, until their classes exist; such a door shows its first frame laid into
// the map's items.
#pragma once

#include "mapengine/MapObjectSeam.h"

// The one factory; game control installs it as MapObjectFactory.
IMapObjectFactory* GameObjectFactory();
