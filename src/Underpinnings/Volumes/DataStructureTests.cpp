/*
 * Runs three randomized comparisons: a driver loop draws a step, applies it through an operations
 * table to a real structure and to a plain-array emulation, and checks that the two agree. Each
 * emulation object creates its real structure in the constructor and releases it in the
 * destructor. The emulation has to change exactly when the real structure is expected to, because
 * later checks are made against it. A failed check is reported and the run goes on, so code after
 * a check must cope with a wrong answer. All draws come from one generator, so adding, dropping or
 * reordering a draw changes the steps that follow.
 */
#include "Underpinnings/Volumes/DataStructureTests.h"

#include <cstring>
#include <utility>

#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/ObjectFramework/CliqueTable.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/NativeNew.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"
#include "Underpinnings/Volumes/VolumeImportTable.h"

namespace data_structure_tests {

namespace {

// Many conditions contain the tested call itself, so the macro must evaluate its condition exactly
// once and cannot be compiled out without skipping those operations. __LINE__ has to expand here,
// at the call, to report the line of the check. The text is written by hand, so it must be edited
// along with the condition.
#define DATA_STRUCTURE_TEST_CHECK(condition, text) \
  Check(static_cast<bool>(condition), text, __LINE__)

void Check(bool holds, const char* text, int line) {
  if (!holds) ReportFailedCheck(kSourceFile, uint32_t(line), text);
}

// Room in the emulation's array. A fasten step drawn while 200 numbers are held does nothing,
// which bounds the depth of the real stack as well.
constexpr uint32_t kMaxFastenedNumbers = 200;

}  // namespace

// The clique test draws from the whole array, the interchange test from the first five names only.
// Among those five, two have length 7 and two have length 9, so a comparison of lengths alone
// would confuse them.
const uint8_t emulatedCliqueNames[nEmulatedCliqueNames][32] = {
    {7, 'C', 'h', 'i', 'c', 'a', 'g', 'o'},
    {6, 'L', 'o', 'n', 'd', 'o', 'n'},
    {9, 'M', 'e', 'l', 'b', 'o', 'u', 'r', 'n', 'e'},
    {9, 'W', 'o', 'r', 'c', 'e', 's', 't', 'e', 'r'},
    {7, 'L', 'o', 'm', 'b', 'a', 'r', 'd'},
    {9, 'A', 'm', 's', 't', 'e', 'r', 'd', 'a', 'm'},
    {0},
    {9, 'N', 'e', 'w', ' ', 'D', 'e', 'l', 'h', 'i'},
    {15, 'E', 'a', 's', 't', ' ', 'B', 'a', 'r', 'r', 'i', 'n', 'g', 't', 'o', 'n'},
    {11, 'M', 'e', 'x', 'i', 'c', 'o', ' ', 'C', 'i', 't', 'y'},
    {7, 'H', 'a', 'r', 'v', 'a', 'r', 'd'},
    {2, 'O', 'x'},
    {21, 'T', 'r', 'u', 't', 'h', ' ', 'O', 'r', ' ', 'C', 'o', 'n', 's', 'e', 'q', 'u', 'e', 'n', 'c', 'e', 's'},
    {8, 'M', 'a', 'r', 'i', 'p', 'o', 's', 'a'},
    {4, 'W', 'a', 'l', 'l'},
    {9, 'A', 'n', 'c', 'h', 'o', 'r', 'a', 'g', 'e'},
    {6, 'G', 'o', 't', 'h', 'a', 'm'},
};

}  // namespace data_structure_tests

using data_structure_tests::Check;
using data_structure_tests::emulatedCliqueNames;

// The fastened stack.

const FastenedStackOperations kFastenedStackOperations = {
    [](FastenedStack stack, RAMReference reference) { return stack.Fasten(reference); },
    [](FastenedStack stack, uint32_t index) { stack.Unfasten(index); },
    [](FastenedStack stack, RAMReference reference) { return stack.IsFastened(reference); },
    [](FastenedStack stack) { stack.clear(); },
};

