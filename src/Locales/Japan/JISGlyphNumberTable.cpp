/*
 * Turns a Unicode character into a 7-bit JIS key and leaves the search for its glyph to the
 * superclass's method. The operation list and the installed routines name the same code word,
 * which ties the system method to the function here.
 */
#include "Locales/Japan/JISGlyphNumberTable.h"

#include "BuildingBlocks/Fonts/FontNumbers.h"
#include "Locales/Japan/JISTranscoder.h"
#include "Locales/Japan/JapaneseNumbers.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

uint16_t JISGlyphNumberTable_GlyphNumber(RAMReference self, char16_t character) {
  uint16_t code = 0;
  uint32_t count = 1;
  ConvertToComplete2ByteEUC(&character, &code, &count);
  // A count set to 0 means the character has no code, and it gets glyph 0 without a search.
  if (count == 0) return 0;
  // Clearing both high bits turns the internal code 0xB0A1 into the key 0x3021.
  return uint16_t(InheritedObjectMethod(kJISGlyphNumberTableClass, self.Value(), kGlyphNumberOperation,
                                        Arguments(uint32_t(code & 0x7F7F))));
}

namespace {

using native_routine_table::A;
using native_routine_table::Ref;
using native_routine_table::W;

constexpr CodeWord Code(uint32_t slot) { return JapaneseCode(kJISBitmapGlyphDataModule, 20 + slot); }

const native_routine_table::Routine kRoutines[] = {
    {Code(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return JISGlyphNumberTable_GlyphNumber(Ref(s), char16_t(W(a.words[0])));
     }},
};
const native_routine_table::RoutineName kRoutineNames[] = {{"JISGlyphNumberTable_GlyphNumber", Code(0)}};
const SystemMethod kOperations[] = {{kGlyphNumberOperation.Value(), kNativeMethodKind, Code(0)}};

}  // namespace

std::span<const SystemMethod> JISGlyphNumberTableOperations() { return kOperations; }

void InstallJISGlyphNumberTableRoutines() {
  native_routine_table::RegisterSystemRoutines(kRoutines);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
