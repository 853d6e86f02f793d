/*
 * Compares texts by walking both in pieces, and re-sorts alphabetical lists when a sort order is
 * installed. The text comparison copies a piece of each text into stack buffers, lets the class's
 * CompareCharacters judge them and moves each text on by the count that comes back, so the counts
 * carry both the input size and the progress. The binary order supplies such a step by plain
 * character code. Results of 1 and -1 are final, while weaker ones are carried along the walk.
 */
#include "BuildingBlocks/Text/TextComparison/SortOrder.h"

#include <algorithm>
#include <vector>

#include "BuildingBlocks/Text/HasText.h"
#include "Runtime/System/SystemLocale.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/SortedList.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/BlockCluster.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

constexpr uint32_t kPieceLength = 256;

using native_routine_table::A;
using native_routine_table::Ref;
using native_routine_table::W;

// Callback for the cluster walk: parameter is the vector from HasSortOrder_InstallInto, and the
// answer is 0 whether or not the object was collected.
uint32_t CollectAlphabeticalList(RAMReference object, void* parameter) {
  if (Object_Implements(object, kAlphabeticalListClass))
    static_cast<std::vector<RAMReference>*>(parameter)->push_back(object);
  return 0;
}

void Resort(RAMReference list) { ObjectMethod(list.Value(), kMakeSortedOperation); }

}  // namespace

bool HasSortOrder_IsTextSimilarBySortOrder(RAMReference self, RAMReference a, RAMReference b) {
  int16_t result = ResultOf(ObjectMethod(self.Value(), kCompareTextBySortOrderOperation, Arguments(a.Value(), b.Value())));
  // Only a difference at level 1 makes texts dissimilar: -2 or 3 still counts as similar, as does
  // 0.
  return result != 1 && result != -1;
}

void HasSortOrder_InstallInto(RAMReference self, RAMReference target) {
  if (target == self) {
    if (!Object_HasObject(systemCluster.Value())) return;
    // Collected first: sorting may move what the walk reads.
    std::vector<RAMReference> lists;
    ObjectMethod(systemCluster.Value(), kEachOperation, Arguments(HostWord(&CollectAlphabeticalList), &lists));
    for (RAMReference list : lists) Resort(list);
  } else if (Object_HasObject(target.Value()) && Object_Implements(target, kAlphabeticalListClass)) {
    Resort(target);
  }
  // The inherited InstallInto (Object's) does nothing.
}

int16_t ForwardSortOrder_CompareTextBySortOrder(RAMReference self, RAMReference a, RAMReference b) {
  uint32_t lengthA = HasText_TextLength(a), lengthB = HasText_TextLength(b);
  uint32_t atA = 0, atB = 0;
  // One result variable serves the whole walk, so a weaker difference written for an early piece
  // remains unless a later step overwrites it.
  int16_t result = 0;
  char16_t x[kPieceLength], y[kPieceLength];
  while (atA < lengthA && atB < lengthB) {
    TextRange ra{atA, kPieceLength}, rb{atB, kPieceLength};
    CopyTextRangeToBuffer(a, &ra, x);
    CopyTextRangeToBuffer(b, &rb, y);
    if (ra.length == 0 || rb.length == 0) break;
    uint32_t countA = ra.length, countB = rb.length;
    // The last flags tell the step that no characters follow its piece. With 300 characters the
    // first piece has 256, and 0 + 256 < 300 gives false; once that is fully consumed, the next
    // has 44, and 256 + 44 gives true.
    bool lastA = atA + countA >= lengthA, lastB = atB + countB >= lengthB;
    ObjectMethod(self.Value(), kCompareCharactersOperation,
                 Arguments(HostWord(x), &countA, uint32_t(lastA), HostWord(y), &countB, uint32_t(lastB), &result));
    if (result == 1 || result == -1) return result;
    // A step that consumes nothing would never end.
    if (countA == 0 && countB == 0) break;
    atA += countA;
    atB += countB;
  }
  // A text with characters left sorts after one that is used up, ahead of a weaker result: "ab"
  // against "abc" stops with atA = atB = 2 and answers -1.
  if (atA < lengthA && atB >= lengthB) return 1;
  if (atB < lengthB && atA >= lengthA) return -1;
  return result;
}