namespace {

// Pairs a real stack with an array of the numbers fastened so far. Between steps, position i of
// the real stack should hold fastenedNumbers[i] for every i below nFastenedNumbers; slots past
// that count are stale and must not be read.
struct FastenedStackEmulation {
  explicit FastenedStackEmulation(const FastenedStackOperations& operations)
      : operations(operations), record(Native::New(FastenedStack::size)), stack(record) {
    // Has to come before the first operation, so that the real stack starts empty like the
    // emulation's count of 0.
    stack.Reset();
  }
  ~FastenedStackEmulation() {
    // The stack's state lives in the record, so it is emptied while that memory still exists.
    operations.clear(stack);
    Native::Delete(record);
  }
  // A copy would share the record, and both destructors would then delete it.
  FastenedStackEmulation(const FastenedStackEmulation&) = delete;
  FastenedStackEmulation& operator=(const FastenedStackEmulation&) = delete;

  // Kept by reference, so the caller's table must outlive the emulation.
  const FastenedStackOperations& operations;
  uint32_t nFastenedNumbers = 0;
  uint32_t fastenedNumbers[data_structure_tests::kMaxFastenedNumbers] = {};
  // Must stay declared before stack: members are initialised in declaration order, and stack is
  // built from this address.
  Address record;
  FastenedStack stack;
};

}  // namespace

// The draw k, from 0 to 149, sets the mix of steps: one value empties the stack, three cut it
// back, 96 fasten and 50 query. Shrinking is kept rare so that the stack can grow deep in between.
void TestFastenedStack(const DataStructureTestServices& services, const FastenedStackOperations& operations) {
  FastenedStackEmulation fse(operations);
  for (uint32_t counter = 1000; counter >= 1; --counter) {
    uint32_t k = services.Below(150);
    if (k == 0) {
      fse.nFastenedNumbers = 0;
      operations.clear(fse.stack);
    } else if (k <= 3) {
      if (fse.nFastenedNumbers != 0) {
        // Unfastening an index drops that entry and everything above it, so the index becomes the
        // new depth: with 5 entries held, index 2 leaves entries 0 and 1. An empty stack has no
        // index to draw and is passed over.
        uint32_t index = services.Below(fse.nFastenedNumbers);
        fse.nFastenedNumbers = index;
        operations.unfasten(fse.stack, index);
      }
    } else if (k <= 99) {
      if (fse.nFastenedNumbers != data_structure_tests::kMaxFastenedNumbers) {
        // Thirty possible numbers against up to 200 positions make duplicates frequent, and each
        // one takes a position of its own.
        uint32_t n = services.Below(30);
        fse.fastenedNumbers[fse.nFastenedNumbers] = n;
        // Fasten must answer the position it used, which is the depth before the push: 0 on an
        // empty stack. The count is therefore raised only after the comparison.
        DATA_STRUCTURE_TEST_CHECK(operations.fasten(fse.stack, RAMReference(n)) == fse.nFastenedNumbers,
                                  "(stack.Fasten((Reference)n)) == (nFastenedNumbers)");
        ++fse.nFastenedNumbers;
      }
    } else {
      uint32_t n = services.Below(30);
      // Searches the live positions only. A number held twice survives a cut that removes its
      // upper copy: with 7 at positions 1 and 4, unfastening index 3 must leave 7 fastened.
      bool b = false;
      for (uint32_t i = 0; i < fse.nFastenedNumbers && !b; ++i) b = fse.fastenedNumbers[i] == n;
      DATA_STRUCTURE_TEST_CHECK(operations.isFastened(fse.stack, RAMReference(n)) == b,
                                "(stack.IsFastened((Reference)n)) == (b)");
    }
    if (counter % 256 == 0) services.Busy();
  }
}

// The clique table.

const CliqueTableOperations kCliqueTableOperations = {&CliqueTable_AddCliqueEntry,
                                                      &CliqueTable_EachMatchingCliqueEntry};

