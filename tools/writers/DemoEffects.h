// The demo game's effect art below "engine\fx\", drawn by code so that each effect is known on
// sight, and written into the engine archive ("engine.ag"):
//   "muzzleflare" and "turritfire"  a gun's white-yellow and a turret's orange flash, three frames
//                                    in each of the eight facings ("Default" + facing)
//   "knockout"                      five yellow stars circling over a knocked-down head
//   "iceslidechunk"                 pale blue ice shards thrown up at the feet ("slide", "Default")
//   "windslide"                     grey-white gusts round the legs ("Attack1", "Default")
//   "haloball"                      a soft white ball growing over eight images (the halo and the
//                                    swirl draw image 5, tinted)
//   "MaleFlameBody", "FeMaleFlameBody", "WyldFlameBody"
//                                    flames round the humanoid, one image per image of the humanoid
//                                    ("stand" and "attackstance" loop their first eight)
//   the powers' looks                 a ring of sparks spreading round the body in the power's
//                                    colours, eight frames ("Default"): "superspeed",
//                                    "strengthreceive", "knockback", "frenzy", "awareness",
//                                    "infravision", "dangersense", "teleport", "iceslidecast",
//                                    "invisibility", "smokescreen", "illusiondecoy"
//   the hold powers' and the shields' looks: a power coming on or cast is a ring of sparks rising
//                                    round the body ("Default", "Cast"), a hold a lattice growing
//                                    from the feet up over the body (ice, roots, a violet or a grey
//                                    field), a cast or a shield's flash a burst the way a facing
//                                    looks, each in the power's own colours
#pragma once

#include <string>
#include <vector>

#include "tools/writers/ArtKit.h"

// The resources, named below the art folder ("engine\fx\haloball.pox").
std::vector<TArtResource> DemoEffectArt();
// Adds them to GameDir's "engine.ag"; uses the game folder's effects driver when none runs.
// Raises std::runtime_error when it cannot.
void WriteDemoEffects(const std::string& GameDir);
