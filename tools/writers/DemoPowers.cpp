// The demo's powers, drawn and generated: each icon is a coloured disc with the power's short name,
// dim while off and bright with a gold rim while on; the sounds are short sweeps.
#include "tools/writers/DemoPowers.h"

#include <memory>
#include <stdexcept>

#include "platform/Graphics.h"
#include "platform/Files.h"
#include "tools/writers/BmpWriter.h"
#include "tools/writers/WavWriter.h"

namespace {

// Side of a square icon in pixels. The sheet, the handles and the mask are all sized from it.
constexpr int32_t Cell = 48;
// Cells in one row of the sheet, which makes the sheet 48 * 50 = 2400 pixels wide and two rows, 96
// pixels, high.
constexpr int32_t SheetCells = 50;
constexpr int32_t SoundRate = 22050;

// The result ends in a slash, so callers can append a file name directly. An empty GameDir gets no
// slash in front, which keeps the path relative ("sfx/") and not at the root.
std::string Folder(const std::string& GameDir, const std::string& Sub) {
  std::string Dir = GameDir;
  if (!Dir.empty() && Dir.back() != '/' && Dir.back() != '\\') Dir += '/';
  return Dir + Sub + "/";
}

// Every icon cell the powers use, with the short name it shows.
struct TIconFace {
  // Cell of the dim icon. It has to be even, because the lit icon takes the cell after it.
  int32_t Index;
  const char* Label;
};
// Two entries with the same index would paint over each other, and an odd index would overwrite
// half of a neighbouring pair. The last pair the sheet has room for is 98 and 99.
const TIconFace IconFaces[] = {
    {0, "STR"},  {2, "SPD"},  {4, "ESP"},  {6, "WSL"},  {8, "ISH"},  {10, "QKE"}, {12, "XRY"},
    {14, "INV"}, {16, "SLO"}, {18, "STP"}, {20, "BUL"}, {22, "DNG"}, {24, "AWR"}, {26, "CNF"},
    {28, "FIR"}, {30, "WHL"}, {32, "WBL"}, {34, "TEL"}, {36, "STS"}, {38, "BOM"}, {40, "SMK"},
    {42, "SHK"}, {44, "SHP"}, {46, "REP"}, {48, "BLT"}, {50, "KNB"}, {52, "MND"}, {54, "MUL"},
    {56, "PSB"}, {58, "PSH"}, {60, "FFD"}, {62, "FRN"}, {64, "ESK"}, {66, "GAS"}, {68, "FHD"},
    {70, "IFR"}, {72, "FLM"}, {74, "EDR"}, {76, "FSH"}, {78, "FRZ"}, {80, "TKN"}, {82, "DCY"},
    {84, "ISL"}, {86, "CPY"}, {88, "MIM"}, {90, "SON"}, {92, "ENT"}, {94, "IMM"}, {96, "FLB"},
};

struct TDescription {
  const char* Name;
  const char* Text;
};
// Each entry becomes one "name=text" line of powers.dat, in this order, so a line break inside a
// text would split the entry.
const TDescription Descriptions[] = {
    {"superspeed", "Run faster than any eye can follow."},
    {"superesp", "Read the thoughts of those you point at."},
    {"superstrength1", "Hit harder and lift heavy things."},
    {"superstrength2", "Hit far harder and lift the heaviest things."},
    {"superxrayvision", "See through walls around the pointer."},
    {"superteleport", "Jump to any open spot you can see."},
    {"superteleport2", "Vanish in a flash of light."},
    {"supertelekinesis", "Move doors, chests and people with your mind."},
    {"superinvis", "Fade from sight until you strike."},
    {"supersense", "Sense everyone nearby, even behind walls."},
    {"superinfravision", "See the heat of living bodies."},
    {"superearthquake", "Shake the ground and throw your enemies down."},
    {"superfireball", "Hurl balls of fire."},
    {"superfreezeray", "Freeze an enemy where it stands."},
    {"superforcehand", "Strike from afar with an unseen fist."},
    {"superknockback", "Every blow throws the enemy back."},
    {"superimmobilize", "Lock an enemy in a block of ice."},
    {"superentanglement", "Bind an enemy in grasping roots."},
    {"superentanglement2", "Bind an enemy in a grasping hand."},
    {"superpsychichold", "Hold an enemy still with your mind."},
    {"superstasisfield", "Stop an enemy in a field of stillness."},
    {"supertimestop", "Stop time for everyone but you."},
    {"supertimeslow", "Slow time for everyone but you."},
    {"supericeslide", "Slide along on a trail of ice."},
    {"supermultiply", "Split into copies that fight beside you."},
    {"supermultiply2", "Split into copies."},
    {"supermimic", "Take on the look of another."},
    {"superflamethrower", "Pour a stream of fire."},
    {"superfireshield", "A shield of fire against cold and blows."},
    {"supericeshield", "A shield of ice against fire and blows."},
    {"superforcefield", "A field of force against blows."},
    {"superwindslide", "Ride the wind at great speed."},
    {"superwhirlwind", "Spin an enemy in a whirlwind."},
    {"superfrenzy", "Fight in a wild frenzy."},
    {"supercopypowers", "Copy the power an enemy is using."},
    {"superelectricshock", "Shock an enemy with a jolt of power."},
    {"superwindblast", "Blow an enemy off its feet."},
    {"superknockoutgas", "Put an enemy to sleep."},
    {"superpsychicblast", "Blast an enemy's mind and drain its power."},
    {"supersmokescreen", "Hide in a cloud of smoke."},
    {"superillusiondecoy", "Leave a decoy for your enemies to chase."},
    {"superenergydrain", "Drain an enemy's power."},
    {"superconfusion", "Confuse an enemy so it wanders off."},
    {"supermindcontrol", "Make an enemy fight for you."},
    {"supershockfield", "A charged field that shocks attackers."},
    {"superbulletshield", "A shield that stops bullets."},
    {"superdangersense", "Feel how near the danger is."},
    {"superrepulse", "Push an enemy far away."},
    {"supersonicstun", "Stun an enemy with a wave of sound."},
    {"superelectricbolt", "Strike with a bolt of lightning."},
    {"superflamingbody", "Burst into living flame."},
    {"superflamingbodywyld", "Burst into wild flame."},
    {"supersonicboom", "Knock down everyone around you with a boom."},
    {"supershapeshift1", "Take the shape of a beast."},
    {"supershapeshift2", "Take the shape of a great beast."},
    {"supershapeshift3", "Take the shape of a shadow."},
};

// The order matters: WriteDemoPowers derives each sound's seed and pitch from its place in this
// list, so a name put in the middle changes the sound of every one after it.
const char* const PowerSounds[] = {
    "genericactivate.wav", "superspeed.wav", "superstrength.wav", "superesp.wav", "superawareness.wav",
    "superinfravision.wav", "superdangersense.wav", "superteleport.wav", "supericeslide.wav", "superwindslide.wav",
    "superinvis.wav", "superimmobilize.wav", "superimmobilizecast.wav", "superentanglement.wav",
    "superentanglementcast.wav", "superpsychichold.wav", "superpsychicholdcast.wav", "superstasisfield.wav",
    "superstasisfieldcast.wav", "superfireshield.wav", "supericeshield.wav", "superforcefield.wav",
    "supershockfield.wav", "superbulletshield.wav", "supermultiply.wav", "superforcehand.wav",
    "superforcehandcast.wav", "superelectricshock.wav", "superwindblast.wav", "superwindblastcast.wav",
    "superknockoutgas.wav", "superpsychicblast.wav", "superenergydrain.wav", "superrepulse.wav",
    "superwhirlwindcast.wav", "superconfusion.wav", "supermindcontrol.wav", "supercopypower.wav",
    "superearthquake.wav", "supersonicboom.wav", "supertimestop.wav",
};

// Turns a writer's false result into an exception that names the path, so that a failed write ends
// the run.
void Check(bool Written, const std::string& Path) {
  if (!Written) throw std::runtime_error("cannot write " + Path);
}

// Leaves the canvas with a solid brush of this colour. DrawIcon counts on the solid style for its
// disc, and the next Fill undoes the clear brush that drawing a label leaves behind.
void Fill(TCanvas& Canvas, const TRect& R, TColor Color) {
  Canvas.Brush.Color = Color;
  Canvas.Brush.Style = TBrushStyle::bsSolid;
  Canvas.FillRect(R);
}

// A hue for each cell, spread round the colour wheel.
TColor HueOf(int32_t Index) {
  // Index / 2 numbers the icon pairs, and each pair moves 37 degrees on from the one before: index
  // 10 is pair 5, at 185 degrees. As 37 and 360 share no factor, no angle comes twice within 360
  // pairs.
  const int32_t Step = (Index / 2 * 37) % 360;
  const auto Channel = [&](int32_t Offset) {
    const int32_t D = (Step + Offset) % 360;
    // Over the circle a channel falls from 255 to 17, rests at 15 for a third of the way, then
    // climbs to 253. Step 0 gives 255, 15, 15, a red; step 185 gives 15, 145, 125. The slopes
    // already stay within 15 to 255, so the clamp below matters only if they are changed.
    const int32_t V = D < 120 ? 255 - D * 2 : D < 240 ? 15 : 15 + (D - 240) * 2;
    return uint8_t(V < 15 ? 15 : V > 255 ? 255 : V);
  };
  return RGB(Channel(0), Channel(120), Channel(240));
}

// Whole-number division keeps the hue roughly and takes a third of the brightness: 255 becomes 85
// and 15 becomes 5.
TColor Dimmed(TColor C) { return RGB(GetRValue(C) / 3, GetGValue(C) / 3, GetBValue(C) / 3); }

// Paints from back to front, each layer covering part of the last: the rim as a full cell, a dark
// square, the disc, then the label. The order cannot be changed without hiding something.
void DrawIcon(TCanvas& Canvas, int32_t X, int32_t Y, const TIconFace& Face, bool Lit) {
  const TColor Hue = HueOf(Face.Index);
  Fill(Canvas, Rect(X, Y, X + Cell, Y + Cell), Lit ? RGB(255, 210, 60) : RGB(70, 70, 78));
  // Set in by 2 pixels on each side, so what stays visible of the first fill is a rim 2 pixels
  // wide.
  Fill(Canvas, Rect(X + 2, Y + 2, X + Cell - 2, Y + Cell - 2), RGB(16, 16, 24));
  Canvas.Pen.Color = Lit ? RGB(255, 255, 255) : RGB(110, 110, 120);
  Canvas.Brush.Color = Lit ? Hue : Dimmed(Hue);
  Canvas.Ellipse(Rect(X + 4, Y + 4, X + Cell - 4, Y + Cell - 4));
  Canvas.Font.Name = "Arial";
  Canvas.Font.Size = 10;
  Canvas.Font.Bold = true;
  Canvas.Font.Color = Lit ? RGB(255, 255, 255) : RGB(190, 190, 190);
  // A clear brush keeps the text from painting a box of background over the disc.
  Canvas.Brush.Style = TBrushStyle::bsClear;
  // Measured only after the font is set, since the size depends on the canvas's current font.
  const TSize Size = Canvas.TextExtent(Face.Label);
  // Centred in the cell, then lifted by 4 pixels.
  Canvas.TextOut(X + (Cell - Size.cx) / 2, Y + (Cell - Size.cy) / 2 - 4, Face.Label);
}

std::unique_ptr<TBitmap> IconSheet() {
  auto Sheet = std::make_unique<TBitmap>(Cell * SheetCells, Cell * 2);
  // Cells without an icon keep this fuchsia, as do the ones left over at the end of the second
  // row.
  Fill(*Sheet->Canvas(), Rect(0, 0, Sheet->Width(), Sheet->Height()), clFuchsia);
  for (const TIconFace& Face : IconFaces) {
    // Index n sits at (48n, 0) up to 48, past it in the second row; n + 1 is the lit icon.
    const int32_t X = Face.Index <= 48 ? Cell * Face.Index : Cell * (Face.Index - SheetCells);
    const int32_t Y = Face.Index <= 48 ? 0 : Cell;
    DrawIcon(*Sheet->Canvas(), X, Y, Face, false);
    DrawIcon(*Sheet->Canvas(), X + Cell, Y, Face, true);
  }
  return Sheet;
}

// Grip ridges across the handle.
std::unique_ptr<TBitmap> HandlePicture(int32_t Width, int32_t Height) {
  auto Handle = std::make_unique<TBitmap>(Width, Height);
  TCanvas& Canvas = *Handle->Canvas();
  Fill(Canvas, Rect(0, 0, Width, Height), RGB(96, 96, 110));
  // The ridges are spaced along the longer side and run across the shorter one; a square picture
  // would get level ridges.
  const bool Across = Width > Height;
  for (int32_t I = 4; I < (Across ? Width : Height) - 3; I += 4)
    Fill(Canvas, Across ? Rect(I, 2, I + 2, Height - 2) : Rect(2, I, Width - 2, I + 2), RGB(200, 200, 215));
  return Handle;
}

// Every other pixel dark: a disabled power's icon shows greyed through it.
std::unique_ptr<TBitmap> MaskPicture() {
  auto Mask = std::make_unique<TBitmap>(Cell, Cell);
  // Adding X and Y shifts the pattern by one pixel on each row, which gives a checkerboard and not
  // stripes. Pixel (0, 0) is dark and (1, 0) is fuchsia.
  for (int32_t Y = 0; Y < Cell; ++Y)
    for (int32_t X = 0; X < Cell; ++X) Mask->Canvas()->SetPixels(X, Y, (X + Y) % 2 ? clFuchsia : RGB(30, 30, 30));
  return Mask;
}

// The labels of the keys 1 to 9 and 0, 12 x 12 each.
std::unique_ptr<TBitmap> KeyLabels() {
  // In keyboard order, with 0 after 9, so the label for 0 is the last one, at pixel 108.
  const char* const Keys[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
  auto Labels = std::make_unique<TBitmap>(12 * 10, 12);
  TCanvas& Canvas = *Labels->Canvas();
  for (int32_t I = 0; I < 10; ++I) {
    Fill(Canvas, Rect(12 * I, 0, 12 * I + 12, 12), RGB(0, 0, 0));
    Canvas.Font.Name = "Arial";
    Canvas.Font.Size = 7;
    Canvas.Font.Bold = true;
    Canvas.Font.Color = RGB(255, 255, 255);
    // Without smoothing each pixel is plain black or white, which keeps such small digits crisp.
    Canvas.Font.Quality = TFontQuality::fqNonAntialiased;
    Canvas.Brush.Style = TBrushStyle::bsClear;
    const TSize Size = Canvas.TextExtent(Keys[I]);
    Canvas.TextOut(12 * I + (12 - Size.cx) / 2, (12 - Size.cy) / 2, Keys[I]);
  }
  return Labels;
}

}  // namespace

void WritePowerBarPictures(const std::string& Dir) {
  // The folder has to exist before the first picture is written into it.
  ForceDirectories(Dir);
  WriteBmpFile(Dir + "/SuperPowerIcons.bmp", *IconSheet());
  // The horizontal bar gets an upright handle, 10 wide and 48 high, and the vertical bar a flat
  // one, 48 wide and 10 high, so each is as long as an icon's side.
  WriteBmpFile(Dir + "/HorzBar.bmp", *HandlePicture(10, Cell));
  WriteBmpFile(Dir + "/VertBar.bmp", *HandlePicture(Cell, 10));
  WriteBmpFile(Dir + "/mask.bmp", *MaskPicture());
  WriteBmpFile(Dir + "/SuperPowerNos.bmp", *KeyLabels());
}

std::string DemoPowerDescriptions() {
  std::string Text = "[powers]\r\n";
  for (const TDescription& D : Descriptions) Text += std::string(D.Name) + "=" + D.Text + "\r\n";
  return Text;
}

std::vector<std::string> DemoPowerSoundNames() { return {std::begin(PowerSounds), std::end(PowerSounds)}; }

void WriteDemoPowers(const std::string& GameDir) {
  const std::string Interface = Folder(GameDir, "interface");
  // Comes before powers.dat because it creates the interface folder that file goes into.
  WritePowerBarPictures(Interface);
  const std::string Dat = Interface + "powers.dat";
  Check(WriteFileAtomic(Dat, DemoPowerDescriptions()), Dat);
  const std::string Sfx = Folder(GameDir, "sfx");
  // Seed and pitch start from fixed values and move by fixed steps, so each run asks for the same
  // sounds.
  uint32_t Seed = 101;
  double From = 300;
  for (const char* Name : PowerSounds) {
    Check(WriteWav(Sfx + Name, ToneSweep(From, From * 2.5, 0.35, SoundRate, Seed, 0.45)), Sfx + Name);
    Seed += 7;
    // The start climbs 300, 337, 374 and so on up to 929, then returns to 300, so the 19th sound
    // starts at the pitch of the first. The seed goes on rising and still tells the two apart.
    // Each sweep ends at 2.5 times its start, so the first runs from 300 to 750.
    From = From >= 900 ? 300 : From + 37;
  }
}