namespace {

// Upper bound of the entry indexes, which double as bit numbers in the emulated maps. It has to
// agree with the Below(16) draw in TestCliqueTable and stay within the 32 bits of a map.
constexpr uint32_t maxBitNum = 16;
constexpr uint32_t kCliqueKinds = 3;

// State carried through one walk. expectedBitMap starts as the emulated map and loses the bit of
// each removed entry; seenBitMap gains the bit of each kept one. The two are equal at the end only
// if no expected entry was missed.
struct RemoveSomeEntriesParams {
  const DataStructureTestServices* services;
  uint32_t expectedBitMap;
  uint32_t seenBitMap;
  uint32_t removalOdds;
};

// Called for each entry of a walk. With entries 0, 1 and 3 expected (binary 1011) and entry 1
// removed, both maps end as 1001. An entry met a second time fails the check, since its bit is
// then either gone from expectedBitMap or already in seenBitMap.
uint32_t RemoveSomeEntriesFunction(uint32_t, HashEntryAccess e, void* p) {
  auto* params = static_cast<RemoveSomeEntriesParams*>(p);
  uint32_t index = e.Word(volume_import_entry::index);
  // Shifting by 32 or more is undefined, so a wild index gets an empty mask; it fails the check
  // below and then changes neither map.
  uint32_t bitMask = index < 32 ? 1u << index : 0;
  DATA_STRUCTURE_TEST_CHECK(index < maxBitNum && e.Word(volume_import_entry::quantity) == 0 &&
                                e.Word(volume_import_entry::component) == 0 && (params->expectedBitMap & bitMask) &&
                                !(params->seenBitMap & bitMask),
                            "e->index < maxBitNum && e->quantity==0 && e->component==0 && "
                            "params->expectedBitMap&bitMask && !(params->seenBitMap&bitMask)");
  // Odds of n remove an entry in n - 1 cases out of n: 4 removes about three in four, 64 nearly
  // all. Odds of 0 remove nothing and draw no random number.
  if (params->removalOdds != 0 && params->services->Below(params->removalOdds) != 0) {
    params->expectedBitMap &= ~bitMask;
    return erRemoveContinue;
  }
  params->seenBitMap |= bitMask;
  return erContinue;
}

// Holds the real table and, for each clique and kind, a bit map of the indexes it should contain.
// Kinds count from 0 here and from 1 in the table, hence the kind + 1 in the calls.
struct CliqueTableEmulation {
  explicit CliqueTableEmulation(const DataStructureTestServices& services, const CliqueTableOperations& operations)
      : services(services),
        operations(operations),
        cliqueTable(Object_NewTransient(kROMVolumeImportTableClass, ArgumentWord(0))) {}
  ~CliqueTableEmulation() { Object_Destroy(cliqueTable); }
  CliqueTableEmulation(const CliqueTableEmulation&) = delete;
  CliqueTableEmulation& operator=(const CliqueTableEmulation&) = delete;

