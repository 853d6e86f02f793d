/*
 * Keeps lists ordered through binary-search insertion and an in-place quicksort, and supplies a
 * text and a numeric comparison. The algorithms reach the order through Compare, which sends
 * kCompareItemsOperation to the list, so each class sorts by its own rule. Indices are 1-based,
 * and 0 stands for "not found" or for an item that is not in the list. Insertion and search rely
 * on the list being in order already; MakeSorted restores that order when it has been lost.
 */
#include "Underpinnings/Kernel/SortedList.h"

#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ListVariants.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OperationByNumber.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"
#include "Underpinnings/Kernel/KernelCodeWords.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iDefaultSortOrder;

using namespace list_support;

namespace {

void DriveBusyCursor() { Intrinsic(kDriveBusyCursorIntrinsic); }

int16_t Compare(RAMReference self, uint32_t index1, uint32_t index2, RAMReference item1, RAMReference item2) {
  // The answer is narrowed to 16 bits to recover its sign, because the comparison routines return
  // it through Signed16 without sign extension.
  return int16_t(Send(self, kCompareItemsOperation, Arguments(index1, index2, item1.Value(), item2.Value())));
}
// Compares the elements at the two indices.
int16_t CompareAt(RAMReference self, uint32_t i, uint32_t j) { return Compare(self, i, j, AtOf(self, i), AtOf(self, j)); }
void Swap(RAMReference self, uint32_t i, uint32_t j) { Send(self, kSwapElementsOperation, Arguments(i, j, 1)); }

// Samples the quartile points and the middle rather than the ends: for 1 to 20 it looks at 6, 11
// and 15. Two or three comparisons settle which of them holds the median.
uint32_t ChooseMedianPivot(RAMReference self, uint32_t low, uint32_t high) {
  uint32_t mid = (low + high + 1) / 2;
  uint32_t a = (low + mid) / 2;
  uint32_t b = (mid + high) / 2;
  if (CompareAt(self, a, mid) < 0) {
    if (CompareAt(self, b, a) <= 0) return a;
    if (CompareAt(self, mid, b) <= 0) return mid;
    return b;
  }
  if (CompareAt(self, a, b) < 0) return a;
  if (CompareAt(self, b, mid) < 0) return mid;
  return b;
}

struct EqualRange {
  uint32_t start;
  uint32_t end;
};

// Partitions [low, high] around a median pivot into the elements below it,
// the run equal to it (in its final place) and the elements above it. The
// run of equals found so far sits just right of j, e elements long.
EqualRange FatPivotPartition(RAMReference self, uint32_t low, uint32_t high) {
  uint32_t pivotAt = ChooseMedianPivot(self, low, high);
  if (pivotAt != low) Swap(self, low, pivotAt);
  RAMReference pivot = AtOf(self, low);
  // The pivot's index is given as low because it stays parked there until the final swap.
  auto versusPivot = [&](uint32_t index) { return Compare(self, index, low, AtOf(self, index), pivot); };
  uint32_t i = low + 1, j = high, e = 0;
  while (true) {
    while (i <= j && versusPivot(i) < 0) ++i;
    // Scans down from the right. An equal element joins the run by staying where it is. A greater
    // one trades places with the run's last element: with j 7 and equals at 8 and 9, swapping 7
    // and 9 leaves the equals at 7 and 8 and the greater element at 9.
    while (j >= i) {
      int16_t r = versusPivot(j);
      if (r < 0) break;
      if (r == 0) {
        ++e;
      } else if (e > 0) {
        Swap(self, j, j + e);
      }
      --j;
    }
    if (i >= j) break;
    DriveBusyCursor();
    Swap(self, i, j);
    // The element just brought over from the left is not below the pivot, so it is either equal
    // and joins the run, or greater and has to move past it.
    int16_t r = versusPivot(j);
    if (r > 0 && e > 0) {
      Swap(self, j, j + e);
    } else if (r == 0) {
      ++e;
    }
    ++i;
    --j;
    if (i > j) break;
  }
  DriveBusyCursor();
  // Position j now holds the last element below the pivot, or the pivot itself if there is none.
  // The swap puts the pivot at the front of its equals, which is why the range runs from j to j +
  // e although e does not count the pivot.
  if (j != low) Swap(self, low, j);
  return {j, j + e};
}

void InsertionSort(RAMReference self, uint32_t low, uint32_t high) {
  for (uint32_t i = low + 1; i <= high; ++i) {
    RAMReference x = AtOf(self, i);
    uint32_t j = i;
    while (j > low) {
      DriveBusyCursor();
      // Stopping on equality keeps equal elements in their existing order. For 3, 1, 2 the 1 moves
      // left once, then the 2 passes the 3 and stops at the 1.
      if (Compare(self, j - 1, j, AtOf(self, j - 1), x) <= 0) break;
      Swap(self, j - 1, j);
      --j;
    }
    TAVEL_CHECK_TEXT(AtOf(self, j) == x, "the moving element stays in place");
  }
}

// Recurses on the smaller side and loops on the larger, so the depth stays
// logarithmic.
void FatPivotQuickSort(RAMReference self, uint32_t low, uint32_t high) {
  while (low < high) {
    if (high - low < 9) {
      InsertionSort(self, low, high);
      return;
    }
    EqualRange equal = FatPivotPartition(self, low, high);
    // With low 1, high 20 and equals at 5 to 7, the left side has 4 elements and the right 13, so
    // 1 to 4 is sorted by recursion and the loop goes on with 8 to 20. The equals are in their
    // final place and are left out of both.
    if (equal.start - low < high - equal.end) {
      if (equal.start > low) FatPivotQuickSort(self, low, equal.start - 1);
      low = equal.end + 1;
    } else {
      FatPivotQuickSort(self, equal.end + 1, high);
      if (equal.start == low) return;
      high = equal.start - 1;
    }
  }
}

}  // namespace

