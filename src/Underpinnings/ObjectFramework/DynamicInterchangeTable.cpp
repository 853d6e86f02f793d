#include "Underpinnings/ObjectFramework/DynamicInterchangeTable.h"

#include "Platform/Board/SystemGlobals.h"

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/DataList.h"
#include "Underpinnings/Kernel/FastenedStack.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/HashTable.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/ComponentKeys.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeNew.h"
#include "Underpinnings/ObjectFramework/NativeRangeMaps.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCallSite.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"
#include "Underpinnings/ObjectFramework/World.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference mainDynamicInterchangeTable;

uint32_t NthComponent(DynamicInterchangeKind kind, uint32_t first, uint32_t i) {
  return kind == dkLocator ? first + 8 * i : first + i;
}

namespace {


// The inverse table: one range-map record per component kind in one
// native block, whose address the table keeps in its inverseTable field.
class InverseTable {
 public:
  static constexpr uint32_t kSize = kComponentKindCount * NativeRangeMap::recordSize;

  explicit InverseTable(Address block) : block_(block) {}
  static InverseTable Of(RAMReference table) {
    return InverseTable(Address(ReadWordField(table, DynamicInterchangeTableFields::inverseTableOffset)));
  }
  static InverseTable New() {
    InverseTable inverse(Native::New(kSize));
    for (uint32_t kind = dkLocator; kind <= dkIntrinsic; ++kind) inverse.Map(DynamicInterchangeKind(kind)).Initialize();
    return inverse;
  }

  bool IsNil() const { return block_.IsNil(); }
  Address GetAddress() const { return block_; }

  // True when some of the components held a value before.
  bool Add(DynamicInterchangeKind kind, uint32_t first, uint32_t count, uint32_t slot) const {
    if (IsNil() || !IsComponentKind(kind) || count == 0) return false;
    uint32_t key = ComponentKey(kind, first);
    return Map(kind).AddRange(key, CountWithinKind(kind, key, count), slot);
  }
  bool Remove(DynamicInterchangeKind kind, uint32_t first, uint32_t count) const {
    if (IsNil() || !IsComponentKind(kind) || count == 0) return false;
    uint32_t key = ComponentKey(kind, first);
    return Map(kind).RemoveRange(key, CountWithinKind(kind, key, count));
  }
  bool Holds(DynamicInterchangeKind kind, uint32_t first, uint32_t count) const {
    if (IsNil() || !IsComponentKind(kind) || count == 0) return false;
    uint32_t key = ComponentKey(kind, first);
    return Map(kind).TestRange(key, CountWithinKind(kind, key, count));
  }
  // The slot of the entry whose run holds the component, 0 for none.
  uint32_t Find(DynamicInterchangeKind kind, uint32_t component) const {
    uint32_t slot = 0;
    if (!IsNil() && IsComponentKind(kind)) Map(kind).Map(ComponentKey(kind, component), slot);
    return slot;
  }
  void Clear() const {
    for (uint32_t kind = dkLocator; kind <= dkIntrinsic; ++kind) Map(DynamicInterchangeKind(kind)).clear();
  }
  void Free() const {
    Clear();
    Native::Delete(block_);
  }

 private:
  NativeRangeMap Map(DynamicInterchangeKind kind) const {
    return NativeRangeMap(block_ + (kind - 1) * NativeRangeMap::recordSize);
  }

