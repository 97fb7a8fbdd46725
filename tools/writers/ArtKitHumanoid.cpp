// The art kit's humanoid: a jointed figure of shaded rods and balls, posed for every frame of its
// actions, turned to each of the eight facings and drawn by an orthographic camera looking down
// at the isometric angle.
//
// Each layer is drawn on its own. A piece of equipment drawn in front of the body keeps only what
// the body and head do not hide; one that lies mostly behind them in an image is flagged to back
// for that image and kept whole, since the body is then drawn over it.
#include <algorithm>
#include <utility>
#include <array>
#include <limits>

#include "platform/SysUtils.h"
#include "tools/writers/ArtKit.h"
#include "tools/writers/ArtKitRaster.h"

using namespace artkit;

namespace {

// ---- actions and images ----

constexpr TKitAction Actions[] = {
    {"Stand", 2, 10, "loop"}, {"Walk", 8, 2, "loop"}, {"Run", 8, 2, "loop"},  {"Attack1", 6, 2, "end"},
    {"Pain", 3, 2, "end"},    {"Death", 6, 3, "end"}, {"Cast", 6, 2, "end"},  {"Fall", 6, 2, "end"},
    {"GetUp", 6, 3, "end"},
};
enum { acStand, acWalk, acRun, acAttack, acPain, acDeath, acCast, acFall, acGetUp, DrawnActions = acFall };

// Fall and GetUp show the images of Death.
int32_t DrawnAction(int32_t Action) { return Action == acFall || Action == acGetUp ? acDeath : Action; }

// The first image of a drawn action: the images of the actions before it, eight facings each.
int32_t ImagesBefore(int32_t Action) {
  int32_t Base = 0;
  for (int32_t A = 0; A < Action; ++A) Base += 8 * Actions[A].Frames;
  return Base;
}

// ---- poses ----

// Joint angles in degrees. Limbs swing forward from hanging straight down; knees bend back and
// elbows forward; Raise lifts an arm sideways. Index 0 is the left side, 1 the right.
struct TPose {
  double Lean = 0;   // the torso tilted forward (negative: back)
  double Twist = 0;  // the torso turned to the right
  double HeadPitch = 0;
  double PelvisForward = 0;
  double Thigh[2] = {}, Knee[2] = {3, 3};
  double Shoulder[2] = {4, 4}, Elbow[2] = {12, 12}, Raise[2] = {6, 6};
  double Flutter = 0;  // the cloak blown back
};

double Pick(std::initializer_list<double> Values, int32_t Frame) {
  return *(Values.begin() + std::clamp<size_t>(size_t(Frame), 0, Values.size() - 1));
}

TPose WalkPose(int32_t Frame, bool Running) {
  const double P = 2 * Pi * Frame / 8, S = std::sin(P), C = std::cos(P);
  const double Swing = Running ? 38 : 24, Bend = Running ? 60 : 32, Arm = Running ? 32 : 18;
  TPose Pose;
  Pose.Thigh[0] = Swing * S;
  Pose.Thigh[1] = -Swing * S;
  Pose.Knee[0] = (Running ? 15 : 6) + Bend * std::max(0.0, C);
  Pose.Knee[1] = (Running ? 15 : 6) + Bend * std::max(0.0, -C);
  Pose.Shoulder[0] = -Arm * S;
  Pose.Shoulder[1] = Arm * S;
  Pose.Elbow[0] = Pose.Elbow[1] = Running ? 80 : 18;
  Pose.Raise[0] = Pose.Raise[1] = Running ? 10 : 7;
  Pose.Lean = Running ? 14 : 4;
  Pose.Twist = (Running ? 7 : 4) * S;
  Pose.Flutter = Running ? 9 : 3 + std::fabs(S);
  return Pose;
}

TPose AttackPose(int32_t F) {
  TPose Pose;
  Pose.Shoulder[1] = Pick({30, 110, 165, 95, 45, 20}, F);
  Pose.Elbow[1] = Pick({30, 50, 40, 10, 15, 20}, F);
  Pose.Raise[1] = Pick({10, 22, 16, 10, 8, 8}, F);
  Pose.Shoulder[0] = Pick({10, 20, 25, 5, -10, 0}, F);
  Pose.Elbow[0] = 35;
  Pose.Raise[0] = 16;
  Pose.Twist = Pick({0, -14, -24, 10, 22, 6}, F);
  Pose.Lean = Pick({2, -3, -6, 9, 15, 5}, F);
  Pose.Thigh[0] = Pick({4, 10, 16, 24, 24, 12}, F);
  Pose.Thigh[1] = Pick({-4, -8, -12, -16, -16, -8}, F);
  Pose.Knee[0] = Pose.Knee[1] = Pick({5, 8, 12, 16, 16, 8}, F);
  Pose.Flutter = Pick({2, 3, 4, 6, 6, 3}, F);
  return Pose;
}

TPose PainPose(int32_t F) {
  TPose Pose;
  Pose.Lean = Pick({-8, -17, -6}, F);
  Pose.HeadPitch = Pick({-10, -22, -6}, F);
  Pose.Raise[0] = Pose.Raise[1] = Pick({22, 38, 16}, F);
  Pose.Shoulder[0] = Pose.Shoulder[1] = Pick({15, 28, 10}, F);
  Pose.Elbow[0] = Pose.Elbow[1] = 35;
  Pose.Knee[0] = Pose.Knee[1] = Pick({8, 16, 6}, F);
  Pose.Thigh[0] = 6;
  Pose.Thigh[1] = -4;
  Pose.PelvisForward = Pick({-1, -2.5, -1}, F);
  return Pose;
}

// Falling backwards until the figure lies on its back, legs towards its facing.
TPose DeathPose(int32_t F) {
  const double T = Pick({0, 0.18, 0.42, 0.68, 0.9, 1}, F);
  TPose Pose;
  Pose.Lean = -90 * T;
  Pose.HeadPitch = -10 * std::sin(Pi * T);
  Pose.PelvisForward = -12 * T;
  Pose.Thigh[0] = 82 * T;
  Pose.Thigh[1] = 74 * T;
  Pose.Knee[0] = 70 * std::sin(Pi * T) + 4;
  Pose.Knee[1] = 55 * std::sin(Pi * T) + 10 * T + 3;
  Pose.Shoulder[0] = Pose.Shoulder[1] = 10 + 30 * T;
  Pose.Raise[0] = 14 + 62 * T;
  Pose.Raise[1] = 14 + 50 * T;
  Pose.Elbow[0] = Pose.Elbow[1] = 20 + 15 * std::sin(Pi * T);
  Pose.Flutter = 4 * std::sin(Pi * T);
  return Pose;
}

TPose CastPose(int32_t F) {
  TPose Pose;
  Pose.Shoulder[0] = Pose.Shoulder[1] = Pick({20, 60, 100, 125, 130, 100}, F);
  Pose.Elbow[0] = Pose.Elbow[1] = Pick({30, 20, 10, 5, 5, 15}, F);
  Pose.Raise[0] = Pose.Raise[1] = Pick({10, 12, 16, 22, 24, 18}, F);
  Pose.Lean = Pick({0, -3, -6, -9, -9, -5}, F);
  Pose.HeadPitch = Pick({0, -4, -8, -12, -12, -6}, F);
  Pose.Flutter = Pick({2, 3, 4, 5, 5, 4}, F);
  return Pose;
}

TPose PoseOf(int32_t Action, int32_t Frame) {
  switch (Action) {
    case acStand: {
      TPose Pose;
      Pose.Elbow[0] = Pose.Elbow[1] = 12 + 4 * Frame;
      Pose.Raise[0] = Pose.Raise[1] = 6 + Frame;
      Pose.Lean = Frame ? -1.5 : 0;
      Pose.Flutter = 2;
      return Pose;
    }
    case acWalk: return WalkPose(Frame, false);
    case acRun: return WalkPose(Frame, true);
    case acAttack: return AttackPose(Frame);
    case acPain: return PainPose(Frame);
    case acDeath: return DeathPose(Frame);
    case acCast: return CastPose(Frame);
    default: return TPose{};
  }
}

// ---- the skeleton ----

// Rotations in the figure's own frame: X to its right, Y up, Z forward.
TVec3 LeanForward(TVec3 V, double Degrees) {  // up towards forward
  const double A = Radians(Degrees), C = std::cos(A), S = std::sin(A);
  return {V.X, V.Y * C - V.Z * S, V.Y * S + V.Z * C};
}
TVec3 SwingForward(TVec3 V, double Degrees) { return LeanForward(V, -Degrees); }  // down towards forward
TVec3 TurnRight(TVec3 V, double Degrees) {
  const double A = Radians(Degrees), C = std::cos(A), S = std::sin(A);
  return {V.X * C + V.Z * S, V.Y, -V.X * S + V.Z * C};
}
TVec3 RaiseSideways(TVec3 V, double Degrees) {  // down towards the right
  const double A = Radians(Degrees), C = std::cos(A), S = std::sin(A);
  return {V.X * C - V.Y * S, V.X * S + V.Y * C, V.Z};
}

constexpr TVec3 Down{0, -1, 0};

struct TSkeleton {
  TVec3 Pelvis, Chest, Neck, Head;
  TVec3 TorsoRight, TorsoUp, TorsoForward;  // the torso's own axes
  TVec3 HeadRight, HeadUp, HeadForward;
  TVec3 Hip[2], Knee[2], Ankle[2], Toe[2];
  TVec3 Shoulder[2], Elbow[2], Hand[2];
  TVec3 Blade;  // the sword's direction in the right hand
  double Flutter = 0;
};

TSkeleton BuildSkeleton(const TPose& Pose) {
  TSkeleton K;
  auto Torso = [&](TVec3 V) { return LeanForward(TurnRight(V, Pose.Twist), Pose.Lean); };
  auto HeadTurn = [&](TVec3 V) { return Torso(LeanForward(V, Pose.HeadPitch)); };
  K.Pelvis = {0, 37, Pose.PelvisForward};
  K.TorsoRight = Torso({1, 0, 0});
  K.TorsoUp = Torso({0, 1, 0});
  K.TorsoForward = Torso({0, 0, 1});
  K.HeadRight = HeadTurn({1, 0, 0});
  K.HeadUp = HeadTurn({0, 1, 0});
  K.HeadForward = HeadTurn({0, 0, 1});
  K.Chest = K.Pelvis + Torso({0, 14, 0});
  K.Neck = K.Pelvis + Torso({0, 21, 0});
  K.Head = K.Neck + HeadTurn({0, 6.5, 0.6});
  for (int Side = 0; Side < 2; ++Side) {
    const double S = Side == 0 ? -1 : 1;
    K.Hip[Side] = K.Pelvis + TurnRight({5 * S, -1, 0}, Pose.Twist * 0.3);
    K.Knee[Side] = K.Hip[Side] + SwingForward(Down, Pose.Thigh[Side]) * 17;
    const double Shin = Pose.Thigh[Side] - Pose.Knee[Side];
    K.Ankle[Side] = K.Knee[Side] + SwingForward(Down, Shin) * 16;
    K.Toe[Side] = K.Ankle[Side] + SwingForward(Down, Shin + 90) * 5.5;
    K.Shoulder[Side] = K.Pelvis + Torso({9 * S, 18.5, -0.5});
    const TVec3 Hanging = RaiseSideways(Down, S * Pose.Raise[Side]);
    K.Elbow[Side] = K.Shoulder[Side] + Torso(SwingForward(Hanging, Pose.Shoulder[Side])) * 13;
    K.Hand[Side] = K.Elbow[Side] + Torso(SwingForward(Hanging, Pose.Shoulder[Side] + Pose.Elbow[Side])) * 12;
    if (Side == 1) K.Blade = Torso(SwingForward(Hanging, Pose.Shoulder[1] + Pose.Elbow[1] + 80));
  }
  K.Flutter = Pose.Flutter;
  return K;
}

// ---- the parts ----

enum class TPrimKind { Sphere, Capsule, Disc };
struct TPrim {
  TPrimKind Kind;
  TVec3 A, B;  // centre, or the two ends; B of a disc is its normal
  double RA, RB;
  TColor Color, Rim;
};

constexpr TColor SkinColor = RGB(222, 170, 128), HairColor = RGB(92, 56, 28), EyeColor = RGB(40, 30, 30);
constexpr TColor LinenColor = RGB(196, 186, 156), BaseTrouserColor = RGB(120, 92, 60), ShoeColor = RGB(70, 50, 36);
constexpr TColor SteelColor = RGB(200, 210, 222), GripColor = RGB(100, 64, 36), GoldColor = RGB(214, 176, 60);
constexpr TColor IronColor = RGB(120, 124, 130);

// The colours of the clothes and the shield's face.
struct TCloth {
  TColor Tunic, Trousers, Boots, Shield, Cloak;
};
constexpr TCloth KitCloth = {KitTunicBlue, RGB(70, 92, 64), RGB(60, 40, 28), RGB(150, 96, 48), RGB(150, 30, 36)};
// The player's: all in the grey a swatch is drawn on, so that the colour picked is the one worn.
constexpr TCloth PlayerCloth = {KitTintableGrey, KitTintableGrey, KitTintableGrey, KitTintableGrey, KitTintableGrey};

struct TParts {
  std::array<std::vector<TPrim>, HumanoidLayerCount> Layers;
  void Ball(THumanoidLayer L, TVec3 C, double R, TColor Color) { Add(L, {TPrimKind::Sphere, C, C, R, R, Color, Color}); }
  void Rod(THumanoidLayer L, TVec3 A, TVec3 B, double RA, double RB, TColor Color) {
    Add(L, {TPrimKind::Capsule, A, B, RA, RB, Color, Color});
  }
  void Plate(THumanoidLayer L, TVec3 C, TVec3 Normal, double R, TColor Color, TColor Rim) {
    Add(L, {TPrimKind::Disc, C, Normal, R, R, Color, Rim});
  }
  void Add(THumanoidLayer L, const TPrim& P) { Layers[size_t(L)].push_back(P); }
};

TVec3 Along(TVec3 A, TVec3 B, double T) { return A + (B - A) * T; }

void AddBody(TParts& P, const TSkeleton& K) {
  using L = THumanoidLayer;
  P.Ball(L::Body, K.Pelvis, 6.4, BaseTrouserColor);
  P.Rod(L::Body, K.Pelvis + K.TorsoUp * 3, K.Chest, 6.2, 7.0, LinenColor);
  P.Rod(L::Body, K.Shoulder[0], K.Shoulder[1], 3.6, 3.6, LinenColor);
  P.Rod(L::Body, K.Neck - K.TorsoUp * 1.5, K.Head - K.HeadUp * 3, 2.4, 2.2, SkinColor);
  for (int S = 0; S < 2; ++S) {
    P.Rod(L::Body, K.Hip[S], K.Knee[S], 3.8, 3.0, BaseTrouserColor);
    P.Rod(L::Body, K.Knee[S], K.Ankle[S], 3.0, 2.3, BaseTrouserColor);
    P.Rod(L::Body, K.Ankle[S], K.Toe[S], 2.3, 2.1, ShoeColor);
    P.Rod(L::Body, K.Shoulder[S], K.Elbow[S], 2.8, 2.4, LinenColor);
    P.Rod(L::Body, K.Elbow[S], K.Hand[S], 2.2, 1.9, SkinColor);
    P.Ball(L::Body, K.Hand[S], 2.3, SkinColor);
  }
}

void AddHead(TParts& P, const TSkeleton& K) {
  using L = THumanoidLayer;
  P.Ball(L::Head, K.Head, 6.0, SkinColor);
  P.Ball(L::Head, K.Head + K.HeadUp * 1.7 - K.HeadForward * 1.3, 6.3, HairColor);
  P.Ball(L::Head, K.Head + K.HeadForward * 6.0 - K.HeadUp * 0.9, 1.2, Scaled(SkinColor, 0.95));
  for (double S : {-1.0, 1.0}) {
    P.Ball(L::Head, K.Head + K.HeadForward * 5.3 + K.HeadUp * 0.5 + K.HeadRight * (2.2 * S), 1.0, EyeColor);
    P.Ball(L::Head, K.Head + K.HeadRight * (5.8 * S) - K.HeadForward * 0.5, 1.5, SkinColor);
  }
}

void AddEquipment(TParts& P, const TSkeleton& K, const TCloth& Cloth) {
  using L = THumanoidLayer;
  const TColor TunicColor = Cloth.Tunic, TrouserColor = Cloth.Trousers, BootColor = Cloth.Boots;
  // Tunic: over the torso and the upper arms, a short skirt over the hips.
  P.Rod(L::Tunic, K.Pelvis + K.TorsoUp * 1, K.Chest, 7.4, 8.1, TunicColor);
  P.Rod(L::Tunic, K.Shoulder[0], K.Shoulder[1], 4.4, 4.4, TunicColor);
  for (int S = 0; S < 2; ++S) {
    P.Rod(L::Tunic, K.Shoulder[S], Along(K.Shoulder[S], K.Elbow[S], 0.6), 3.7, 3.4, TunicColor);
    P.Ball(L::Tunic, Along(K.Pelvis, K.Hip[S], 0.6) - K.TorsoUp * 3.5, 6.2, TunicColor);
  }
  P.Ball(L::Tunic, K.Pelvis - K.TorsoUp * 2.5, 7.8, TunicColor);
  // Trousers, boots.
  P.Ball(L::Trousers, K.Pelvis, 7.0, TrouserColor);
  for (int S = 0; S < 2; ++S) {
    P.Rod(L::Trousers, K.Hip[S], K.Knee[S], 4.4, 3.7, TrouserColor);
    P.Rod(L::Trousers, K.Knee[S], Along(K.Knee[S], K.Ankle[S], 0.7), 3.6, 3.2, TrouserColor);
    P.Rod(L::Boots, Along(K.Knee[S], K.Ankle[S], 0.5), K.Ankle[S], 3.5, 3.2, BootColor);
    P.Rod(L::Boots, K.Ankle[S], K.Toe[S], 3.1, 2.8, BootColor);
  }
  // Sword in the right hand.
  const TVec3 Hand = K.Hand[1], Blade = K.Blade;
  P.Rod(L::Sword, Hand - Blade * 2.8, Hand + Blade * 2.2, 1.1, 1.1, GripColor);
  P.Ball(L::Sword, Hand - Blade * 3.2, 1.5, GoldColor);
  P.Rod(L::Sword, Hand + Blade * 2.6 - K.TorsoRight * 3.4, Hand + Blade * 2.6 + K.TorsoRight * 3.4, 1.1, 1.1, GoldColor);
  P.Rod(L::Sword, Hand + Blade * 3.2, Hand + Blade * 22, 1.4, 0.6, SteelColor);
  // Shield on the left forearm, facing out to the left and a little forward.
  const TVec3 Out = K.TorsoRight * -1;
  P.Plate(L::Shield, Along(K.Elbow[0], K.Hand[0], 0.45) + Out * 2.6, Out * 0.85 + K.TorsoForward * 0.5, 7.6,
          Cloth.Shield, IronColor);
  // Cloak hanging from the shoulders down the back, in folds; blown back while moving.
  for (int I = 0; I <= 8; ++I) {
    const double X = -8 + 2 * I;
    const TVec3 Top = K.Pelvis + K.TorsoRight * (X * 1.05) + K.TorsoUp * 21 - K.TorsoForward * 4.6;
    const TVec3 Bottom = K.Pelvis + K.TorsoRight * (X * 1.3) - K.TorsoUp * 20 - K.TorsoForward * (6.5 + K.Flutter);
    const TColor Fold = Scaled(Cloth.Cloak, (I % 2) ? 0.92 : 1.0);
    P.Rod(L::Cloak, Top, Bottom, 3.0, 3.0, Fold);
    P.Rod(L::CloakBack, Top, Bottom, 3.0, 3.0, Fold);
  }
}

// ---- turning and drawing ----

constexpr double FacingDegrees[8] = {0, 45, 90, 135, 180, 225, 270, 315};  // SS SE EE NE NN NW WW SW

// The figure's own frame in the world for a facing: forward (SS) is south, towards the viewer.
struct TFacingFrame {
  TVec3 Right, Forward;
  TVec3 ToWorld(TVec3 V) const { return Right * V.X + TVec3{0, V.Y, 0} + Forward * V.Z; }
};
TFacingFrame FacingFrame(int32_t Facing) {
  const double A = Radians(FacingDegrees[Facing]);
  return {{-std::cos(A), 0, std::sin(A)}, {std::sin(A), 0, std::cos(A)}};
}

double Lowest(const TPrim& P) {
  if (P.Kind == TPrimKind::Capsule) return std::min(P.A.Y - P.RA, P.B.Y - P.RB);
  return P.A.Y - P.RA;
}

// The parts of one image in world terms, standing on the ground at the origin.
TParts PartsOf(int32_t Action, int32_t Facing, int32_t Frame, const TCloth& Cloth = KitCloth) {
  const TSkeleton K = BuildSkeleton(PoseOf(Action, Frame));
  TParts Local;
  AddBody(Local, K);
  AddHead(Local, K);
  AddEquipment(Local, K, Cloth);
  double Ground = 1e9;
  for (const TPrim& P : Local.Layers[size_t(THumanoidLayer::Body)]) Ground = std::min(Ground, Lowest(P));
  const TFacingFrame F = FacingFrame(Facing);
  TParts World;
  for (size_t L = 0; L < World.Layers.size(); ++L)
    for (TPrim P : Local.Layers[L]) {
      P.A = F.ToWorld(P.A - TVec3{0, Ground, 0});
      P.B = P.Kind == TPrimKind::Disc ? F.ToWorld(P.B) : F.ToWorld(P.B - TVec3{0, Ground, 0});
      World.Layers[L].push_back(P);
    }
  return World;
}

TCamera HumanoidCamera() { return TCamera(HumanoidFootX, HumanoidFootY); }

void Draw(TDepthPicture& Pic, const TCamera& Cam, const std::vector<TPrim>& Prims, TColor Tint = RGB(100, 100, 100)) {
  auto Tinted = [&](TColor C) {
    return RGB(uint8_t(std::min(255, GetRValue(C) * GetRValue(Tint) / 100)),
               uint8_t(std::min(255, GetGValue(C) * GetGValue(Tint) / 100)),
               uint8_t(std::min(255, GetBValue(C) * GetBValue(Tint) / 100)));
  };
  for (const TPrim& P : Prims) switch (P.Kind) {
      case TPrimKind::Sphere: DrawSphere(Pic, Cam, P.A, P.RA, Tinted(P.Color)); break;
      case TPrimKind::Capsule: DrawCapsule(Pic, Cam, P.A, P.B, P.RA, P.RB, Tinted(P.Color)); break;
      case TPrimKind::Disc: DrawDisc(Pic, Cam, P.A, P.B, P.RA, Tinted(P.Color), Tinted(P.Rim)); break;
    }
}

constexpr float HiddenBy = 0.75f;  // how much nearer the body must be to hide a piece

// What the body and head hide of Layer's picture; false when the layer lies mostly behind them
// (it is then kept whole).
bool CutHidden(TDepthPicture& Layer, const TDepthPicture& Body) {
  int32_t Behind = 0, InFront = 0;
  for (size_t I = 0; I < Layer.Depth.size(); ++I) {
    if (!(Layer.Depth[I] > -1e30f) || !(Body.Depth[I] > -1e30f)) continue;
    (Body.Depth[I] > Layer.Depth[I] + HiddenBy ? Behind : InFront)++;
  }
  if (Behind > InFront && Behind > 8) return false;
  for (size_t I = 0; I < Layer.Depth.size(); ++I)
    if (Body.Depth[I] > Layer.Depth[I] + HiddenBy) Layer.Depth[I] = -std::numeric_limits<float>::infinity();
  return true;
}

// Only what covers the body and its clothes: the rest of the cloak is its linked layer's, drawn
// behind them.
void KeepCovering(TDepthPicture& Layer, const TDepthPicture& Body) {
  for (size_t I = 0; I < Layer.Depth.size(); ++I)
    if (!(Body.Depth[I] > -1e30f) || Body.Depth[I] > Layer.Depth[I] + HiddenBy)
      Layer.Depth[I] = -std::numeric_limits<float>::infinity();
}

TDepthPicture Union(const TDepthPicture& A, const TDepthPicture& B) {
  TDepthPicture U = A;
  for (size_t I = 0; I < U.Depth.size(); ++I) U.Depth[I] = std::max(U.Depth[I], B.Depth[I]);
  return U;
}

// Every drawn image: action, facing and frame for each image number.
template <class F> void ForEachImage(F&& Body) {
  for (int32_t A = 0; A < DrawnActions; ++A)
    for (int32_t Facing = 0; Facing < 8; ++Facing)
      for (int32_t K = 0; K < Actions[A].Frames; ++K) Body(HumanoidImage(A, Facing, K), A, Facing, K);
}

std::string ScriptText(int32_t Action, int32_t Facing) {
  const TKitAction& A = Actions[Action];
  std::string Text;
  for (int32_t K = 0; K < A.Frames; ++K) {
    const int32_t Frame = Action == acGetUp ? A.Frames - 1 - K : K;
    Text += IntToStr(HumanoidImage(Action, Facing, Frame) + 1) + ",";
  }
  return Text + A.End;
}

std::string IntList(const std::vector<int32_t>& Values) {
  std::string Text;
  for (int32_t V : Values) Text += (Text.empty() ? "" : ",") + IntToStr(V);
  return Text;
}

const char* const LayerNames[HumanoidLayerCount] = {"body",   "head",   "tunic", "trousers", "boots",
                                                    "sword",  "shield", "cloak", "cloakback"};

}  // namespace

