/*
 * Holds the measuring helpers and the drawing frame that the font classes share. A style is read
 * once into a FontStyleLook, a drawer lays its glyphs out into a GlyphRun, and DrawFontRun then
 * has the drawer put them either straight into the canvas or into one shared mask that is filled
 * through with ink. The screen's pixel size, the mask and the chosen draw path live in globals, so
 * they carry over from one call to the next.
 */
#include "BuildingBlocks/Fonts/Font.h"

#include <algorithm>

#include "BuildingBlocks/Fonts/BitmapFont.h"
#include "BuildingBlocks/Fonts/BitmapGlyphData.h"
#include "BuildingBlocks/Fonts/CompositeFont.h"
#include "BuildingBlocks/Fonts/FillText.h"
#include "BuildingBlocks/Fonts/FontDescription.h"
#include "BuildingBlocks/Fonts/GlyphNumberTable.h"
#include "BuildingBlocks/Fonts/LargeBitmapFont.h"
#include "BuildingBlocks/Fonts/FontNumbers.h"
#include "BuildingBlocks/Graphics/Blitter.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "BuildingBlocks/Graphics/PixelMap.h"
#include "BuildingBlocks/Graphics/Pixels.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference gOldCanvas;
TAVEL_SYSTEM_GLOBAL constinit int16_t gOldCanvasPixelSize = 256;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iScaledTextPixelMap;
TAVEL_SYSTEM_GLOBAL constinit FontDrawPath gFontDrawPath = FontDrawPath::kChosen;
TAVEL_SYSTEM_GLOBAL constinit bool gLastFontDrawDirect = false;
TAVEL_SYSTEM_GLOBAL constinit uint32_t gGlyphRunBuffersTaken = 0;
TAVEL_SYSTEM_GLOBAL constinit uint32_t gGlyphRunBuffersHeld = 0;

int16_t GetScreenCanvasPixelSize() {
  const RAMReference screen = ScreenCanvas();
  // The canvas is asked only when the reference differs from the one last seen; otherwise the
  // remembered size is the answer. With no screen canvas the preset 256 is stored.
  if (screen != gOldCanvas) {
    gOldCanvas = screen;
    PixelDot size{256, 256};
    if (!screen.IsNil()) ObjectMethod(screen.Value(), kPixelSizeOperation, Arguments(&size));
    gOldCanvasPixelSize = size.h;
  }
  return gOldCanvasPixelSize;
}

bool UseSpaceIfMissing(uint16_t character) { return character == 9 || character == 10 || character == 0xA0; }

// Flags are tested in the low byte of the answer only. Spread and extra space pass through
// int16_t, so a word of 0xFFFF becomes -1 and tightens the text. Slant is cut to 0..255, and a nil
// colour keeps the default ink.
FontStyleLook ReadFontStyle(RAMReference style) {
  FontStyleLook look;
  if (style.IsNil()) return look;
  auto ask = [style](OperationNumber operation) { return uint32_t(ObjectMethod(style.Value(), operation)); };
  look.bold = (ask(kIsBoldOperation) & 0xFF) != 0;
  look.italic = (ask(kIsItalicOperation) & 0xFF) != 0;
  look.underlined = (ask(kIsUnderlinedOperation) & 0xFF) != 0;
  look.spread = int16_t(ask(kSpreadOperation));
  look.extraSpace = int16_t(ask(kExtraSpaceOperation));
  look.slant = int32_t(ask(kSlantOperation) & 0xFF);
  const RAMReference colour(ask(kColorOperation));
  if (!colour.IsNil()) look.ink = uint32_t(ObjectMethod(colour.Value(), kColorValueOperation));
  return look;
}

// True only when the font's own style bits lack bold, so a font that is already bold is not
// thickened a second time.
bool AlgorithmicBold(RAMReference font, const FontStyleLook& look) {
  return look.bold && (ReadFontDescription(font).styleBits & kFontBoldBit) == 0;
}

bool AlgorithmicItalic(RAMReference font, const FontStyleLook& look) {
  return look.italic && (ReadFontDescription(font).styleBits & kFontItalicBit) == 0;
}

