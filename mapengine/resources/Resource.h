// Art resource files (".pox") and the resource base.
//
// A ".pox" file holds a two-letter type code, an ini-style header text and the frames as one
// run-length sprite stream:
//   0  "POXA"            magic
//   4  2 letters         type code (ST CC LC DS TT PR SC LL II SP)
//   6  2 bytes           not interpreted (CR LF)
//   8  uint32 N          length of the header text; absent for "LC", whose header runs to the end
//   12 N bytes           header text (ini lines)
//   12+N "BB"            image marker
//   14+N                 the run-length sprite stream; bytes after it are ignored
//
// The loader finds the bytes as a file, then under the art folder, then in the archive the name's
// first letters choose, and makes the class of the type code. TResource reads the header keys, the
// actions and their animation scripts, and draws a figure: blob shadow, sun and light silhouettes,
// light tint, blending, the highlight outline and two vision looks. Everything a file gives is
// bounded: a truncated or hostile file gives a logged error and no resource.
//
// Names are looked up relative to the game folder (not the working folder) and the art folder; a
// name that would leave its folder is found nowhere.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/FunctionRef.h"
#include "base/RLESprite.h"
#include "mapengine/figures/AniFigure.h"
#include "mapengine/resources/StringIniFile.h"
#include "platform/Types.h"

class TDDSurface;
struct TFigureLook;

constexpr int32_t MaxResourceLights = 8;
constexpr int32_t ThrowPointCount = 12;
// Frame sizes a header may give; anything larger is refused (a plane of that size is made).
constexpr int32_t MaxResourceImageSize = 4096;
constexpr TColor ResourceKeyColor = clFuchsia;

struct TResourceLight {
  int32_t X = 0, Y = 0, Z = 0;
  double Intensity = 0;
  int32_t Radius = 0;
};

class TResource : public TAniResource {
 public:
  TResource();
  ~TResource() override;

  std::unique_ptr<TBitPlane> Plane;  // scratch plane of ImageWidth x ImageHeight, keyed
  TResourceLight Lights[MaxResourceLights];
  int32_t LightCount = 0;
  bool InUse = false;
  bool Loaded = false;
  int32_t ImageWidth = 0, ImageHeight = 0;
  int32_t FrameMultiplier = 0;
  uint8_t BlendMode = 0;  // 0 plain, 1 alpha, 9 add, 10 subtract
  TColor KeyColor = 0;
  int32_t CollisionRadius = 0, CollisionOffset = 0, CollisionHeight = 0;
  int32_t Speed = 0, RunSpeed = 0;
  int32_t FramesPerFacing = 0;
  int32_t EditorImage = 0;
  bool DeathMovement = false;
  int32_t BlendAmount = 0;
  bool UseLighting = false, VerticalLighting = false, Highlightable = false, Shadow = false,
       DynamicShadow = false;
  TColor ShadowColor = 0;
  std::unique_ptr<TRLESprite> Image;  // the frames; nullptr until loaded
  bool OnDemand = false;
  int32_t Facings = 0;
  bool Throwable = false;
  int32_t StrRequired = 0;
  TPoint ThrowPoints[ThrowPointCount];  // NW NN NE EE SE SS SW WW NNW NNE SSE SSW
  std::string FileName;                 // the name the resource was opened with

  void Draw(TAniFigure* Figure) override;
  void AddLight(TAniFigure* Figure, int32_t Index, int32_t X, int32_t Y, int32_t Z, double Intensity,
                int32_t Radius) override;
  void FreeResources() override;
  TResource* AsResource() override { return this; }
  virtual void SetReload(bool Value);
  virtual void LoadData(TStringIniFile& Ini);
  virtual void RenderFrame(TAniFigure* Figure, const TBitPlaneDesc& Dest);
  virtual int32_t MemSize();

  // Frees the bit plane when one was built (the map it served is being left); the next drawing
  // of the resource builds it again.
  void FreeBitPlane();
  void RebuildFreedPlane();

  int32_t GetFrameCount() const;
  void LoadImage();  // the image of an on-demand resource; nothing when there is one
  void LoadScript(const std::string& Text, const std::string& Name, int32_t Multiplier);
  void LoadAction(TStringIniFile& Ini, const std::string& Action);
  // LoadAction for every name of the [Header] "Actions" list (a comma text).
  void ReadActions(TStringIniFile& Ini);
  // Reads the image marker and the run-length stream from Stream into Image; false when the marker
  // is missing; a damaged stream raises EReadError.
  bool ReadImage(TStream& Stream);

  // Locks the back buffer, describes it so that drawing at (0, 0) lands at P, runs Body with that
  // plane and unlocks again (also when Body fails; Body's failure is passed on). False when there
  // is no back buffer or it cannot be locked.
  static bool DrawOnBackBuffer(TPoint P, TFunctionRef<void(const TBitPlaneDesc& Dest)> Body);
  // The figure's draw position P on the screen.
  static TPoint DrawPosition(const TAniFigure* Figure);