  void AddEntry(uint32_t clique, uint32_t kind, uint32_t index) {
    uint32_t bitMask = 1u << index;
    // Adding an index twice would put two entries behind one bit, and the walk would report the
    // second as a duplicate.
    if (emulatedBitmaps[clique][kind] & bitMask) return;
    emulatedBitmaps[clique][kind] |= bitMask;
    // Quantity and component stay zero, which is what the walk's callback checks for.
    uint8_t entry[volume_import_entry::romSize] = {};
    StoreEntryWord(entry + volume_import_entry::index, index);
    StoreEntryWord(entry + volume_import_entry::packageNameOffset, kNoNameOffset);
    operations.addCliqueEntry(cliqueTable, uint8_t(kind + 1), emulatedCliqueNames[clique], entry);
  }
  // Walks the entries of the clique and kind, removing each with the odds
  // (0: none); answers what the walk saw and kept.
  RemoveSomeEntriesParams Walk(uint32_t clique, uint32_t kind, uint32_t odds) {
    RemoveSomeEntriesParams params{&services, emulatedBitmaps[clique][kind], 0, odds};
    // The callback always asks to continue, so a walk that answers false is a failure even when
    // the clique has no entries.
    bool result = operations.eachMatchingCliqueEntry(cliqueTable, uint8_t(kind + 1), emulatedCliqueNames[clique],
                                                     true, false, &RemoveSomeEntriesFunction, &params);
    DATA_STRUCTURE_TEST_CHECK(result == 1,
                              "(EachMatchingCliqueEntry(cliqueTable, (DynamicInterchangeKind)(kind + 1), "
                              "emulatedCliqueNames[clique], 1, 0, &RemoveSomeEntriesFunction, &params)) == (1)");
    return params;
  }
  void RemoveSomeEntries(uint32_t clique, uint32_t kind, uint32_t odds) {
    RemoveSomeEntriesParams params = Walk(clique, kind, odds);
    DATA_STRUCTURE_TEST_CHECK(params.expectedBitMap == params.seenBitMap,
                              "params.expectedBitMap == params.seenBitMap");
    // Takes over what survived the walk, so the next walk of this clique and kind expects just
    // those entries.
    emulatedBitmaps[clique][kind] = params.expectedBitMap;
  }
  void CheckEntries(uint32_t clique, uint32_t kind) {
    RemoveSomeEntriesParams params = Walk(clique, kind, 0);
    DATA_STRUCTURE_TEST_CHECK(params.seenBitMap == emulatedBitmaps[clique][kind],
                              "params.seenBitMap == emulatedBitmaps[clique][kind]");
  }

  const DataStructureTestServices& services;
  const CliqueTableOperations& operations;
  // Bit i is set while an entry with index i should be in the table under that clique and kind.
  uint32_t emulatedBitmaps[data_structure_tests::nEmulatedCliqueNames][kCliqueKinds] = {};
  RAMReference cliqueTable;
};

}  // namespace

// Of the 19 values of r, 8 add an entry, 2 thin out one clique and kind, 7 only compare, one
// stabilizes the table and one nearly empties a clique.
void TestCliqueTable(const DataStructureTestServices& services, const CliqueTableOperations& operations) {
  CliqueTableEmulation cte(services, operations);
  services.reseedRandom(2);
  for (uint32_t counter = 500; counter >= 1; --counter) {
    uint32_t clique = services.Below(data_structure_tests::nEmulatedCliqueNames);
    uint32_t kind = services.Below(kCliqueKinds);
    uint32_t r = services.Below(19);
    if (r <= 7) {
      cte.AddEntry(clique, kind, services.Below(16));
    } else if (r <= 9) {
      cte.RemoveSomeEntries(clique, kind, 4);
    } else if (r <= 16) {
      cte.CheckEntries(clique, kind);
    } else if (r == 17) {
      // The emulated maps are left alone: stabilizing must not change which entries later walks
      // find.
      list_support::Send(cte.cliqueTable, kStabilizeOperation);
    } else if (r == 18) {
      // Takes the clique through all its kinds, so that cliques often lose their last entry and
      // are filled again later.
      for (uint32_t k = 0; k < kCliqueKinds; ++k) cte.RemoveSomeEntries(clique, k, 64);
    } else {
      DATA_STRUCTURE_TEST_CHECK(false, "0");
    }
    // Sent after every step, so that damage to the table shows up next to the step that caused it.
    list_support::Send(cte.cliqueTable, kValidateOperation);
    if (counter % 128 == 0) services.Busy();
  }
}

// The dynamic interchange table.

const DynamicInterchangeTableOperations kDynamicInterchangeTableOperations = {
    &DynamicInterchangeTable_AddExport,  &DynamicInterchangeTable_DeleteExport, &DynamicInterchangeTable_ReplaceExport,
    &DynamicInterchangeTable_AddImport,  &DynamicInterchangeTable_FindImport,   &DynamicInterchangeTable_FindClique,
};