// At a screen pixel size of 256, a 10-pixel glyph gives 2560 units, or 2816 when bold is made by
// the drawer.
int32_t MaximumGlyphWidthInUnits(RAMReference font, int32_t pixels, RAMReference style) {
  return (pixels + (AlgorithmicBold(font, ReadFontStyle(style)) ? 1 : 0)) * GetScreenCanvasPixelSize();
}

int32_t CharacterSpacing(uint16_t character, const FontStyleLook& look, int32_t pixelSize) {
  return (character == 0x20 ? look.extraSpace : look.spread) * pixelSize / 256;
}

// Multiplies by the counts before dividing, so the total can exceed the sum of CharacterSpacing
// over the same run. With spread 3 at pixel size 128, two letters give 2 * 3 * 128 / 256 = 3,
// while each letter alone gives 1.
int32_t RunSpacing(const uint16_t* characters, uint32_t count, const FontStyleLook& look, int32_t pixelSize) {
  const int32_t spaces = int32_t(std::count(characters, characters + count, uint16_t(0x20)));
  const int32_t others = int32_t(count) - spaces;
  return spaces * look.extraSpace * pixelSize / 256 + others * look.spread * pixelSize / 256;
}

uint16_t SparseGlyphLookup(Address entries, uint32_t entryCount, uint16_t character) {
  // The last entry whose unicode is at most the character.
  uint32_t low = 0, high = entryCount;
  // Ends with low as the number of entries starting at or below the character, so the entry wanted
  // is low - 1, and low 0 means the character precedes the whole map.
  while (low < high) {
    const uint32_t middle = (low + high) / 2;
    if (Board::Load16(entries + middle * 4) <= character) low = middle + 1;
    else high = middle;
  }
  if (low == 0) return 0;
  const Address entry = entries + (low - 1) * 4;
  const uint16_t code = Board::Load16(entry + 2);
  // With entries {0x20, 1} and {0x7F, 0}, character 0x41 gives 1 + 0x21 = 34, while 0x85 falls in
  // the second range and gives 0.
  return code == 0 ? 0 : uint16_t(code + (character - Board::Load16(entry)));
}

// ---- Work arrays ------------------------------------------------------------------------------

GlyphRun::GlyphRun(uint32_t count) {
  if (count <= kInlineCount) return;
  // Four bytes for each glyph: the code at offset 0 and the position at offset 2. Whether locked_
  // is nil decides which storage Set, Code and Position use. Neither storage is cleared here, so
  // an index must be Set before it is read.
  locked_ = NewLockedBufferWithoutReferences(count * 4);
  ++gGlyphRunBuffersTaken;
  ++gGlyphRunBuffersHeld;
}

GlyphRun::~GlyphRun() {
  if (locked_.IsNil()) return;
  DestroyLockedBuffer(locked_);
  --gGlyphRunBuffersHeld;
}

void GlyphRun::Set(uint32_t i, uint16_t code, int16_t position) {
  if (locked_.IsNil()) {
    codes_[i] = code;
    positions_[i] = position;
    return;
  }
  Board::Store16(locked_ + i * 4, code);
  Board::Store16(locked_ + i * 4 + 2, uint16_t(position));
}

uint16_t GlyphRun::Code(uint32_t i) const { return locked_.IsNil() ? codes_[i] : Board::Load16(locked_ + i * 4); }

int16_t GlyphRun::Position(uint32_t i) const {
  return locked_.IsNil() ? positions_[i] : int16_t(Board::Load16(locked_ + i * 4 + 2));
}

uint32_t GlyphRunBuffersTaken() { return gGlyphRunBuffersTaken; }
uint32_t GlyphRunBuffersHeld() { return gGlyphRunBuffersHeld; }

void SetFontDrawPath(FontDrawPath path) { gFontDrawPath = path; }
bool LastFontDrawWasDirect() { return gLastFontDrawDirect; }

// ---- Drawing ----------------------------------------------------------------------------------