// Equal neighbours count as sorted, and a list of fewer than two elements is sorted without any
// comparison.
bool SortedList_Sorted(RAMReference self) {
  uint32_t count = CountOf(self);
  for (uint32_t i = 1; i < count; ++i)
    if (CompareAt(self, i, i + 1) > 0) return false;
  return true;
}

bool SortedList_FindItem(RAMReference self, uint32_t count, RAMReference item, uint32_t* index) {
  // Both bounds lie outside the elements and are never compared. The insertion point stays in
  // (low, high], so an empty list gives index 1 at once.
  uint32_t low = 0, high = count + 1;
  bool found = false;
  while (high - low >= 2) {
    DriveBusyCursor();
    uint32_t mid = low + (high - low) / 2;
    // Index 0 tells the comparison that the item has no place in the list yet.
    int16_t r = Compare(self, 0, mid, item, ObjectList_At(self, mid));
    if (r < 0) {
      high = mid;
    } else {
      // Equality moves low too, which puts the answer after the last equal element. Searching 2,
      // 4, 4, 7 for 4 probes 2, 3 and 4 and ends with index 4. Since found is rewritten whenever
      // low moves, it describes the element at low, just before the index.
      low = mid;
      found = r == 0;
    }
  }
  TAVEL_CHECK_TEXT(high - low == 1, "gap == 1");
  *index = high;
  return found;
}

uint32_t SortedList_AddSorted(RAMReference self, RAMReference item) {
  uint32_t index = 0;
  SortedList_FindItem(self, CountOf(self), item, &index);
  Send(self, kAddAtOperation, Arguments(index, item.Value()));
  return index;
}

uint32_t SortedList_SearchForMatch(RAMReference self, RAMReference item) {
  uint32_t index = 0;
  // The index is one past the last equal element, so the match is the element before it; in 2, 4,
  // 4, 7 a search for 4 answers 3.
  return SortedList_FindItem(self, CountOf(self), item, &index) ? index - 1 : 0;
}

// An empty list passes the range 1 to 0, which the sort's loop condition rejects.
void SortedList_MakeSorted(RAMReference self) { FatPivotQuickSort(self, 1, CountOf(self)); }

void SortedList_ItemChanged(RAMReference self, RAMReference item) {
  // The item is looked up with kSearchOperation rather than by binary search, which could miss it
  // now that its sort value may no longer fit its position.
  uint32_t index = Send(self, kSearchOperation, Arguments(item.Value()));
  if (index == 0) return;
  // The item leaves the list before it is added again, so the binary search for its new place does
  // not meet it at its old one.
  Send(self, kRemoveAtOperation, Arguments(index));
  Send(self, kAddToOperation, Arguments(item.Value()));
}

int16_t CompareTextElements(RAMReference a, RAMReference b) {
  if (a == b) return 0;
  // Nil sorts before any element, and two nils have already compared equal above, so neither is
  // asked for a sort name.
  if (a.IsNil()) return -1;
  if (b.IsNil()) return 1;
  RAMReference nameA = SendForObject(a, kSortNameOperation), nameB = SendForObject(b, kSortNameOperation);
  return int16_t(uint32_t(Intrinsic(kCompareTextCharactersIntrinsic, nameA.Value(), Arguments(nameB.Value()))));
}

