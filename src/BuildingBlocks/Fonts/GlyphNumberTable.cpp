/*
 * Finds the glyph number of a character in a large font by searching the table object's extra
 * part, and registers that search as the class's method.
 */
#include "BuildingBlocks/Fonts/GlyphNumberTable.h"

#include "BuildingBlocks/Fonts/Font.h"
#include "BuildingBlocks/Fonts/FontNumbers.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

uint16_t GlyphNumberTable_GlyphNumber(RAMReference self, uint16_t character) {
  // An entry takes 4 bytes, so the division gives the entry count: 40 bytes hold 10 entries, and
  // an empty extra part holds none.
  return SparseGlyphLookup(Object_PeekExtra(self), Object_ExtraSize(self) / 4, character);
}

namespace {

using namespace graphics_routines;

constexpr GraphicsRoutine kOperations[] = {
    {kGlyphNumberOperation.Value(), SystemCode(6938),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Only the low 16 bits of the argument are the character: 0x10041 is looked up as 0x0041.
       return GlyphNumberTable_GlyphNumber(Ref(s), uint16_t(W(a.words[0])));
     }},
};

constexpr auto kMethods = MethodsOf(kOperations);

// The routines by the names the linked system image calls them.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"GlyphNumberTable_GlyphNumber", SystemCode(6938)},
};

}  // namespace

std::span<const SystemMethod> GlyphNumberTableOperations() { return kMethods; }

void InstallGlyphNumberTableRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