  Address block_;
};

DynamicInterchangeEntry Decode(HashEntryAccess entry) {
  return {entry.Word(DynamicInterchangeEntryFields::indexOffset),
          entry.Word(DynamicInterchangeEntryFields::quantityOffset),
          entry.Word(DynamicInterchangeEntryFields::componentOffset)};
}
DynamicInterchangeEntry DecodeBytes(const uint8_t* entry) {
  return {LoadEntryWord(entry + DynamicInterchangeEntryFields::indexOffset),
          LoadEntryWord(entry + DynamicInterchangeEntryFields::quantityOffset),
          LoadEntryWord(entry + DynamicInterchangeEntryFields::componentOffset)};
}

bool StateAgrees(DynamicInterchangeState state, uint32_t component) {
  return (state == dsExport && component != 0) || (state == dsTentative && component == 0);
}

// Walks the entries of (kind, name) with `visit` (index, entry) → result.
template <class Visit>
bool EachMatching(RAMReference self, uint8_t kind, const uint8_t* name, bool modify, Visit&& visit) {
  auto trampoline = +[](uint32_t index, HashEntryAccess entry, void* parameters) -> uint32_t {
    return (*static_cast<Visit*>(parameters))(index, entry);
  };
  return TAVEL_OBJECT_METHOD(self.Value(), kEachMatchingCliqueEntryOperation,
                             Arguments(uint32_t(kind), HostWord(name), uint32_t(modify), 0u,
                                       reinterpret_cast<ArgumentWord>(trampoline), HostWord(&visit))) != 0;
}

// The entry in slot `index` (from 1), read where it lies.
Address SlotEntry(RAMReference self, uint32_t index) {
  return HashEntryAddress(ReadReferenceField(self, HashTableFields::hashEntriesOffset), index) + 4;
}

void AddDynamicTableEntry(RAMReference self, uint8_t kind, const uint8_t* name, uint32_t index, uint32_t quantity,
                          uint32_t component) {
  uint8_t entry[DynamicInterchangeEntryFields::size] = {};
  StoreEntryWord(entry + DynamicInterchangeEntryFields::indexOffset, index);
  StoreEntryWord(entry + DynamicInterchangeEntryFields::quantityOffset, quantity);
  StoreEntryWord(entry + DynamicInterchangeEntryFields::componentOffset, component);
  uint32_t slot = uint32_t(TAVEL_OBJECT_METHOD(self.Value(), kAddCliqueEntryOperation,
                                               Arguments(uint32_t(kind), HostWord(name), HostWord(entry))));
  if (component == 0) return;
  uint32_t depth = FastenObject(self);
  bool held = InverseTable::Of(self).Add(DynamicInterchangeKind(kind), component, quantity, slot);
  TAVEL_CHECK_TEXT(!held, "inverseTable->AddRange(kind, component, quantity, index) is new");
  UnfastenObject(depth);
}

}  // namespace

// Life -----------------------------------------------------------------------------------------

void DynamicInterchangeTable_Init(RAMReference self, const NewHashTableParameters* parameters) {
  NewHashTableParameters own{DynamicInterchangeEntryFields::size, kDefaultInterchangeLgCount,
                             kDefaultInterchangeMinPercentFull, kDefaultInterchangeMaxPercentFull};
  if (parameters != nullptr) {
    own.initialLgTableSize = parameters->initialLgTableSize;
    own.minPercentFull = parameters->minPercentFull;
    own.maxPercentFull = parameters->maxPercentFull;
  }
  InheritedObjectMethod(kDynamicInterchangeTableClass, self.Value(), kInitOperation, Arguments(HostWord(&own)));
  WriteWordField(self, DynamicInterchangeTableFields::inverseTableOffset, InverseTable::New().GetAddress().Value());
}

void DynamicInterchangeTable_Finalize(RAMReference self) {
  InverseTable inverse = InverseTable::Of(self);
  if (!inverse.IsNil()) inverse.Free();
  WriteWordField(self, DynamicInterchangeTableFields::inverseTableOffset, 0);
  InheritedObjectMethod(kDynamicInterchangeTableClass, self.Value(), kFinalizeOperation);
}

void DynamicInterchangeTable_HashEntryIndexChanged(RAMReference self, const uint8_t* entry, uint32_t from,
                                                   uint32_t to) {
  DynamicInterchangeEntry moved = DecodeBytes(entry);
  if (moved.component != 0) {
    auto kind = DynamicInterchangeKind(CliqueTableEntryLocatorKind(entry));
    InverseTable inverse = InverseTable::Of(self);
    TAVEL_CHECK_TEXT(inverse.Find(kind, moved.component) == from, "the moved entry's range held its old index");
    bool replaced = inverse.Add(kind, moved.component, moved.quantity, to);
    TAVEL_CHECK_TEXT(replaced, "an existing range was replaced");
  }
  InheritedObjectMethod(kDynamicInterchangeTableClass, self.Value(), kHashEntryIndexChangedOperation,
                        Arguments(HostWord(entry), from, to));
}