int16_t NumericalList_CompareItemsBySortKey(RAMReference self, RAMReference item1, RAMReference item2, uint32_t key) {
  uint32_t v1 = Object_IntegerAttribute(item1, key), v2 = Object_IntegerAttribute(item2, key);
  if (v1 == v2) return 0;
  // The values are compared, not subtracted: a difference of 65536 cut to 16 bits would read as
  // equal. 0xFFFFFFFF and 1 show what the flag does: signed, the first is -1 and comes first;
  // unsigned, it comes last.
  bool less = Yes(Send(self, kSignedCompareOperation)) ? int32_t(v1) < int32_t(v2) : v1 < v2;
  return less ? -1 : 1;
}

namespace {

using namespace SystemRoutineCode;

ArgumentWord Signed16(int16_t value) { return ArgumentWord(uint16_t(value)); }

const Routine kRoutines[] = {
    {SortedListCode(0), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return SortedList_Sorted(Ref(s)); }},
    {SortedListCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return SortedList_AddSorted(Ref(s), Ref(a.words[0])); }},
    {SortedListCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return ObjectMethod(s, kAddSortedOperation, a); }},
    {SortedListCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       RAMReference item = Ref(a.words[0]);
       // The search is made only for an item that exists; a duplicate answers 0, which is no valid
       // index, and leaves the list unchanged.
       if (Object_HasObject(item.Value()) && Send(Ref(s), kSearchOperation, Arguments(item.Value())) != 0) return 0;
       return ObjectMethod(s, kAddSortedOperation, a);
     }},
    {SortedListCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return SortedList_SearchForMatch(Ref(s), Ref(a.words[0])); }},
    {SortedListCode(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The third word is a host pointer through which the index is handed back to the caller.
       return SortedList_FindItem(Ref(s), W(a.words[0]), Ref(a.words[1]), reinterpret_cast<uint32_t*>(a.words[2]));
     }},
    {SortedListCode(6),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       SortedList_MakeSorted(Ref(s));
       return 0;
     }},
    {SortedListCode(7),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SortedList_ItemChanged(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {SortedListCode(8), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; }},
    // AlphabeticalList
    {SortedListCode(9),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       // Words 0 and 1 carry the two indices, which this order does not need; the items follow in
       // words 2 and 3.
       return Signed16(CompareTextElements(Ref(a.words[2]), Ref(a.words[3])));
     }},
    {SortedListCode(10),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // Sorts only when a default sort order is bound and the list is out of order, so a list
       // already in order undergoes no swaps. The inherited operation runs in either case.
       if (Object_HasObject(iDefaultSortOrder.Value()) && !SortedList_Sorted(Ref(s))) SortedList_MakeSorted(Ref(s));
       return InheritedObjectMethod(kAlphabeticalListClass, s, kAcclimatizeOperation);
     }},
    {SortedListCode(11),
     [](ArgumentWord a, A b, uint32_t) -> ArgumentWord { return Signed16(CompareTextElements(Ref(a), Ref(b.words[0]))); }},
    // NumericalList
    {SortedListCode(12),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Signed16(NumericalList_CompareItemsBySortKey(Ref(s), Ref(a.words[2]), Ref(a.words[3]), W(a.words[4])));
     }},
};

// The names the system image binds these routines by.
const RoutineName kRoutineNames[] = {
    {"SortedList_Sorted", SortedListCode(0)},
    {"SortedList_AddSorted", SortedListCode(1)},
    {"SortedList_AddTo", SortedListCode(2)},
    {"SortedList_AddUnique", SortedListCode(3)},
    {"SortedList_SearchForMatch", SortedListCode(4)},
    {"SortedList_FindItem", SortedListCode(5)},
    {"SortedList_MakeSorted", SortedListCode(6)},
    {"SortedList_ItemChanged", SortedListCode(7)},
    {"SortedList_Dense", SortedListCode(8)},
    {"AlphabeticalList_CompareItems", SortedListCode(9)},
    {"AlphabeticalList_Acclimatize", SortedListCode(10)},
    {"AlphabeticalList_CompareTextElements", SortedListCode(11)},
    {"NumericalList_CompareItemsBySortKey", SortedListCode(12)},
};

}  // namespace

void InstallSortedListRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
