/*
 * Draws a row of glyph images from a large bitmap font's data into a pixel map. The one drawing
 * routine bounds the offset table by the real data size, opens the map's pixels, blits glyph by
 * glyph and closes them again; the tables below make it callable as an operation.
 */
#include "BuildingBlocks/Fonts/BitmapGlyphData.h"

#include <algorithm>

#include "BuildingBlocks/Fonts/FontNumbers.h"
#include "BuildingBlocks/Fonts/GlyphBlit.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "BuildingBlocks/Graphics/PixelMap.h"
#include "BuildingBlocks/Graphics/Pixels.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

void BitmapGlyphData_DrawGlyphs(RAMReference self, const uint16_t* glyphNumbers, uint32_t count, int32_t baseline,
                                const int16_t* positions, RAMReference map) {
  const Address data = Object_PeekExtra(self);
  const uint32_t size = Object_ExtraSize(self);
  // The entry count is a 4-byte word, so shorter data cannot even be asked for it.
  if (size < 4 || count == 0) return;
  // Trusts the stored count no further than the words that fit. With 40 bytes of data and a stored
  // count of 100, entries is 10 and numbers 1 to 9 are usable.
  const uint32_t entries = std::min(Board::Load32(data), size / 4);
  const PixelMapRecord f = ReadPixelMapFields(map);
  // Leaves before the pixels are opened, so the begin and end calls below stay paired.
  if (f.portPixels.IsNil() || f.portBounds.left >= f.portBounds.right) return;
  const PixelHandle handle = ModifyPixelsOf(f.portPixels, &f.portBounds);
  const GlyphTarget target{BeginModifyPixels(handle.buffer, handle.offset), f.portRow, f.portPower, f.portBounds};
  for (uint32_t i = 0; i < count; ++i) {
    const uint16_t number = glyphNumbers[i];
    // Entry 0 holds the count; read as an offset it would point at an unrelated place.
    if (number == 0 || number >= entries) continue;
    const uint32_t offset = Board::Load32(data + 4u * number);
    // The result is not used: a record that does not fit is passed over and the next glyph is
    // still drawn.
    if (offset != 0) BlitGlyphRecord(target, data, size, offset, positions[i], baseline);
  }
  EndModifyPixels(handle.buffer);
}

namespace {

using namespace graphics_routines;

constexpr GraphicsRoutine kOperations[] = {
    {kDrawGlyphsOperation.Value(), SystemCode(6939),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       BitmapGlyphData_DrawGlyphs(Ref(s), HostPointer<const uint16_t*>(a.words[0]), W(a.words[1]), I(a.words[2]),
                                  HostPointer<const int16_t*>(a.words[3]), Ref(a.words[4]));
       return 0;
     }},
};

constexpr auto kMethods = MethodsOf(kOperations);

// The routines by the names the linked system image calls them.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"BitmapGlyphData_DrawGlyphs", SystemCode(6939)},
};

}  // namespace

std::span<const SystemMethod> BitmapGlyphDataOperations() { return kMethods; }

void InstallBitmapGlyphDataRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