void DynamicInterchangeTable_FixInverseTable(RAMReference self) {
  InverseTable old = InverseTable::Of(self);
  WriteWordField(self, DynamicInterchangeTableFields::inverseTableOffset, 0);
  if (!old.IsNil()) old.Free();
  InverseTable fresh = InverseTable::New();
  WriteWordField(self, DynamicInterchangeTableFields::inverseTableOffset, fresh.GetAddress().Value());
  auto addOne = +[](uint8_t kind, const uint8_t*, uint32_t index, HashEntryAccess entry, void* parameters) -> uint32_t {
    DynamicInterchangeEntry e = Decode(entry);
    if (e.component != 0) {
      bool held = static_cast<InverseTable*>(parameters)->Add(DynamicInterchangeKind(kind), e.component, e.quantity,
                                                              index);
      TAVEL_CHECK_TEXT(!held, "each entry's range is new");
    }
    return erContinue;
  };
  TAVEL_OBJECT_METHOD(self.Value(), kEachCliqueEntryOperation,
                      Arguments(1u, 1u, reinterpret_cast<ArgumentWord>(addOne), HostWord(&fresh)));
}

// Exports --------------------------------------------------------------------------------------

DynamicInterchangeState DynamicInterchangeTable_FindExport(RAMReference self, uint8_t kind, const uint8_t* name,
                                                           uint32_t* quantity, uint32_t* component) {
  DynamicInterchangeState state = dsNone;
  EachMatching(self, kind, name, false, [&](uint32_t, HashEntryAccess entry) -> uint32_t {
    DynamicInterchangeEntry e = Decode(entry);
    if (!e.IsGeneralExport()) return erContinue;
    if (quantity != nullptr) *quantity = e.quantity;
    if (component != nullptr) *component = e.component;
    state = e.component != 0 ? dsExport : dsTentative;
    return erStop;
  });
  return state;
}

uint32_t DynamicInterchangeTable_FindExportedComponentNumber(RAMReference self, uint8_t kind, const uint8_t* name,
                                                             uint32_t index) {
  uint32_t quantity = 0, component = 0;
  if (DynamicInterchangeTable_FindExport(self, kind, name, &quantity, &component) != dsExport) return 0;
  // An index past the export's run names nothing it exports.
  if (index >= quantity) return 0;
  return NthComponent(DynamicInterchangeKind(kind), component, index);
}

bool DynamicInterchangeTable_AddExport(RAMReference self, uint8_t kind, const uint8_t* name, uint32_t quantity,
                                       uint32_t component, DynamicInterchangeState state) {
  TAVEL_CHECK_TEXT(quantity && StateAgrees(state, component),
                   "quantity && (state==dsExport && component || state==dsTentative && !component)");
  if (DynamicInterchangeTable_FindExport(self, kind, name, nullptr, nullptr) != dsNone) return false;
  AddDynamicTableEntry(self, kind, name, kExportIndex, quantity, component);
  return true;
}

bool DynamicInterchangeTable_DeleteExport(RAMReference self, uint8_t kind, const uint8_t* name, uint32_t quantity,
                                          uint32_t component, DynamicInterchangeState state) {
  TAVEL_CHECK_TEXT(StateAgrees(state, component), "state==dsExport && component || state==dsTentative && !component");
  bool removed = false;
  EachMatching(self, kind, name, true, [&](uint32_t, HashEntryAccess entry) -> uint32_t {
    DynamicInterchangeEntry e = Decode(entry);
    if (!e.IsGeneralExport() || e.quantity != quantity || e.component != component) return erContinue;
    removed = true;
    return erRemoveStop;
  });
  if (!removed) return false;
  if (component != 0) {
    bool went = InverseTable::Of(self).Remove(DynamicInterchangeKind(kind), component, quantity);
    TAVEL_CHECK_TEXT(went, "exactly one range was removed");
  }
  return true;
}

