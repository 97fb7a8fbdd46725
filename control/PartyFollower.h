// The party AI game control gives a companion until the AI layer brings its own: the companion
// keeps up with its leader (the player when it has none) and stands beside it.
#pragma once

class TAI;

// A new follower for the class name "companion" (any case); null for every other name.
TAI* MakePartyFollower(const char* ClassName);