namespace {

constexpr uint32_t kInterchangeCliques = 5;
constexpr uint32_t kInterchangeKinds = 5;
constexpr uint32_t kMaxEmulatedImports = 20;

// Locator components address the second word of an 8-byte locator.
uint32_t Scaled(uint32_t kind, uint32_t count) { return kind == 0 ? count * 8 : count; }
// Turns a distance between components into a count of units. The signed shift keeps a component
// below the base negative, and as an unsigned number it then exceeds any quantity: for kind 0,
// component 12 against base 36 gives -24, then -3, read as 4294967293. One comparison with the
// quantity thus tests both ends of a range.
uint32_t Unscaled(uint32_t kind, uint32_t difference) {
  return kind == 0 ? uint32_t(int32_t(difference) >> 3) : difference;
}

// One export as the table should hold it. A tentative export has a quantity but keeps component 0.
struct ExportParameters {
  uint32_t quantity = 0;
  uint32_t component = 0;
  DynamicInterchangeState state = dsNone;
  bool operator==(const ExportParameters&) const = default;
};

struct EmulatedImport {
  uint32_t baseIndex, quantity, baseComponent;
};

// What one clique should hold for one kind: at most one export, plus its imports. Slots of imports
// at or past nImports are not initialised and must not be read.
struct ComponentRecord {
  ExportParameters exported;  // state dsNone: no export
  uint32_t nImports = 0;
  EmulatedImport imports[kMaxEmulatedImports];  // newest first
};

// Each step picks a clique and kind, then changes or queries both the real table and the matching
// record. New ranges are cut from nextFree, so ranges assigned that way do not overlap within a
// kind, and a component leads back to one owner.
class DynamicInterchangeEmulation {
 public:
  DynamicInterchangeEmulation(const DataStructureTestServices& services,
                              const DynamicInterchangeTableOperations& operations)
      : services(services),
        operations(operations),
        table(Object_NewTransient(kDynamicInterchangeTableClass, ArgumentWord(0))) {
    for (uint32_t k = 0; k < kInterchangeKinds; ++k) nextFree[k] = Initial(k);
  }
  ~DynamicInterchangeEmulation() { Object_Destroy(table); }
  DynamicInterchangeEmulation(const DynamicInterchangeEmulation&) = delete;
  DynamicInterchangeEmulation& operator=(const DynamicInterchangeEmulation&) = delete;

  // Of the 13 values of r, 4 change an export, 1 adds an import, 4 look up an import and 4 look up
  // a component's owner. mustFail asks for arguments unlikely to match; the called method still
  // works out the right answer from the records.
  void Step() {
    uint32_t c = services.Below(kInterchangeCliques), k = services.Below(kInterchangeKinds);
    bool mustFail = services.Below(3) == 0;
    uint32_t r = services.Below(13);
    if (r <= 3)
      ExportStep(c, k, mustFail);
    else if (r == 4)
      AddImport(c, k);
    else if (r <= 8)
      FindImportCheck(c, k, mustFail);
    else
      FindCliqueCheck(c, k, mustFail);
  }

 private:
  static uint32_t Initial(uint32_t kind) { return kind == 0 ? 4 : 1; }
  static uint8_t Kind(uint32_t k) { return uint8_t(k + 1); }
  static const uint8_t* Name(uint32_t c) { return emulatedCliqueNames[c]; }