void BinarySortOrder_CompareCharacters(const char16_t* a, uint32_t* countA, bool, const char16_t* b,
                                       uint32_t* countB, bool, int16_t* result) {
  // For "abcd" and "abxd" equal stops at 2, the result is -1 because c comes before x, and both
  // counts become 2. When the shorter piece runs out without a difference, *result stays as it was
  // and the caller decides by what is left over.
  uint32_t n = std::min(*countA, *countB), equal = 0;
  while (equal < n && a[equal] == b[equal]) ++equal;
  if (equal < n) *result = a[equal] < b[equal] ? -1 : 1;
  *countA = *countB = equal;
}

namespace {

const SystemMethod kHasSortOrderOperations[] = {
    {kInstallIntoOperation.Value(), kNativeMethodKind, SortOrderCode(1)},
    {kIsTextSimilarBySortOrderOperation.Value(), kNativeMethodKind, SortOrderCode(0)},
};

// By number.
const SystemMethod kBinarySortOrderOperations[] = {
    {kInstallIntoOperation.Value(), kNativeMethodKind, SortOrderCode(1)},
    {kLocaleCodeOperation.Value(), kNativeMethodKind, SortOrderCode(4)},
    {kIsTextSimilarBySortOrderOperation.Value(), kNativeMethodKind, SortOrderCode(0)},
    {kCompareTextBySortOrderOperation.Value(), kNativeMethodKind, SortOrderCode(2)},
    {kCompareCharactersOperation.Value(), kNativeMethodKind, SortOrderCode(3)},
    {kMakeComparableBySortOrderOperation.Value(), kNativeMethodKind, SortOrderCode(5)},
};

// The position in this array is the slot that SortOrderCode adds to its base, so a routine moved
// here must move in the operation and name tables too. Slots 0 and 1 serve both classes' tables.
const NativeRoutine kRoutines[] = {
    [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      return HasSortOrder_IsTextSimilarBySortOrder(Ref(s), Ref(a.words[0]), Ref(a.words[1]));
    },
    [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      HasSortOrder_InstallInto(Ref(s), Ref(a.words[0]));
      return 0;
    },
    [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      return SignedResult(ForwardSortOrder_CompareTextBySortOrder(Ref(s), Ref(a.words[0]), Ref(a.words[1])));
    },
    [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      BinarySortOrder_CompareCharacters(HostPointer<const char16_t*>(a.words[0]), HostPointer<uint32_t*>(a.words[1]),
                                        W(a.words[2]) != 0, HostPointer<const char16_t*>(a.words[3]),
                                        HostPointer<uint32_t*>(a.words[4]), W(a.words[5]) != 0,
                                        HostPointer<int16_t*>(a.words[6]));
      return 0;
    },
    // The automatic getter of localeCode, the first field.
    [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
      return Board::Load32(Locator::Of(Ref(s)).DereferenceIfIndirect());
    },
    [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return CopyText(Ref(a.words[0])).Value(); },
};

// The names the system image binds the classes' methods by.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"HasSortOrder_IsTextSimilarBySortOrder", SortOrderCode(0)},
    {"HasSortOrder_InstallInto", SortOrderCode(1)},
    {"ForwardSortOrder_CompareTextBySortOrder", SortOrderCode(2)},
    {"BinarySortOrder_CompareCharacters", SortOrderCode(3)},
    {"BinarySortOrder_MakeComparableBySortOrder", SortOrderCode(5)},
};

}  // namespace

std::span<const SystemMethod> BinarySortOrderOperations() { return kBinarySortOrderOperations; }
std::span<const SystemMethod> HasSortOrderOperations() { return kHasSortOrderOperations; }

void InstallSortOrderRoutines() {
  for (uint32_t i = 0; i < std::size(kRoutines); ++i) NativeCodeTable::RegisterSystemRoutine(SortOrderCode(i), kRoutines[i]);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