bool DynamicInterchangeTable_ReplaceExport(RAMReference self, uint8_t kind, const uint8_t* name,
                                           uint32_t oldQuantity, uint32_t oldComponent,
                                           DynamicInterchangeState oldState, uint32_t newQuantity,
                                           uint32_t newComponent, DynamicInterchangeState newState) {
  TAVEL_CHECK_TEXT(StateAgrees(oldState, oldComponent),
                   "oldState==dsExport && oldComponent || oldState==dsTentative && !oldComponent");
  TAVEL_CHECK_TEXT(StateAgrees(newState, newComponent),
                   "newState==dsExport && newComponent || newState==dsTentative && !newComponent");
  uint32_t depth = FastenObject(self);
  uint32_t slot = 0;
  EachMatching(self, kind, name, true, [&](uint32_t index, HashEntryAccess entry) -> uint32_t {
    DynamicInterchangeEntry e = Decode(entry);
    if (!e.IsGeneralExport() || e.quantity != oldQuantity || e.component != oldComponent) return erContinue;
    entry.SetWord(DynamicInterchangeEntryFields::quantityOffset, newQuantity);
    entry.SetWord(DynamicInterchangeEntryFields::componentOffset, newComponent);
    slot = index;
    return erStop;
  });
  if (slot != 0) {
    InverseTable inverse = InverseTable::Of(self);
    auto k = DynamicInterchangeKind(kind);
    if (oldComponent != 0) inverse.Remove(k, oldComponent, oldQuantity);
    if (newComponent != 0) {
      bool held = inverse.Add(k, newComponent, newQuantity, slot);
      TAVEL_CHECK_TEXT(!held, "inverseTable->AddRange(kind, newComponent, newQuantity, index) is new");
    }
  }
  UnfastenObject(depth);
  return slot != 0;
}

// Imports --------------------------------------------------------------------------------------

bool DynamicInterchangeTable_FindImport(RAMReference self, uint8_t kind, const uint8_t* name, uint32_t index,
                                        uint32_t quantity, uint32_t* component) {
  bool found = false;
  EachMatching(self, kind, name, false, [&](uint32_t, HashEntryAccess entry) -> uint32_t {
    DynamicInterchangeEntry e = Decode(entry);
    // 64-bit sums: an index near the top must not wrap into a match.
    if (!e.IsImport() || e.index > index || uint64_t(index) + quantity > uint64_t(e.index) + e.quantity)
      return erContinue;
    if (component != nullptr) *component = NthComponent(DynamicInterchangeKind(kind), e.component, index - e.index);
    found = true;
    return erStop;
  });
  return found;
}

void DynamicInterchangeTable_AddImport(RAMReference self, uint8_t kind, const uint8_t* name, uint32_t index,
                                       uint32_t quantity, uint32_t component) {
  if (quantity == 0) return;
  TAVEL_CHECK_TEXT(component != 0, "component != 0");
  if (component == 0) return;
  AddDynamicTableEntry(self, kind, name, index, quantity, component);
}

bool DynamicInterchangeTable_DeleteImport(RAMReference self, uint8_t kind, const uint8_t* name, uint32_t index,
                                          uint32_t quantity, uint32_t component) {
  bool removed = false;
  EachMatching(self, kind, name, true, [&](uint32_t, HashEntryAccess entry) -> uint32_t {
    DynamicInterchangeEntry e = Decode(entry);
    if (!e.IsImport() || e.index != index || e.quantity != quantity || e.component != component) return erContinue;
    removed = true;
    return erRemoveStop;
  });
  if (removed) InverseTable::Of(self).Remove(DynamicInterchangeKind(kind), component, quantity);
  return removed;
}

uint32_t DynamicInterchangeTable_FindImaginary(RAMReference self, uint8_t kind, const uint8_t* name, uint32_t index,
                                               uint32_t quantity) {
  uint32_t component = 0;
  if (DynamicInterchangeTable_FindImport(self, kind, name, index, quantity, &component)) return component;
  if (quantity == 0 || !IsComponentKind(DynamicInterchangeKind(kind))) return 0;
  uint32_t first = 0;
  if (kind == dkLocator) {
    Locator locators = MainRAMHeap().AllocateImaginaryLocators(quantity);
    first = locators.IsNil() ? 0 : locators.Reference().Value();
  } else {
    first = AllocateComponentNumberRange(NonObjectComponentKind(kind - dkClass), quantity).Value();
  }
  if (first == 0) return 0;
  DynamicInterchangeTable_AddImport(self, kind, name, index, quantity, first);
  return first;
}