const char* KitFacingName(int32_t F) { return FacingNames[ScriptFacingOrder[F]]; }

std::span<const TKitAction> HumanoidActions() { return Actions; }

int32_t HumanoidImageCount() { return ImagesBefore(DrawnActions); }

int32_t HumanoidImage(int32_t Action, int32_t Facing, int32_t Frame) {
  const int32_t A = DrawnAction(Action);
  return ImagesBefore(A) + Facing * Actions[A].Frames + Frame;
}

const char* HumanoidLayerName(THumanoidLayer Layer) { return LayerNames[size_t(Layer)]; }

std::string HumanoidHeader(const std::string& HeaderKeys, const std::string& Sections) {
  std::string ActionNames;
  for (const TKitAction& A : Actions) ActionNames += (ActionNames.empty() ? "" : ",") + std::string(A.Name);
  std::string Text = "[Header]\r\nImageWidth=" + IntToStr(HumanoidWidth) + "\r\nImageHeight=" + IntToStr(HumanoidHeight) +
                     "\r\nCollisionOffset=" + IntToStr(HumanoidFootX) + "\r\nCollisionHeight=" + IntToStr(HumanoidFootY) +
                     "\r\nCollisionRadius=12\r\nSpeed=4\r\nHighlightable=yes\r\nEditorImage=1\r\nActions=" + ActionNames +
                     "\r\n" + HeaderKeys;
  for (int32_t A = 0; A < int32_t(std::size(Actions)); ++A) {
    Text += "[Action " + std::string(Actions[A].Name) + "]\r\nFrameMultiplier=" + IntToStr(Actions[A].Multiplier) + "\r\n";
    if (A == acWalk) Text += "MovementPerFrame=4\r\n";
    if (A == acRun) Text += "MovementPerFrame=8\r\n";
    if (A == acAttack || A == acCast) Text += "TriggerFrame=4\r\n";
    for (int32_t F = 0; F < 8; ++F) Text += std::string(KitFacingName(F)) + "Frames=" + ScriptText(A, F) + "\r\n";
  }
  return Text + Sections;
}

