// Word and thought balloons drawn plainly with the text layer: the line in a framed white box
// over the speaker's head, so a player sees who says what until the screens bring their own
// balloon sets. Installed as the objects' balloon maker when nothing else is.
#pragma once

#include "objects/ObjectSeams.h"

class TPlainBalloonMaker : public IBalloonMaker {
 public:
  std::unique_ptr<TBalloon> WordBalloon(const std::string& Text, TColor Color) override;
  std::unique_ptr<TBalloon> ThoughtBalloon(const std::string& Text, TColor Color) override;
};

// Makes the plain maker the objects' balloon maker when they have none; FreePlainBalloons undoes
// only that.
void InstallPlainBalloons();
void FreePlainBalloons();