  // Parameters for an export that the table must accept. Three in four get a component range of
  // their own, and nextFree moves past it for good, even if the export is deleted later.
  ExportParameters NewExportParameters(uint32_t k) {
    ExportParameters p;
    p.quantity = services.Below(100) + 1;
    if (services.Below(4) != 0) {
      p.state = dsExport;
      p.component = nextFree[k];
      nextFree[k] += Scaled(k, p.quantity);
    } else {
      p.state = dsTentative;
    }
    return p;
  }
  // Parameters meant to miss. Their components are drawn from 30000 upwards instead of being taken
  // from nextFree, which stays unchanged.
  ExportParameters RandomExportParameters() {
    ExportParameters p;
    p.quantity = services.Below(100) + 1;
    if (services.Below(4) != 0) {
      p.state = dsExport;
      p.component = 30000 + services.Below(2000);
    } else {
      p.state = dsTentative;
    }
    return p;
  }
  // Yields a non-empty range that ends at index 99 or below. Draws of 70 and 20 give base index 20
  // and quantity 51, or, one time in five, base index 0 and quantity 71.
  void RandomImportRange(uint32_t& baseIndex, uint32_t& quantity) {
    uint32_t x = services.Below(100), y = services.Below(100);
    if (x > y) std::swap(x, y);
    baseIndex = services.Below(5) != 0 ? x : 0;
    quantity = y - baseIndex + 1;
  }

  // Picks an add, delete or replace that suits what the record holds, and updates the record only
  // where the table should have changed. An add that should be refused needs an export already in
  // place; without one, even a mustFail step with s == 0 goes on to the valid add at the end.
  void ExportStep(uint32_t c, uint32_t k, bool mustFail) {
    ComponentRecord& cr = records[c][k];
    uint32_t s = services.Below(3);
    if (mustFail && (s != 0 || cr.exported.state != dsNone)) {
      // Parameters drawn at random are refused unless they happen to be
      // those of the export the record holds: then the table must accept.
      ExportParameters p = RandomExportParameters();
      // A match does happen: a tentative export of quantity 40 equals a tentative draw of 40,
      // since both have component 0.
      bool matches = cr.exported.state != dsNone && p == cr.exported;
      // A clique holds one export per kind, so a second add is refused even when its parameters
      // equal the first.
      if (s == 0) {
        DATA_STRUCTURE_TEST_CHECK(operations.addExport(table, Kind(k), Name(c), p.quantity, p.component, p.state) == 0,
                                  "(AddExport(dynamicInterchangeTable, kind, name, quantity, component, state)) == (0)");
      } else if (s == 1) {
        bool result = operations.deleteExport(table, Kind(k), Name(c), p.quantity, p.component, p.state);
        if (matches) {
          cr.exported = {};
        } else {
          DATA_STRUCTURE_TEST_CHECK(
              result == 0, "(DeleteExport(dynamicInterchangeTable, kind, name, quantity, component, state)) == (0)");
        }
      } else {
        ExportParameters p2 = RandomExportParameters();
        bool result = operations.replaceExport(table, Kind(k), Name(c), p.quantity, p.component, p.state,
                                               p2.quantity, p2.component, p2.state);
        if (matches) {
          cr.exported = p2;
        } else {
          DATA_STRUCTURE_TEST_CHECK(result == 0,
                                    "(ReplaceExport(dynamicInterchangeTable, kind, name, quantity, component, state, "
                                    "quantity2, component2, state2)) == (0)");
        }
      }
      return;
    }
    if (!mustFail && cr.exported.state != dsNone) {
      if (s <= 1) {
        DATA_STRUCTURE_TEST_CHECK(operations.deleteExport(table, Kind(k), Name(c), cr.exported.quantity,
                                                          cr.exported.component, cr.exported.state) == 1,
                                  "(DeleteExport(dynamicInterchangeTable, kind, name, cr->exportQuantity, "
                                  "cr->exportComponent, cr->exportState)) == (1)");
        cr.exported = {};
      } else {
        ExportParameters p2 = NewExportParameters(k);
        DATA_STRUCTURE_TEST_CHECK(
            operations.replaceExport(table, Kind(k), Name(c), cr.exported.quantity, cr.exported.component,
                                     cr.exported.state, p2.quantity, p2.component, p2.state) == 1,
            "(ReplaceExport(dynamicInterchangeTable, kind, name, cr->exportQuantity, cr->exportComponent, "
            "cr->exportState, quantity2, component2, state2)) == (1)");
        cr.exported = p2;
      }
      return;
    }
    // Reached only when the record holds no export, so the add must succeed.
    ExportParameters p = NewExportParameters(k);
    DATA_STRUCTURE_TEST_CHECK(operations.addExport(table, Kind(k), Name(c), p.quantity, p.component, p.state) == 1,
                              "(AddExport(dynamicInterchangeTable, kind, name, quantity, component, state)) == (1)");
    cr.exported = p;
  }