namespace {
std::vector<TKitLayerArt> LayerArtIn(const TCloth& Cloth) {
  const int32_t N = HumanoidImageCount();
  std::vector<TKitLayerArt> Art(HumanoidLayerCount);
  for (TKitLayerArt& A : Art) A.Pictures.resize(size_t(N));
  const TCamera Cam = HumanoidCamera();
  ForEachImage([&](int32_t Image, int32_t Action, int32_t Facing, int32_t Frame) {
    const TParts Parts = PartsOf(Action, Facing, Frame, Cloth);
    auto Render = [&](THumanoidLayer L) {
      TDepthPicture Pic(HumanoidWidth, HumanoidHeight);
      Draw(Pic, Cam, Parts.Layers[size_t(L)]);
      return Pic;
    };
    TDepthPicture Body = Render(THumanoidLayer::Body), Head = Render(THumanoidLayer::Head);
    const TDepthPicture BodyAndHead = Union(Body, Head);
    // What the cloak's front part may cover: the body and the clothes drawn before it.
    TDepthPicture Clothed = BodyAndHead;
    for (THumanoidLayer L : {THumanoidLayer::Tunic, THumanoidLayer::Trousers, THumanoidLayer::Boots})
      Clothed = Union(Clothed, Render(L));
    for (int32_t L = 0; L < HumanoidLayerCount; ++L) {
      const auto Layer = THumanoidLayer(L);
      TDepthPicture Pic = Layer == THumanoidLayer::Body ? Body : Render(Layer);
      if (Layer == THumanoidLayer::Head) {
        CutHidden(Pic, Body);
      } else if (Layer == THumanoidLayer::Cloak) {
        DrawContours(Pic);
        KeepCovering(Pic, Clothed);
      } else if (Layer != THumanoidLayer::Body && Layer != THumanoidLayer::CloakBack) {
        if (!CutHidden(Pic, BodyAndHead)) Art[size_t(L)].ToBack.push_back(Image);
      }
      if (Layer != THumanoidLayer::Cloak) DrawContours(Pic);
      Art[size_t(L)].Pictures[size_t(Image)] = Pic.Picture();
    }
  });
  return Art;
}
}  // namespace

