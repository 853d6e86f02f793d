// PackageExportTable (class 1311): a package's exports, one clique table
// entry per exported clique. Entries (12 bytes) are the clique header, then
// +4 quantity and +8 the first component as the package's volume stores it.
// They live in a PackageExportHashEntries list (class 1347, a data list of
// stride 16: the link word, then the entry), which the extra-format
// derivation knows, so that renumbering reaches the stored components.
//
// Export walks call function(kind, name, quantity, first component,
// parameters); an answer without bit 0 ends the walk, which then answers
// false.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/CliqueTable.h"
#include "Underpinnings/ObjectFramework/EarlyVolumeProxy.h"
#include "Underpinnings/ObjectFramework/ExtraFormat.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "PackageExportTable.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kPackageExportTableClass = PackageExportTable_;

// The entry as the table reads and writes it, and the stride of the entries
// list, are those of the export hash entry.
inline constexpr uint32_t kPackageExportEntrySize = PackageExportHashEntryFields::entrySize;
inline constexpr uint32_t kPackageExportQuantityOffset =
    PackageExportHashEntryFields::InEntry(PackageExportHashEntryFields::quantityOffset);
inline constexpr uint32_t kPackageExportComponentOffset =
    PackageExportHashEntryFields::InEntry(PackageExportHashEntryFields::componentOffset);
inline constexpr uint32_t kPackageExportEntriesStride = PackageExportHashEntryFields::size;
static_assert(kPackageExportEntrySize == 12 && kPackageExportQuantityOffset == 4 &&
              kPackageExportComponentOffset == 8 && kPackageExportEntriesStride == 16);
inline constexpr uint32_t kPackageExportLgCount = 4;
inline constexpr uint16_t kPackageExportMinPercentFull = 33;
inline constexpr uint16_t kPackageExportMaxPercentFull = 150;

inline constexpr OperationNumber kEachExportOperation = operation_EachExport;

// Clique names that begin with this character are the package's private
// business: they are neither registered nor checked.
inline constexpr uint8_t kPrivateCliquePrefix = '@';

using PackageExportFunction = uint32_t (*)(uint8_t kind, const uint8_t* name, uint32_t quantity,
                                           uint32_t component, void* parameters);

void PackageExportTable_Init(RAMReference self);
void PackageExportTable_CreateHashEntriesList(RAMReference self);
// Every export; a table that lies in a ROM volume has its stored components
// made usable through that volume's roster first.
bool PackageExportTable_EachExport(RAMReference self, PackageExportFunction function, void* parameters);

// The exports of a package cluster, without its private cliques; true at
// once when the package has no export table.
bool EachPackageExport(RAMReference package, PackageExportFunction function, void* parameters);
// The same over the export table of a package of a volume being
// integrated, read through the proxy (plain accessors when it is null);
// components are passed as stored.
bool EarlyEachPackageExport(EarlyVolumeProxy* volume, RAMReference exportTable, PackageExportFunction function,
                            void* parameters);

void InstallPackageExportTableRoutines();
