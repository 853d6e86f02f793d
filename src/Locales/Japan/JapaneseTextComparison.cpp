/*
 * Orders two characters by converting both to two-byte EUC with the system's transcoder and
 * comparing the codes when both are first-level kanji. Pairs that this does not settle go to the
 * comparison inherited from the superclass. The transcoder keeps state between calls, so it is
 * reset before each pair.
 */
#include "Locales/Japan/JapaneseTextComparison.h"

#include "BuildingBlocks/Text/TextComparison/SortOrder.h"
#include "BuildingBlocks/Text/TextComparison/SystemTextComparison.h"
#include "BuildingBlocks/Text/Transcoding/SystemTranscoder.h"
#include "Locales/Japan/JISTranscoder.h"
#include "Locales/Japan/JapaneseNumbers.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

constexpr const char* kSource = "Locales/Japan/JapaneseTextComparison";

// Calls the superclass's version of the operation; sending the operation to self would come back
// to the routine below without end.
int16_t SystemOrder(RAMReference self, char16_t c1, char16_t c2) {
  return ResultOf(InheritedObjectMethod(kJapaneseTextComparisonClass, self.Value(),
                                        kCompareSpecialRangeCharactersOperation,
                                        Arguments(uint32_t(c1), uint32_t(c2))));
}

// Compares the whole code as one number: 0xB0A1 passes, 0xA4A2 and 0xD0A1 do not.
bool IsFirstLevelKanji(uint16_t code) { return code >= 0xB080 && code <= 0xCFFF; }

}  // namespace

int16_t JapaneseTextComparison_CompareSpecialRangeCharacters(RAMReference self, char16_t c1, char16_t c2) {
  RAMReference t = iToComplete2ByteEUCTranscoder;
  if (!Object_HasObject(t.Value())) {
    if constexpr (kSimulatorBuild) ReportFailedCheck(kSource, __LINE__, "HasObject(t)");
    return SystemOrder(self, c1, c2);
  }
  ObjectMethod(t.Value(), kResetTranscoderOperation);
  // Each character with counts of its own: a failed first conversion leaves
  // its counts at 0, which would make the second convert nothing.
  uint16_t e1 = 0, e2 = 0;
  uint32_t sourceCount = 1, resultCount = 1;
  uint32_t r1 = TranscodeText(t, &c1, &sourceCount, nullptr, nullptr, &e1, &resultCount);
  sourceCount = resultCount = 1;
  uint32_t r2 = TranscodeText(t, &c2, &sourceCount, nullptr, nullptr, &e2, &resultCount);
  // A nonzero result is a failed conversion. When one character fails, the one that converted goes
  // first.
  if (r1 != 0 && r2 != 0) return SystemOrder(self, c1, c2);
  if (r1 != 0) return 1;
  if (r2 != 0) return -1;
  bool k1 = IsFirstLevelKanji(e1), k2 = IsFirstLevelKanji(e2);
  // 0xB0A1 against 0xB0A2 gives -1, and equal codes give 0. A first-level kanji against another
  // character goes first whatever the two codes are.
  if (k1 && k2) return e1 > e2 ? 1 : e1 < e2 ? -1 : 0;
  if (k1) return -1;
  if (k2) return 1;
  return SystemOrder(self, c1, c2);
}

namespace {

using native_routine_table::A;
using native_routine_table::Ref;
using native_routine_table::W;

constexpr CodeWord Code(uint32_t slot) { return JapaneseCode(kJapaneseTextComparisonModule, slot); }

// Slot 0 stands in this table, in the name table and in the operation table. The three must change
// together, or the operation would lead to another routine or to none.
const native_routine_table::Routine kRoutines[] = {
    {Code(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return SignedResult(JapaneseTextComparison_CompareSpecialRangeCharacters(Ref(s), char16_t(W(a.words[0])),
                                                                                char16_t(W(a.words[1]))));
     }},
};
const native_routine_table::RoutineName kRoutineNames[] = {
    {"JapaneseTextComparison_CompareSpecialRangeCharacters", Code(0)},
};
const SystemMethod kOperations[] = {
    {kCompareSpecialRangeCharactersOperation.Value(), kNativeMethodKind, Code(0)},
};

}  // namespace

std::span<const SystemMethod> JapaneseTextComparisonOperations() { return kOperations; }

void InstallJapaneseTextComparisonRoutines() {
  native_routine_table::RegisterSystemRoutines(kRoutines);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