std::vector<TKitLayerArt> HumanoidLayerArt() { return LayerArtIn(KitCloth); }

namespace {
TKitPicture DressedImage(std::span<const THumanoidLayer> Equipment, TColor Tint, int32_t Action, int32_t Facing,
                         int32_t Frame) {
  const TParts Parts = PartsOf(Action, Facing, Frame);
  TDepthPicture Pic(HumanoidWidth, HumanoidHeight);
  const TCamera Cam = HumanoidCamera();
  Draw(Pic, Cam, Parts.Layers[size_t(THumanoidLayer::Body)], Tint);
  Draw(Pic, Cam, Parts.Layers[size_t(THumanoidLayer::Head)], Tint);
  for (THumanoidLayer L : Equipment)
    if (L != THumanoidLayer::CloakBack) Draw(Pic, Cam, Parts.Layers[size_t(L)], Tint);
  DrawContours(Pic);
  return Pic.Picture();
}
}  // namespace

std::vector<TKitPicture> DressedHumanoidPictures(std::span<const THumanoidLayer> Equipment, TColor Tint) {
  std::vector<TKitPicture> Pictures(static_cast<size_t>(HumanoidImageCount()));
  ForEachImage([&](int32_t Image, int32_t Action, int32_t Facing, int32_t Frame) {
    Pictures[size_t(Image)] = DressedImage(Equipment, Tint, Action, Facing, Frame);
  });
  return Pictures;
}