  // Adds an import with fresh components. Its index range may overlap earlier imports of the same
  // clique, so one index can have several valid components.
  void AddImport(uint32_t c, uint32_t k) {
    ComponentRecord& cr = records[c][k];
    if (cr.nImports >= kMaxEmulatedImports) return;
    EmulatedImport import{};
    RandomImportRange(import.baseIndex, import.quantity);
    import.baseComponent = nextFree[k];
    nextFree[k] += Scaled(k, import.quantity);
    operations.addImport(table, Kind(k), Name(c), import.baseIndex, import.quantity, import.baseComponent);
    // Shifts from the end down, so that no import is overwritten before it has been copied.
    for (uint32_t i = cr.nImports; i > 0; --i) cr.imports[i] = cr.imports[i - 1];
    cr.imports[0] = import;
    ++cr.nImports;
  }

  // Asks for an index range and compares the answer with every import of the record. A range drawn
  // at random may still be covered by chance, so success is worked out from the record and not
  // from mustFail.
  void FindImportCheck(uint32_t c, uint32_t k, bool mustFail) {
    const ComponentRecord& cr = records[c][k];
    uint32_t index = 0, count = 0;
    if (mustFail || cr.nImports == 0) {
      RandomImportRange(index, count);
    } else {
      const EmulatedImport& import = cr.imports[services.Below(cr.nImports)];
      uint32_t lo = services.Below(import.quantity), hi = services.Below(import.quantity);
      if (lo > hi) std::swap(lo, hi);
      // One time in five the whole import is asked for, to test both of its ends at once.
      if (services.Below(5) == 0) {
        lo = 0;
        hi = import.quantity - 1;
      }
      index = import.baseIndex + lo;
      count = hi - lo + 1;
    }
    uint32_t component = 0;
    bool resultA = operations.findImport(table, Kind(k), Name(c), index, count, &component);
    bool resultB = false, matchedComponent = false;
    for (uint32_t i = 0; i < cr.nImports; ++i) {
      const EmulatedImport& import = cr.imports[i];
      // One import has to cover the whole requested range; two adjoining ones do not count.
      if (import.baseIndex <= index && import.baseIndex + import.quantity >= index + count) {
        resultB = true;
        // Any covering import may supply the answer. With base index 20 and base component 100,
        // index 30 is component 110, or 180 for kind 0, where a unit takes 8.
        if (component == import.baseComponent + Scaled(k, index - import.baseIndex)) matchedComponent = true;
      }
    }
    DATA_STRUCTURE_TEST_CHECK(resultA == resultB && resultA == matchedComponent,
                              "resultA == resultB && resultA == matchedComponent");
  }

  struct CliqueAnswer {
    DynamicInterchangeState state = dsNone;
    uint32_t clique = 0, quantity = 0, baseIndex = 0, base = 0;
  };

  // Finds the owner of a component by trying every clique's export and imports of the kind.
  // Tentative exports are passed over because they own no components. The empty answer, with state
  // dsNone, stands for a component that nobody owns.
  CliqueAnswer ScanFor(uint32_t k, uint32_t component) const {
    for (uint32_t c = 0; c < kInterchangeCliques; ++c) {
      const ComponentRecord& cr = records[c][k];
      if (cr.exported.state == dsExport && Unscaled(k, component - cr.exported.component) < cr.exported.quantity)
        return {dsExport, c, cr.exported.quantity, 0, cr.exported.component};
      for (uint32_t i = 0; i < cr.nImports; ++i) {
        const EmulatedImport& import = cr.imports[i];
        if (Unscaled(k, component - import.baseComponent) < import.quantity)
          return {dsImport, c, import.quantity, import.baseIndex, import.baseComponent};
      }
    }
    return {};
  }

