// Volume import tables: the clique tables in which a volume records, by
// clique name, the components of other packages its objects store, under
// which numbers they stored them, and which package supplied them.
//
// Every entry begins (big-endian words):
//   +0 kind (8 bits) and clique name offset (24 bits)   +4 index
//   +8 package name offset (0xFFFFFFFF: none)            +12 quantity
// A ROM entry (class 1352, 20 bytes) adds +16 component. A RAM entry
// (class 1330, 40 bytes) adds +16 component, +20 quantity1, +24 component1,
// +28 component2, +32 oldComponent1, +36 oldComponent2: one numbering for
// the whole range (component), or two (component1 for the first quantity1
// components, component2 for the rest).
//
// Component i of an import is stored as the numbering's number + (i -
// its first index) x scale, the scale being 8 for locators and 1 otherwise.
#pragma once

#include <cstdint>
#include <string>

#include "Underpinnings/ObjectFramework/AtomicWrite.h"
#include "Underpinnings/ObjectFramework/CliqueTable.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/EarlyVolumeProxy.h"
#include "Underpinnings/ObjectFramework/References.h"
#define TAVEL_GENERATED_HEADER "VolumeImportTable.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

class RAMHeap;

inline constexpr ClassNumber kRAMVolumeImportTableClass = RAMVolumeImportTable_;
inline constexpr ClassNumber kROMVolumeImportTableClass = ROMVolumeImportTable_;

inline constexpr OperationNumber kInsertImportRangeOperation = operation_InsertImportRange;
inline constexpr OperationNumber kEachVolumeImportOperation = operation_EachVolumeImport;

namespace volume_import_entry {
inline constexpr uint32_t index = 4;
inline constexpr uint32_t packageNameOffset = 8;
inline constexpr uint32_t quantity = 12;
inline constexpr uint32_t component = 16;
inline constexpr uint32_t quantity1 = 20;
inline constexpr uint32_t component1 = 24;
inline constexpr uint32_t component2 = 28;
inline constexpr uint32_t oldComponent1 = 32;
inline constexpr uint32_t oldComponent2 = 36;
inline constexpr uint32_t ramSize = 40;
inline constexpr uint32_t romSize = 20;
// The seven words from quantity that an early modification rewrites.
inline constexpr uint32_t modifiedBytes = 28;
}  // namespace volume_import_entry

// The hash parameters of both concrete classes: 2^4 chains, 33 % and 150 %.
inline constexpr uint32_t kVolumeImportTableLgCount = 4;
inline constexpr uint16_t kVolumeImportTableMinPercentFull = 33;
inline constexpr uint16_t kVolumeImportTableMaxPercentFull = 150;

// The numberings of an import, as the merging sees them: up to three runs
// of clique indices, each stored in one numbering, known by its origin
// (the number clique index 0 would have).
struct MiniComponentRange {
  uint32_t origin = 0;
  uint32_t index = 0;
  uint32_t quantity = 0;
};
struct MiniComponentRangeSet {
  uint8_t kind = 0;
  bool overlapped = false;
  uint32_t nMiniRanges = 0;
  MiniComponentRange miniRanges[3];

  // Adds indices index .. index + quantity - 1 stored from `stored`.
  void AddRange(uint32_t stored, uint32_t index, uint32_t quantity);
  // Writes the set as one RAM entry's index, quantity and numberings (the
  // old numberings cleared); false when it cannot be one entry.
  bool WriteInto(HashEntryAccess entry) const;
};

uint32_t ImportScale(uint8_t kind);

// Records that the volume stores components index .. index + quantity - 1
// of the clique from number `component` on. The package name (or null) is
// length-prefixed; an empty one records none.
void RAMVolumeImportTable_InsertImportRange(RAMReference table, uint8_t kind, const uint8_t* cliqueName,
                                            uint32_t quantity, uint32_t index, uint32_t component,
                                            const uint8_t* packageName);

using VolumeImportFunction = uint32_t (*)(uint8_t kind, const uint8_t* cliqueName, uint32_t index, uint32_t quantity,
                                          uint32_t quantity1, uint32_t component, uint32_t component1,
                                          uint32_t component2, const uint8_t* packageName, void* parameters);
