// What the powers ask of the screens above them: the power bar, which switches the player's powers
// on and off and shows them. The screens implement it and set the pointer when they make the bar; a
// null pointer means there is no bar, and the powers do without it.
#pragma once

#include <vector>

class TPowers;

class IPowerBar {
 public:
  virtual ~IPowerBar() = default;
  // Switches off every power on the bar that is on and of the spell group.
  virtual void DeActivateSpells() = 0;
  // Switches off every power on the bar (the player has used up its power points).
  virtual void DeActivateAllPowers() = 0;
  // The bar is rebuilt as Clear, AddPower for each owned power in order, UpdatePowers.
  virtual void Clear() = 0;
  virtual void AddPower(TPowers* Power) = 0;
  virtual void UpdatePowers() = 0;
  // The powers on the bar, in bar order.
  virtual std::vector<TPowers*> BarPowers() const = 0;
};
extern IPowerBar* PowerBar;  // null: no bar