 protected:
  // The blob shadow under the figure's foot point F (screen coordinates), as the rules say.
  void DrawBlobShadow(TPoint F);
  // Pixels in the form of Plane (its pixel mode and key) that stand for the plane placed at (X, Y)
  // of it: the whole plane, a part of it that holds every pixel drawn, or pixels kept elsewhere.
  struct TPlanePart {
    TBitPlaneDesc Desc;
    int32_t X = 0, Y = 0;
    bool Empty() const { return Desc.Width <= 0 || Desc.Height <= 0; }
  };
  TPlanePart WholePlane() const { return TPlanePart{Plane->Desc, 0, 0}; }
  // The sun and light silhouettes of the figure; Silhouette gives image Index in ShadowColor as a
  // part of Plane (drawn there, or kept) (the layered characters compose theirs from several
  // layers). The part stays valid until Silhouette is asked again.
  using TSilhouette = TFunctionRef<TPlanePart(int32_t Index)>;
  // Casts the sun's shadow of image Index itself (weighed A and B, in Direction degrees at Length
  // per cent); false when it is to be cast from the silhouette.
  using TSunShadow = TFunctionRef<bool(int32_t Index, int32_t A, int32_t B, int32_t Direction, int32_t Length)>;
  void DrawShadows(TAniFigure* Figure, const TBitPlaneDesc& Dest, TSilhouette Silhouette, TSunShadow Sun = nullptr);
  // The source and destination amounts of the figure's own blending.
  static void BlendAmounts(TAniFigure* Figure, int32_t& Source, int32_t& Destination);
  static void BlendAmounts(const TFigureLook& Look, int32_t& Source, int32_t& Destination);
  // The plane (or the part of it that holds what was drawn) drawn onto Dest with its outline in
  // Color, and blended when Destination is not 0.
  void DrawPlaneOutlined(const TPlanePart& Part, const TBitPlaneDesc& Dest, TColor Color, int32_t Source,
                         int32_t Destination);
  // Makes Plane (ImageWidth x ImageHeight, keyed with KeyColor); no plane for a zero size.
  void MakePlane();

 private:
  bool PlaneFreed = false;
  void ReadHeaderKeys(TStringIniFile& Ini);
  void DrawLightShadows(TAniFigure* Figure, const TBitPlaneDesc& Dest, const TSilhouette& Silhouette);
  void DrawSilhouette(TAniFigure* Figure, const TBitPlaneDesc& Dest, const TSilhouette& Silhouette,
                      int32_t Index, int32_t A, int32_t B, int32_t Direction, int32_t Length);
};

// ---- the loader ----

// A maker of the class of one type code. FileName is the name the resource is opened with (the
// layer class keeps it); TypeCode tells a maker of several codes which one it makes.
using TResourceMaker = TResource* (*)(const std::string& TypeCode, const std::string& FileName);
// Registers the maker of a type code (replacing an earlier one; nullptr removes it). The static
// and base classes are known from the start; the character and layer classes ("CC", "LC", "LL")
// are registered by their unit at start-up, before the first art is read: until then those codes
// give no resource.
void RegisterResourceClass(const std::string& TypeCode, TResourceMaker Maker);
// The maker registered for a type code; nullptr when none.
TResourceMaker ResourceClassMaker(const std::string& TypeCode);
// A new resource of the type code's class; nullptr for a code without a maker.
std::unique_ptr<TResource> CreateResourceOfType(const std::string& TypeCode, const std::string& FileName);

// Reads one ".pox". nullptr when the file is found nowhere (logged), has the wrong magic, an
// unknown type code or no image marker (not logged). A damaged file (cut short, a length or count
// past its end, a frame size out of range, a broken run-length stream) is logged under
// "Resource.LoadResource" and the error is raised on to the caller, whose guard decides what a
// missing resource means there. The caller owns the result.
std::unique_ptr<TResource> LoadResource(const std::string& FileName, bool OnDemand);
// LoadResource, then the resource's FileName := FileName.
std::unique_ptr<TResource> OpenResourceEx(const std::string& FileName, bool OnDemand);
std::unique_ptr<TResource> OpenResource(const std::string& FileName);
// LoadResource (FileName, false) without recording the name (the map file reader).
std::unique_ptr<TResource> ReadResource(const std::string& FileName);
// The bytes of a ".pox" by the lookup order (file, art folder, archive by prefix); false when no
// source has them. Name is used as given.
bool FindResourceBytes(const std::string& Name, TMemoryStream& Bytes);
// The name the loader reads: the extension forced to ".pox", everything lower-cased.
std::string ResourceFileName(const std::string& FileName);

// ---- text helpers of the loader ----

// Field Index (0-based) of S split at Sep; "" past the last field.
std::string GetToken(const std::string& S, int32_t Index, char Sep);
// X, Y := fields 0 and 1 of Text at ","; a field that is not an integer gives 0.
void ParsePoint(const std::string& Text, int32_t& X, int32_t& Y);
// The fields of Text at ",", up to the first empty one, as 16-bit values; a field that is not a
// number raises EConvertError.
void ParseWordList(const std::string& Text, std::vector<uint16_t>& List);
// Decimal text with "." as the separator; text that is not a number is logged as an error
// ("UnFormatFP " + the error) and gives 0.
double UnFormatFP(const std::string& Text);

// ---- light shadows ----

// The bearing of a light from a figure in whole degrees, 0 to 360: the angle of (Dy, Dx) with
// Dx = figure X - light X and Dy = light Y - figure Y, rounded with halves to even (0: the light
// is straight below the figure on the screen, 90: the figure is to its right).
int32_t ShadowBearing(double Dx, double Dy);
// The facing script (0 to 7 within an action's block of eight) whose silhouette a light casts.
int32_t ShadowSector(int32_t Bearing);

// ---- engine-wide state the drawing reads (set by the program) ----

// Art resources by name; the list owns them. Created and freed by the program.
extern TStringList* Figures;
extern int32_t ShadowMode;      // 0, 1, 2: sun directions; 3: no sun shadow
extern bool PlotShadows;        // shadows are switched on
extern TDDSurface* ShadowBlob;  // the 74 x 40 blob shadow, black keyed; owned by the program
// One-frame sprites of the glow (111 x 60) and the ice trail (106 x 78), black transparent, that
// glowing projectiles and ice trails draw; owned by the program.
extern TRLESprite* GlowSprite;
extern TRLESprite* IceTrailSprite;
