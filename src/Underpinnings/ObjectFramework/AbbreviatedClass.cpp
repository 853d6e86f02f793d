/*
 * Builds the stored form of a class's fixed format and enters such objects in the global list
 * indexed by class number. Creation runs in two steps that must agree:
 * AbbreviatedClass_InitialExtraSize names the bytes needed, then AbbreviatedClass_Init packs the
 * format into them. AddAbbreviatedClassesToAbbreviatedClassList walks a run of locators, grows the
 * list first and fills only entries that are still empty. Both Init and the growth of the list end
 * with Object_ForgetFixedSizes, since sizes worked out earlier may rest on the old contents.
 */
#include "Underpinnings/ObjectFramework/AbbreviatedClass.h"

#include <algorithm>

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectExtraListFormat.h"
#include "Underpinnings/ObjectFramework/ObjectGlobals.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"

namespace {

constexpr uint32_t kLastClassNumber = 65535;

// A negative count becomes 0 and a count of 70 becomes 64. Sizing and packing both go through
// here, so they agree on the length.
uint32_t WordsOf(const ObjectFixedFormat& format) {
  return uint32_t(std::clamp<int32_t>(format.numWords, 0, int32_t(kMaxFixedFormatWords)));
}

Address ListData() { return Locator::Of(abbreviatedClassList).DereferenceIfIndirect(); }

// Makes entries up to class number `last` addressable and never shrinks the list. Entry n lies at
// data + 4 * n, behind the count word: growing from 10 to 12 entries gives 4 + 48 = 52 bytes, with
// entries 11 and 12 set to zero.
void GrowList(uint32_t last) {
  uint32_t count = Board::Load32(ListData()) & ObjectExtraListFormat::numElementsMask;
  if (count >= last) return;
  Object_SetObjectSize(abbreviatedClassList, 4 + 4 * last);
  // Taken only after the resize, which may move the data.
  Address data = ListData();
  for (uint32_t n = count + 1; n <= last; ++n) Board::Store32(data + 4 * n, 0);
  // Only the count bits change; the other bits of the header word are kept.
  Board::Store32(data, (Board::Load32(data) & ~ObjectExtraListFormat::numElementsMask) | last);
  Object_ForgetFixedSizes();
}

// Two abbreviated classes are equal when their stored forms are.
bool SameFormat(RAMReference a, RAMReference b) {
  if (a == b) return true;
  ObjectFixedFormat first, second;
  ExtractFixedFormat(PeekFlavor(a), Object_ObjectSize(a), first);
  ExtractFixedFormat(PeekFlavor(b), Object_ObjectSize(b), second);
  // With equal counts, the comparison below stays within the words both formats have.
  if (first.numWords != second.numWords) return false;
  return std::equal(first.wordFormats, first.wordFormats + first.numWords, second.wordFormats);
}

}  // namespace

uint32_t AbbreviatedClass_InitialExtraSize(ClassNumber, ExtraBehest&, const NewAbbreviatedClassParameters* parameters) {
  if (parameters == nullptr || parameters->format == nullptr) return 0;
  return AbbreviatedClassExtraSize(WordsOf(*parameters->format));
}

void AbbreviatedClass_Init(RAMReference abbreviated, const NewAbbreviatedClassParameters* parameters) {
  InheritedObjectMethod(kAbbreviatedClassClass, abbreviated.Value(), kInitOperation, Arguments(0));
  if (parameters == nullptr || parameters->format == nullptr) return;
  const ObjectFixedFormat& format = *parameters->format;
  uint32_t words = WordsOf(format);
  // An object with too little extra data is left unwritten, so the packing never runs past its
  // end.
  if (Object_ExtraSize(abbreviated) < AbbreviatedClassExtraSize(words)) return;
  Address extra = Object_BeginModifyExtra(abbreviated);
  Board::Store8(extra, uint8_t(words));
  // Formats 1, 2, 3 are stored as the bytes 03, 12, 30: the count, the first pair, then the last
  // format with a zero low nibble.
  for (uint32_t i = 0; i < words; i += 2) {
    uint8_t high = uint8_t(format.wordFormats[i] & 0xF);
    uint8_t low = i + 1 < words ? uint8_t(format.wordFormats[i + 1] & 0xF) : 0;
    Board::Store8(extra + 1 + i / 2, uint8_t(high << 4 | low));
  }
  Object_EndModifyExtra(abbreviated);
  Object_ForgetFixedSizes();
}

AddAbbreviatedClassResult AddAbbreviatedClassesToAbbreviatedClassList(ClassNumber first, Address firstLocator,
                                                                      uint32_t count) {
  if (first.IsZero() || count == 0) return kClassesAdded;
  // Summed in 64 bits so that a large count can't wrap round: first 65535 with count 2 gives 65536
  // and is refused.
  uint64_t last = uint64_t(first.Value()) + count - 1;
  if (last > kLastClassNumber || count > kLastClassNumber) return kUnexpectedClassNumber;
  GrowList(uint32_t(last));
  bool added = false;
  for (uint32_t i = 0; i < count; ++i) {
    Locator locator(firstLocator + Locator::size * i);
    if (Locator::KindOf(locator.FlagsAndClass()) == Locator::kUnattached) continue;
    RAMReference abbreviation = locator.Reference();
    ClassNumber classNumber(first.Value() + i);
    RAMReference present = Object_AbbreviatedClassFromNumber(classNumber);
    if (present.IsNil()) {
      Object_SetAbbreviatedClassEntry(classNumber, abbreviation);
      added = true;
    } else if (!SameFormat(present, abbreviation)) {
      // Entries made by earlier passes of the loop stay in the list.
      return kClassesExistButDontMatch;
    }
  }
  // A run whose locators are all unattached also answers kClassesExist, as nothing was added.
  return added ? kClassesAdded : kClassesExist;
}

namespace {

using namespace native_routine_table;

const Routine kRoutines[] = {
    {SystemRoutineCode::kAbbreviatedClass_Init,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       AbbreviatedClass_Init(RAMReference(uint32_t(self)), P<const NewAbbreviatedClassParameters>(a.words[0]));
       return 0;
     }},
    {SystemRoutineCode::kAbbreviatedClass_InitialExtraSize,
     [](ArgumentWord k, A a, uint32_t) -> ArgumentWord {
       return AbbreviatedClass_InitialExtraSize(ClassNumber(uint32_t(k)), *reinterpret_cast<ExtraBehest*>(a.words[0]),
                                                P<const NewAbbreviatedClassParameters>(a.words[1]));
     }},
};

// The names the system image binds these routines by.
const RoutineName kRoutineNames[] = {
    {"AbbreviatedClass_Init", SystemRoutineCode::kAbbreviatedClass_Init},
    {"AbbreviatedClass_InitialExtraSize", SystemRoutineCode::kAbbreviatedClass_InitialExtraSize},
};

}  // namespace

void InstallAbbreviatedClassRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