TKitPicture DressedHumanoidStanding(std::span<const THumanoidLayer> Equipment, TColor Tint, int32_t Facing) {
  return DressedImage(Equipment, Tint, acStand, Facing, 0);
}

namespace {

// The layer resources "engine\layeredimages\" + Folder + "\" + name, each drawn as its kit layer
// with the clothes in Cloth's colours.
std::vector<TArtResource> KitLayersAs(const std::string& Folder,
                                      std::span<const std::pair<const char*, THumanoidLayer>> Names,
                                      const TCloth& Cloth = KitCloth) {
  std::vector<TKitLayerArt> Art = LayerArtIn(Cloth);
  std::vector<TArtResource> Layers;
  for (const auto& [Name, Kit] : Names) {
    const size_t L = size_t(Kit);
    std::string Keys = "GameImageFrame=" + IntToStr(HumanoidImage(acStand, 0, 0)) + "\r\n";
    if (Kit == THumanoidLayer::Cloak) Keys += "LinkedLayerFile=cloakback\r\n";
    if (!Art[L].ToBack.empty()) Keys += "LayeredFramesToBack=" + IntList(Art[L].ToBack) + "\r\n";
    TArtResource R;
    R.Name = "engine\\layeredimages\\" + Folder + "\\" + Name + ".pox";
    R.TypeCode = "LL";
    R.Header = HumanoidHeader(Keys);
    R.Frames = KitFrames(Art[L].Pictures);
    Layers.push_back(std::move(R));
  }
  return Layers;
}

}  // namespace