namespace {

constexpr uint32_t kInvertColourBit = 0x40;
constexpr uint32_t kNotFillModeBits = 0x18;

// One map serves every masked run, so its contents last only until the next run that takes the
// mask path.
RAMReference MaskPixelMap() {
  if (iScaledTextPixelMap.IsNil()) iScaledTextPixelMap = Object_NewTransient(kPixelMapClass, kNoInitParameters);
  return iScaledTextPixelMap;
}

bool SameBox(const Box& a, const Box& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Boxes that do not overlap give a box whose right or bottom lies at or before its left or top,
// not a normalised empty one.
PixelBox Intersect(const PixelBox& a, const PixelBox& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

}  // namespace

void DrawFontRun(GlyphDrawer& drawer, int32_t ascent, int32_t descent, bool italic, const uint16_t* characters,
                 uint32_t count, Dot* origin, const FontStyleLook& look, uint32_t mode) {
  const RAMReference canvas = CurrentCanvas();
  if (canvas.IsNil() || origin == nullptr) return;
  const RAMReference clip = CurrentClip();
  uint32_t ink = look.ink;
  if ((mode & kInvertColourBit) != 0) {
    // Flips the low 24 bits and keeps the top byte: 0xFFFFFFFF becomes 0xFF000000, which no longer
    // meets the ink test for the direct path.
    ink ^= 0xFFFFFF;
    mode &= ~kInvertColourBit;
  }
  // Leaves before layout, so for these modes the origin does not move.
  if ((mode & kNotFillModeBits) != 0) return;

  PixelDot start;
  MapDotToRaster(canvas, origin, &start);
  PixelDot pixelSize{256, 256};
  ObjectMethod(canvas.Value(), kPixelSizeOperation, Arguments(&pixelSize));
  GlyphRun run(count);
  int32_t end = start.h;
  // Layout may stop short of count at the column limit, which is what lets end fit the int16_t
  // casts below. Only the glyphs it accepted are drawn.
  const uint32_t drawn = drawer.Layout(characters, count, start.h, pixelSize.h > 0 ? pixelSize.h : 256, run, &end);

  const PixelBox text{start.h, int16_t(start.v - ascent), int16_t(end), int16_t(start.v + descent)};
  // The origin advances before the clip test, so text that is wholly clipped away still moves the
  // pen for the next run.
  MapRasterToDot(canvas, {int16_t(end), start.v}, origin);
  Box unitText, visible;
  MapRasterToBox(canvas, &text, &unitText);
  const int32_t kind = BoundsClip(canvas, clip, &unitText, &visible);
  if (kind == 0 || text.left >= text.right || text.top >= text.bottom) return;

  const PixelMapRecord f = ReadPixelMapFields(canvas);
  const bool shallow = f.portPower <= 1 && (f.portDepth & 0xFF) <= 2;
  // Drawing straight into the canvas bypasses the fill operation that applies clip, ink and mode.
  // It is therefore chosen only for fully visible, upright text in the default ink and mode 0 on a
  // shallow canvas.
  bool direct = SameBox(visible, unitText) && kind != -1 && mode == 0 && shallow && ink == 0xFFFFFFFF && !italic;
  // A forced path replaces all those tests except the depth one; a forced direct path on a deeper
  // canvas still goes through the mask.
  if (gFontDrawPath != FontDrawPath::kChosen) direct = gFontDrawPath == FontDrawPath::kDirect && shallow;
  gLastFontDrawDirect = direct;
  if (direct) {
    drawer.Draw(run, drawn, start.v, 0, canvas, Intersect(text, f.portBounds));
  } else {
    const RAMReference mask = MaskPixelMap();
    const int16_t width = int16_t(text.right - text.left), height = int16_t(text.bottom - text.top);
    // The mask has one pixel per 256 units, so a run 20 pixels wide takes 5120 units whatever the
    // canvas's pixel size.
    const Box maskUnits{0, 0, width * 256, height * 256};
    const PixelDot resolution{256, 256};
    ObjectMethod(mask.Value(), kAllocPixelsOperation,
                 Arguments(&maskUnits, &resolution, 1, nilObject.Value(), kPixelsClass.Value()));
    // The drawer ORs its glyphs in, so the mask must be white first or earlier pixels would show
    // through.
    FillBox(mask, nilObject, &maskUnits, kWhiteColour, 0);
    // Layout gave canvas columns; moving them by -text.left puts the run's start at mask column 0.
    // Mask row 0 is the top of the text, so the baseline lies at row ascent.
    drawer.Draw(run, drawn, ascent, -text.left, mask, {0, 0, width, height});
    if (italic)
      ItalicFillMask(mask, &maskUnits, look.slant, &unitText, clip, ink);
    else
      ObjectMethod(canvas.Value(), kFillMaskOperation,
                   Arguments(clip.Value(), &unitText, mask.Value(), &maskUnits, ink, mode));
  }
  if (look.underlined) {
    // Half the descent below the baseline, rounded down: a descent of 5 puts the line at start.v +
    // 2.
    const int16_t row = int16_t(start.v + descent / 2);
    const PixelBox line{start.h, row, int16_t(end), int16_t(row + 1)};
    Box unitLine;
    MapRasterToBox(canvas, &line, &unitLine);
    ObjectMethod(canvas.Value(), kPaintBoxOperation, Arguments(clip.Value(), &unitLine));
  }
}

// Source and destination are stepped by their own vertical pixel sizes, so mask and canvas may
// differ in resolution. Slant is in destination units per strip, and since k starts at 1 even the
// bottom strip is shifted by one slant.
void ItalicFillMask(RAMReference mask, const Box* source, int32_t slant, const Box* destination, RAMReference clip,
                    uint32_t colour) {
  const RAMReference canvas = CurrentCanvas();
  if (canvas.IsNil() || mask.IsNil() || source == nullptr || destination == nullptr) return;
  PixelDot canvasSize{256, 256}, maskSize{256, 256};
  ObjectMethod(canvas.Value(), kPixelSizeOperation, Arguments(&canvasSize));
  ObjectMethod(mask.Value(), kPixelSizeOperation, Arguments(&maskSize));
  const int32_t pv = canvasSize.v > 0 ? canvasSize.v : 256, sv = maskSize.v > 0 ? maskSize.v : 256;
  // Rounds up so that a partial row still gets a strip: a height of 600 with pixel size 256 gives
  // 3.
  const int32_t strips = (destination->bottom - destination->top + pv - 1) / pv;
  for (int32_t k = 1; k <= strips; ++k) {
    const Box from{source->left, source->bottom - k * sv, source->right, source->bottom - (k - 1) * sv};
    const Box to{destination->left + k * slant, destination->bottom - k * pv, destination->right + k * slant,
                 destination->bottom - (k - 1) * pv};
    ObjectMethod(canvas.Value(), kFillMaskOperation,
                 Arguments(clip.Value(), &to, mask.Value(), &from, colour, 0));
  }
}

namespace {

using namespace graphics_routines;

// The three routines take consecutive code words from here. The name table repeats the same
// offsets, so the two tables must change together.
constexpr CodeWord kFirst = SystemCode(6905);

constexpr GraphicsRoutine kIntrinsics[] = {
    {kScreenCanvasPixelSizeIntrinsic.Value(), kFirst + 0,
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return uint16_t(GetScreenCanvasPixelSize()); }},
    {kUseSpaceIfMissingIntrinsic.Value(), kFirst + 1,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return UseSpaceIfMissing(uint16_t(s)); }},
    {kItalicFillMaskIntrinsic.Value(), kFirst + 2,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The mask arrives as the receiver word; source, slant, destination, clip and colour follow
       // in the argument words.
       ItalicFillMask(Ref(s), P<const Box>(a.words[0]), I(a.words[1]), P<const Box>(a.words[2]), Ref(a.words[3]),
                      W(a.words[4]));
       return 0;
     }},
};

// The routines by the names the linked system image calls them.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"BitmapFont_ScreenCanvasPixelSize", kFirst + 0},
    {"BitmapFont_UseSpaceIfMissing", kFirst + 1},
    {"BitmapFont_ItalicFillMask", kFirst + 2},
};

}  // namespace

void InstallFontRoutines() {
  RegisterGraphicsRoutines(kIntrinsics);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}

void InstallFontClassRoutines() {
  InstallFontDescriptionRoutines();
  InstallFontRoutines();
  InstallBitmapFontRoutines();
  InstallCompositeFontRoutines();
  InstallLargeBitmapFontRoutines();
  InstallGlyphNumberTableRoutines();
  InstallBitmapGlyphDataRoutines();
  InstallFillTextRoutines();
}

void EnterFontIntrinsics(IntrinsicTable table) { EnterGraphicsIntrinsics(table, kIntrinsics); }
