/*
 * Makes a demo character that, on its frame step, orders a walk to a random point inside its own
 * rectangle once the last walk is over.
 */
#include "bench/support/RestlessCharacter.h"

#include <memory>

#include "control/DemoScene.h"
#include "mapengine/AniView.h"
#include "mapengine/Random.h"

namespace {

class TRestlessCharacter : public TDemoCharacter {
 public:
  TRestlessCharacter(TResource* R, int32_t X, int32_t Y, TRect AArea) : TDemoCharacter(X, Y, R), Area(AArea) {
    OnCollideFigure = [](TAniFigure*, TAniFigure*, bool&) {};
  }
  void DoFrame() override {
    // A path still awaited counts as busy too, or the next frame would order another walk.
    if (Moving || PathWanted) return;
    WalkTo(Area.Left + Random(Area.Width()), Area.Top + Random(Area.Height()), nullptr, 32);
  }

 private:
  TRect Area;
};

}  // namespace

TAniFigure* AddRestlessCharacter(TAniView& View, TResource* R, int32_t X, int32_t Y, TRect Area) {
  return View.AddFigure(std::make_unique<TRestlessCharacter>(R, X, Y, Area));
}