std::vector<TArtResource> KitHumanoidLayers(const std::string& Folder) {
  std::vector<std::pair<const char*, THumanoidLayer>> Names;
  for (int32_t L = 0; L < HumanoidLayerCount; ++L) Names.emplace_back(LayerNames[L], THumanoidLayer(L));
  return KitLayersAs(Folder, Names);
}

std::vector<TArtResource> KitPlayerLayers(const std::string& Folder) {
  using L = THumanoidLayer;
  static const std::pair<const char*, THumanoidLayer> Names[] = {
      {"body", L::Body},       {"head", L::Head},       {"costume1", L::Tunic},   {"costume2", L::Cloak},
      {"cloakback", L::CloakBack}, {"costume3", L::Trousers}, {"Accent1", L::Boots}, {"Accent2", L::Trousers},
      {"Accent3", L::Shield},  {"Hair", L::Head},       {"Acces1", L::Sword},     {"Acces2", L::Shield},
      {"Acces3", L::Boots}};
  return KitLayersAs(Folder, Names, PlayerCloth);
}

TArtResource KitLayeredCharacter(const std::string& Name, const std::string& Folder, const std::string& LayerKeys,
                                 const std::string& Sections) {
  TArtResource R;
  R.Name = Name;
  R.TypeCode = "LC";
  R.Header = HumanoidHeader("", "[Layers]\r\nnaked=" + Folder + "\\body\r\nhead=" + Folder + "\\head\r\n" + LayerKeys + Sections);
  return R;
}

TArtResource KitDressedCharacter(const std::string& Name, std::span<const THumanoidLayer> Equipment, TColor Tint,
                                 const std::string& Sections) {
  TArtResource R;
  R.Name = Name;
  R.TypeCode = "CC";
  R.Header = HumanoidHeader("", Sections);
  R.Frames = KitFrames(DressedHumanoidPictures(Equipment, Tint));
  return R;
}