  // Checks the lookup from a component back to its clique. Normally the component comes from a
  // range the record holds, so the answer is known in advance; a probe takes any number and gets
  // its answer from ScanFor.
  void FindCliqueCheck(uint32_t c, uint32_t k, bool probe) {
    CliqueAnswer expected;
    uint32_t component = 0;
    if (!probe) {
      const ComponentRecord& cr = records[c][k];
      bool hasExport = cr.exported.state == dsExport;
      // With nothing to pick from, the check turns into a probe.
      if (!hasExport && cr.nImports == 0) {
        probe = true;
      } else if (hasExport && (cr.nImports == 0 || services.Below(2) != 0)) {
        component = cr.exported.component + Scaled(k, services.Below(cr.exported.quantity));
        expected = {dsExport, c, cr.exported.quantity, 0, cr.exported.component};
      } else {
        const EmulatedImport& import = cr.imports[services.Below(cr.nImports)];
        component = import.baseComponent + Scaled(k, services.Below(import.quantity));
        expected = {dsImport, c, import.quantity, import.baseIndex, import.baseComponent};
      }
    }
    if (probe) {
      // Probes run from the first component to 9 units past the last one assigned, so they also
      // hit gaps left by deleted exports and numbers not yet given out. With nextFree at 44 for
      // kind 0, the span is 5 and the highest probe is 4 + 14 * 8 = 116.
      uint32_t span = Unscaled(k, nextFree[k] - Initial(k));
      component = Initial(k) + Scaled(k, services.Below(span + 10));
      expected = ScanFor(k, component);
    }
    uint8_t foundName[kNameBufferSize] = {};
    uint32_t foundQuantity = 0, foundBaseIndex = 0, foundBase = 0;
    DynamicInterchangeState foundState =
        operations.findClique(table, Kind(k), component, foundName, &foundQuantity, &foundBaseIndex, &foundBase);
    static constexpr uint8_t kSystemName[] = {6, 'S', 'y', 's', 't', 'e', 'm'};
    // The emulation adds nothing under this name, so it has no answer to compare with. The length
    // byte is part of the comparison, which makes it an exact match.
    if (memcmp(foundName, kSystemName, sizeof kSystemName) == 0) return;
    DATA_STRUCTURE_TEST_CHECK(foundState == expected.state, "foundState == expectedState");
    if (foundState != dsNone) {
      // If the states differed, expected.clique may still be its default 0, which remains a valid
      // name index.
      const uint8_t* expectedName = Name(expected.clique);
      DATA_STRUCTURE_TEST_CHECK(foundName[0] == expectedName[0] &&
                                    memcmp(foundName + 1, expectedName + 1, foundName[0]) == 0 &&
                                    foundQuantity == expected.quantity && foundBaseIndex == expected.baseIndex &&
                                    foundBase == expected.base,
                                "foundName[0]==expectedName[0] && memcmp(foundName+1, expectedName+1, "
                                "foundName[0])==0 && foundQuantity == expectedQuantity && foundBaseIndex == "
                                "expectedBaseIndex && foundBase == expectedBase");
    }
  }

  const DataStructureTestServices& services;
  const DynamicInterchangeTableOperations& operations;
  RAMReference table;
  // Next unassigned component of each kind; it only grows.
  uint32_t nextFree[kInterchangeKinds] = {};
  ComponentRecord records[kInterchangeCliques][kInterchangeKinds];
};

}  // namespace

void TestDynamicInterchangeTable(const DataStructureTestServices& services,
                                 const DynamicInterchangeTableOperations& operations) {
  DynamicInterchangeEmulation emulation(services, operations);
  for (uint32_t counter = 5000; counter >= 1; --counter) {
    emulation.Step();
    if (counter % 256 == 0) services.Busy();
  }
}