DynamicInterchangeState DynamicInterchangeTable_FindClique(RAMReference self, uint8_t kind, uint32_t component,
                                                           uint8_t* name, uint32_t* quantity, uint32_t* index,
                                                           uint32_t* first) {
  if (component == 0) return dsNone;
  TAVEL_CHECK_TEXT(kind != dkLocator || (component & referenceKindM) == kLocatorReferenceOffset,
                   "kind != dkLocator || ((uint)component & referenceKindM) == rkHandle");
  uint32_t slot = InverseTable::Of(self).Find(DynamicInterchangeKind(kind), component);
  if (slot == 0) return dsNone;
  Address entry = SlotEntry(self, slot);
  DynamicInterchangeEntry e{Board::Load32(entry + DynamicInterchangeEntryFields::indexOffset),
                            Board::Load32(entry + DynamicInterchangeEntryFields::quantityOffset),
                            Board::Load32(entry + DynamicInterchangeEntryFields::componentOffset)};
  if (name != nullptr)
    CliqueNameTable_CopyName(CliqueTable_NameTable(self), Board::Load32(entry) & 0xFFFFFF, name);
  if (quantity != nullptr) *quantity = e.quantity;
  if (first != nullptr) *first = e.component;
  if (index != nullptr) *index = e.IsImport() ? e.index : 0;
  return e.IsImport() ? dsImport : dsExport;
}

// Routines --------------------------------------------------------------------------------------

namespace {

using namespace hash_table_detail;
using namespace native_routine_table;
using namespace SystemRoutineCode;

const uint8_t* N(ArgumentWord word) { return HostPointer<const uint8_t*>(word); }
uint8_t K(ArgumentWord word) { return uint8_t(W(word)); }
DynamicInterchangeState S(ArgumentWord word) { return DynamicInterchangeState(W(word)); }

const Routine kRoutines[] = {
    {DynamicInterchangeTableCode(kDynamicInterchangeHashEntryIndexChangedSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       DynamicInterchangeTable_HashEntryIndexChanged(Ref(s), N(a.words[0]), W(a.words[1]), W(a.words[2]));
       return 0;
     }},
    {DynamicInterchangeTableCode(kDynamicInterchangeReplaceExportSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return DynamicInterchangeTable_ReplaceExport(Ref(s), K(a.words[0]), N(a.words[1]), W(a.words[2]),
                                                    W(a.words[3]), S(a.words[4]), W(a.words[5]), W(a.words[6]),
                                                    S(a.words[7]));
     }},
    {DynamicInterchangeTableCode(kDynamicInterchangeFinalizeSlot),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       DynamicInterchangeTable_Finalize(Ref(s));
       return 0;
     }},
    {DynamicInterchangeTableCode(kDynamicInterchangeInitSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       bool none = IsNoInitParameters(a.words[0]) || a.words[0] == 0;
       DynamicInterchangeTable_Init(Ref(s), none ? nullptr : HostPointer<const NewHashTableParameters*>(a.words[0]));
       return 0;
     }},
    {DynamicInterchangeTableCode(kDynamicInterchangeFixInverseTableSlot),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       DynamicInterchangeTable_FixInverseTable(Ref(s));
       return 0;
     }},
    {DynamicInterchangeTableCode(kDynamicInterchangeFindExportSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return DynamicInterchangeTable_FindExport(Ref(s), K(a.words[0]), N(a.words[1]),
                                                 HostPointer<uint32_t*>(a.words[2]),
                                                 HostPointer<uint32_t*>(a.words[3]));
     }},
    {DynamicInterchangeTableCode(kDynamicInterchangeAddExportSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return DynamicInterchangeTable_AddExport(Ref(s), K(a.words[0]), N(a.words[1]), W(a.words[2]), W(a.words[3]),
                                                S(a.words[4]));
     }},
    {DynamicInterchangeTableCode(kDynamicInterchangeDeleteExportSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return DynamicInterchangeTable_DeleteExport(Ref(s), K(a.words[0]), N(a.words[1]), W(a.words[2]),
                                                   W(a.words[3]), S(a.words[4]));
     }},
    {DynamicInterchangeTableCode(kDynamicInterchangeFindExportedComponentNumberSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return DynamicInterchangeTable_FindExportedComponentNumber(Ref(s), K(a.words[0]), N(a.words[1]),
                                                                  W(a.words[2]));
     }},
    {DynamicInterchangeTableCode(kDynamicInterchangeFindImportSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return DynamicInterchangeTable_FindImport(Ref(s), K(a.words[0]), N(a.words[1]), W(a.words[2]), W(a.words[3]),
                                                 HostPointer<uint32_t*>(a.words[4]));
     }},
    {DynamicInterchangeTableCode(kDynamicInterchangeAddImportSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       DynamicInterchangeTable_AddImport(Ref(s), K(a.words[0]), N(a.words[1]), W(a.words[2]), W(a.words[3]),
                                         W(a.words[4]));
       return 0;
     }},
    {DynamicInterchangeTableCode(kDynamicInterchangeFindImaginarySlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return DynamicInterchangeTable_FindImaginary(Ref(s), K(a.words[0]), N(a.words[1]), W(a.words[2]),
                                                    W(a.words[3]));
     }},
    {DynamicInterchangeTableCode(kDynamicInterchangeFindCliqueSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return DynamicInterchangeTable_FindClique(
           Ref(s), K(a.words[0]), W(a.words[1]), HostPointer<uint8_t*>(a.words[2]), HostPointer<uint32_t*>(a.words[3]),
           HostPointer<uint32_t*>(a.words[4]), HostPointer<uint32_t*>(a.words[5]));
     }},
    {DynamicInterchangeTableCode(kDynamicInterchangeDeleteImportSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return DynamicInterchangeTable_DeleteImport(Ref(s), K(a.words[0]), N(a.words[1]), W(a.words[2]),
                                                   W(a.words[3]), W(a.words[4]));
     }},
};

