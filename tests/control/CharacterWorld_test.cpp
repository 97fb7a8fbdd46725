// A body knocked into a wall breaks it: the cell's pop lists reach the game state.
#include <gtest/gtest.h>

#include "control/state/GlobalGameControl.h"
#include "mapengine/map/AniMap.h"
#include "objects/Character.h"
#include "objects/character/FrameSeams.h"

TEST(CharacterWorld, AKnockedBackBodyHandsItsCellsPopListsToTheGameState) {
  CreateGameState();
  ASSERT_NE(CharacterWorld, nullptr);
  TMapCell Cell;
  // One entry goes in a different slot of each list; the unfilled slots must add nothing to the
  // comma texts below.
  Cell.PopOffList[0] = 5;
  Cell.PopOnList[1] = 9;
  TCharacter Body(0, 0, 0, 1, true);
  Body.Cell = &Cell;
  Body.State = TCharacterState::KnockedBack;
  Body.HitRecovery = 12;
  bool Stop = false;
  // The body serves as its own obstacle. The collision hands over the cell's lists, and turns the
  // knock-back into recovery, with HitRecovery's 12 becoming Recovery.
  Body.CollideItem(&Body, Stop);
  EXPECT_EQ(MasterControlObject->PopOffList.CommaText(), "5");
  EXPECT_EQ(MasterControlObject->PopOnList.CommaText(), "9");
  EXPECT_FALSE(MasterControlObject->PopListsChanged) << "the map was redrawn";
  EXPECT_EQ(Body.State, TCharacterState::Recovering);
  EXPECT_EQ(Body.Recovery, 12);
  Body.Cell = nullptr;
  FreeGameState();
  EXPECT_EQ(CharacterWorld, nullptr);
}
