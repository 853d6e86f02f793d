// DynamicInterchangeTable (class 1343): the running system's registry of
// what is exported and imported by clique, a clique table whose entries
// bind (kind, clique name) to runs of components.
//
// Fields: CliqueTable's, then +28 inverseTable, the address of a native
// block that leads back from a component to the slot of the entry whose
// run holds it. It is never stored with the table: Init makes it,
// FixInverseTable rebuilds it, Finalize frees it.
//
// Entries (16 bytes, slots of 20): +0 the clique header, +4 index (the
// clique index of the first component bound by an import; 0xFFFFFFFF for
// an export), +8 quantity, +12 component (the first one; a reference for
// dkLocator; 0 for a tentative export).
//
// The inverse block holds one range-map record per component kind, keyed
// as ComponentKeys.h says (references rotated right by 3 bits, so a run of
// locators is one run of keys); each run's value is a 1-based slot index.
#pragma once

#include <cstdint>

#include "Platform/Board/RecordView.h"
#include "Underpinnings/ObjectFramework/CliqueTable.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "DynamicInterchangeTable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kDynamicInterchangeTableClass{1343};

// The table's own field, after CliqueTable's.
class DynamicInterchangeTableFields {
 public:
  static constexpr RecordField<uint32_t> inverseTableOffset{_DynamicInterchangeTable_inverseTable_fixedOffset_};
  static constexpr uint32_t size = _DynamicInterchangeTable_fixedOffset_ + _DynamicInterchangeTable_leafSize_;
};
static_assert(RecordFieldsFit(DynamicInterchangeTableFields::size, DynamicInterchangeTableFields::inverseTableOffset));
static_assert(DynamicInterchangeTableFields::inverseTableOffset == CliqueTableFields::size &&
              DynamicInterchangeTableFields::inverseTableOffset == 28 && DynamicInterchangeTableFields::size == 32);

// An entry, as the hash table hands it over.
class DynamicInterchangeEntryFields {
 public:
  static constexpr RecordField<uint32_t> headerOffset{0};
  static constexpr RecordField<uint32_t> indexOffset{4};
  static constexpr RecordField<uint32_t> quantityOffset{8};
  static constexpr RecordField<uint32_t> componentOffset{12};
  static constexpr uint32_t size = 16;
};
static_assert(RecordFieldsFit(DynamicInterchangeEntryFields::size, DynamicInterchangeEntryFields::headerOffset,
                              DynamicInterchangeEntryFields::indexOffset, DynamicInterchangeEntryFields::quantityOffset,
                              DynamicInterchangeEntryFields::componentOffset));

inline constexpr uint32_t kExportIndex = 0xFFFFFFFF;

inline constexpr uint32_t kDefaultInterchangeLgCount = 4;
inline constexpr uint16_t kDefaultInterchangeMinPercentFull = 25;
inline constexpr uint16_t kDefaultInterchangeMaxPercentFull = 200;

enum DynamicInterchangeState : uint32_t { dsNone = 0, dsImport = 1, dsExport = 2, dsTentative = 3 };

inline constexpr OperationNumber kReplaceExportOperation{0xa25};
inline constexpr OperationNumber kFixInverseTableOperation{0x120b};
inline constexpr OperationNumber kFindExportOperation{0x128a};
inline constexpr OperationNumber kAddExportOperation{0x128b};
inline constexpr OperationNumber kDeleteExportOperation{0x128c};
inline constexpr OperationNumber kFindExportedComponentNumberOperation{0x128d};
inline constexpr OperationNumber kFindImportOperation{0x128e};
inline constexpr OperationNumber kAddImportOperation{0x128f};
inline constexpr OperationNumber kFindImaginaryOperation{0x1290};
inline constexpr OperationNumber kFindCliqueOperation{0x1291};
inline constexpr OperationNumber kDeleteImportOperation{0x12b5};

// The system's one table, made transient at bring-up; nil before.
extern RAMReference mainDynamicInterchangeTable;

// A decoded entry, as it lies in a slot.
struct DynamicInterchangeEntry {
  uint32_t index = kExportIndex;
  uint32_t quantity = 0;
  uint32_t component = 0;

  bool IsImport() const { return index != kExportIndex; }
  bool IsGeneralExport() const { return index == kExportIndex; }
  bool GeneralExportIsExport() const { return IsGeneralExport() && component != 0; }
  bool GeneralExportIsTentative() const { return IsGeneralExport() && component == 0; }
};

// The i-th component of a run that starts at `first`: references of
// consecutive locators lie 8 apart.
uint32_t NthComponent(DynamicInterchangeKind kind, uint32_t first, uint32_t i);

// The table's methods (callers send the operations instead). Names are
// length-prefixed.
void DynamicInterchangeTable_Init(RAMReference self, const NewHashTableParameters* parameters);
void DynamicInterchangeTable_Finalize(RAMReference self);
void DynamicInterchangeTable_HashEntryIndexChanged(RAMReference self, const uint8_t* entry, uint32_t from,
                                                   uint32_t to);
void DynamicInterchangeTable_FixInverseTable(RAMReference self);
DynamicInterchangeState DynamicInterchangeTable_FindExport(RAMReference self, uint8_t kind, const uint8_t* name,
                                                           uint32_t* quantity, uint32_t* component);
bool DynamicInterchangeTable_AddExport(RAMReference self, uint8_t kind, const uint8_t* name, uint32_t quantity,
                                       uint32_t component, DynamicInterchangeState state);
bool DynamicInterchangeTable_DeleteExport(RAMReference self, uint8_t kind, const uint8_t* name, uint32_t quantity,
                                          uint32_t component, DynamicInterchangeState state);
bool DynamicInterchangeTable_ReplaceExport(RAMReference self, uint8_t kind, const uint8_t* name,
                                           uint32_t oldQuantity, uint32_t oldComponent,
                                           DynamicInterchangeState oldState, uint32_t newQuantity,
                                           uint32_t newComponent, DynamicInterchangeState newState);
uint32_t DynamicInterchangeTable_FindExportedComponentNumber(RAMReference self, uint8_t kind, const uint8_t* name,
                                                             uint32_t index);
bool DynamicInterchangeTable_FindImport(RAMReference self, uint8_t kind, const uint8_t* name, uint32_t index,
                                        uint32_t quantity, uint32_t* component);
void DynamicInterchangeTable_AddImport(RAMReference self, uint8_t kind, const uint8_t* name, uint32_t index,
                                       uint32_t quantity, uint32_t component);
bool DynamicInterchangeTable_DeleteImport(RAMReference self, uint8_t kind, const uint8_t* name, uint32_t index,
                                          uint32_t quantity, uint32_t component);
uint32_t DynamicInterchangeTable_FindImaginary(RAMReference self, uint8_t kind, const uint8_t* name, uint32_t index,
                                               uint32_t quantity);
// `name` receives the clique's name (256 bytes).
DynamicInterchangeState DynamicInterchangeTable_FindClique(RAMReference self, uint8_t kind, uint32_t component,
                                                           uint8_t* name, uint32_t* quantity, uint32_t* index,
                                                           uint32_t* first);

void InstallDynamicInterchangeTableRoutines();