// Calls the function for each entry; the package name is empty when none
// was recorded, and a ROM entry's split fields are 0. False when the
// function stopped the walk.
bool VolumeImportTable_EachVolumeImport(RAMReference table, VolumeImportFunction function, void* parameters);

using EarlyVolumeImportFunction = uint32_t (*)(uint8_t kind, const uint8_t* cliqueName, uint32_t index,
                                               uint32_t quantity, uint32_t quantity1, uint32_t component,
                                               uint32_t component1, uint32_t component2, uint32_t oldComponent1,
                                               uint32_t oldComponent2, void* parameters);
// The walks of a volume being integrated, through its proxy. A nil table
// answers true; a table of another class than the two import tables fails
// with iCannotIntegrateVolume. The move flag is handed to the early clique
// walk; without it the clique name passed is null.
bool EarlyEachVolumeImportTableImport(EarlyVolumeProxy& volume, RAMReference storageVolumeCluster, RAMReference table,
                                      bool move, EarlyVolumeImportFunction function, void* parameters);
// The same for a RAM table of the running system.
bool SimpleEarlyEachVolumeImportTableImport(RAMReference table, bool move, EarlyVolumeImportFunction function,
                                            void* parameters);

using EarlyModifyVolumeImportFunction = uint32_t (*)(uint8_t kind, const uint8_t* cliqueName, uint32_t index,
                                                     uint32_t* quantity, uint32_t* quantity1, uint32_t* component,
                                                     uint32_t* component1, uint32_t* component2,
                                                     uint32_t* oldComponent1, uint32_t* oldComponent2,
                                                     void* parameters);
// Walks the RAM entries and lets the function change the seven words from
// quantity on a copy; changed words go back in one atomic several-word
// write recorded in `state` (the atomic-write record of the heap that
// holds the volume), so a power loss leaves each entry all old or all new.
bool EarlyModifyEachVolumeImportTableImport(EarlyVolumeProxy& volume, AtomicWriteState state,
                                            RAMReference storageVolumeCluster, RAMReference table, bool move,
                                            EarlyModifyVolumeImportFunction function, void* parameters);
bool SimpleEarlyModifyEachVolumeImportTableImport(RAMHeap heap, RAMReference table, bool move,
                                                  EarlyModifyVolumeImportFunction function, void* parameters);

// The imports of a volume being integrated that no export meets: for each
// import the clique's export in the main dynamic interchange table (a
// tentative one too, while integration checks imports) satisfies the
// clique indices below its quantity; for each numbering of the import (the
// whole range, the first piece, the second piece) that still has indices
// left, function(kind, clique name, first stored number left, how many,
// parameters). A false answer ends the walk with false. The clique names
// are always read (the lookup needs them); the move flag goes to the walk
// under it.
using UndefinedImportFunction = bool (*)(uint8_t kind, const uint8_t* cliqueName, uint32_t component,
                                         uint32_t quantity, void* parameters);
bool EarlyEachUndefinedImportOnVolume(EarlyVolumeProxy& volume, RAMReference storageVolumeCluster, RAMReference table,
                                      bool move, UndefinedImportFunction function, void* parameters);

// A package name's characters (16-bit, most significant byte first, as a
// text stores them) as a length-prefixed string in `buffer` (256 bytes):
// cut by whole characters, never between the halves of a surrogate pair,
// to at most 255 bytes.
void PackageNameToPascalString(const uint8_t* formData, uint32_t formDataSize, uint8_t* buffer);
// The way back: the characters of such a string (a last odd byte is
// dropped), and a new text of them.
std::u16string PascalStringToPackageNameCharacters(const uint8_t* string);
RAMReference PascalStringToPackageName(const uint8_t* string);

// For one RAM volume: drops the numberings that no object of its heap
// uses any more and the entries left without one. Nothing happens when the
// volume's container is low on memory or it has no import table.
void RemoveUnusedVolumeImportsOnVolume(RAMHeap heap, RAMReference storageVolumeCluster);
// For every RAM volume.
void RemoveUnusedVolumeImports();

void InstallVolumeImportTableRoutines();