// The names the system image binds these routines by.
const RoutineName kRoutineNames[] = {
    {"DynamicInterchangeTable_HashEntryIndexChanged", DynamicInterchangeTableCode(kDynamicInterchangeHashEntryIndexChangedSlot)},
    {"DynamicInterchangeTable_ReplaceExport", DynamicInterchangeTableCode(kDynamicInterchangeReplaceExportSlot)},
    {"DynamicInterchangeTable_Finalize", DynamicInterchangeTableCode(kDynamicInterchangeFinalizeSlot)},
    {"DynamicInterchangeTable_Init", DynamicInterchangeTableCode(kDynamicInterchangeInitSlot)},
    {"DynamicInterchangeTable_FixInverseTable", DynamicInterchangeTableCode(kDynamicInterchangeFixInverseTableSlot)},
    {"DynamicInterchangeTable_FindExport", DynamicInterchangeTableCode(kDynamicInterchangeFindExportSlot)},
    {"DynamicInterchangeTable_AddExport", DynamicInterchangeTableCode(kDynamicInterchangeAddExportSlot)},
    {"DynamicInterchangeTable_DeleteExport", DynamicInterchangeTableCode(kDynamicInterchangeDeleteExportSlot)},
    {"DynamicInterchangeTable_FindExportedComponentNumber", DynamicInterchangeTableCode(kDynamicInterchangeFindExportedComponentNumberSlot)},
    {"DynamicInterchangeTable_FindImport", DynamicInterchangeTableCode(kDynamicInterchangeFindImportSlot)},
    {"DynamicInterchangeTable_AddImport", DynamicInterchangeTableCode(kDynamicInterchangeAddImportSlot)},
    {"DynamicInterchangeTable_FindImaginary", DynamicInterchangeTableCode(kDynamicInterchangeFindImaginarySlot)},
    {"DynamicInterchangeTable_FindClique", DynamicInterchangeTableCode(kDynamicInterchangeFindCliqueSlot)},
    {"DynamicInterchangeTable_DeleteImport", DynamicInterchangeTableCode(kDynamicInterchangeDeleteImportSlot)},
};

}  // namespace

void InstallDynamicInterchangeTableRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
