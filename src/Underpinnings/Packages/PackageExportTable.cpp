#include "Underpinnings/Packages/PackageExportTable.h"

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/DataList.h"
#include "Underpinnings/Kernel/HashTable.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCallSite.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/Packages/PackagesCodeWords.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/Packages/PackageClusterFields.h"

namespace {


bool IsPrivate(const uint8_t* name) { return name != nullptr && name[0] > 0 && name[1] == kPrivateCliquePrefix; }

struct ExportWalk {
  PackageExportFunction function;
  void* parameters;
  ROMVolumeRoster rom;
  bool skipPrivate;
};

uint32_t VisitExport(uint8_t kind, const uint8_t* name, uint32_t, HashEntryAccess entry, void* parameters) {
  auto* walk = static_cast<ExportWalk*>(parameters);
  if (walk->skipPrivate && IsPrivate(name)) return erContinue;
  uint32_t component = entry.Word(kPackageExportComponentOffset);
  if (!walk->rom.IsNil()) component = walk->rom.MakeUsableComponentNumber(DynamicInterchangeKind(kind), component).Value();
  // Only going on or stopping: an export walk never removes.
  return walk->function(kind, name, entry.Word(kPackageExportQuantityOffset), component, walk->parameters) & erContinue;
}

bool WalkExports(RAMReference table, ExportWalk& walk) {
  walk.rom = FindROMVolumeRosterByAddress(Locator::Of(table).BlockPointer());
  return TAVEL_OBJECT_METHOD(table.Value(), kEachCliqueEntryOperation,
                             Arguments(0u, 0u, reinterpret_cast<ArgumentWord>(&VisitExport), HostWord(&walk))) != 0;
}

}  // namespace

void PackageExportTable_Init(RAMReference self) {
  NewHashTableParameters parameters{kPackageExportEntrySize, kPackageExportLgCount, kPackageExportMinPercentFull,
                                    kPackageExportMaxPercentFull};
  InheritedObjectMethod(kPackageExportTableClass, self.Value(), kInitOperation, Arguments(HostWord(&parameters)));
}

void PackageExportTable_CreateHashEntriesList(RAMReference self) {
  NewDataListParameters parameters{0, kPackageExportEntriesStride};
  RAMReference entries = Object_NewNear(kPackageExportHashEntriesClass, self, HostWord(&parameters));
  WriteReferenceField(self, HashTableFields::hashEntriesOffset, entries);
}

bool PackageExportTable_EachExport(RAMReference self, PackageExportFunction function, void* parameters) {
  ExportWalk walk{function, parameters, ROMVolumeRoster(), false};
  return WalkExports(self, walk);
}

bool EachPackageExport(RAMReference package, PackageExportFunction function, void* parameters) {
  RAMReference table = ReadReferenceField(package, PackageClusterFields::exportTableOffset);
  if (table.IsNil()) return true;
  ExportWalk walk{function, parameters, ROMVolumeRoster(), true};
  return WalkExports(table, walk);
}

bool EarlyEachPackageExport(EarlyVolumeProxy* volume, RAMReference exportTable, PackageExportFunction function,
                            void* parameters) {
  if (exportTable.IsNil()) return true;
  return EarlyEachCliqueSlot(volume, exportTable, [&](uint8_t kind, const uint8_t* name, uint32_t, Address entry,
                                                       uint32_t entrySize) {
    if (entrySize < kPackageExportEntrySize) Fail(iCannotIntegrateVolume);
    if (IsPrivate(name)) return true;
    uint32_t result = function(kind, name, Board::Load32(entry + kPackageExportQuantityOffset),
                               Board::Load32(entry + kPackageExportComponentOffset), parameters);
    return (result & erContinue) != 0;
  });
}

// Routines --------------------------------------------------------------------------------------

namespace {

using namespace hash_table_detail;
using namespace native_routine_table;
using namespace SystemRoutineCode;

const Routine kRoutines[] = {
    {PackageExportTableCode(kPackageExportTableCreateHashEntriesListSlot),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       PackageExportTable_CreateHashEntriesList(Ref(s));
       return 0;
     }},
    {PackageExportTableCode(kPackageExportTableInitSlot),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       PackageExportTable_Init(Ref(s));
       return 0;
     }},
    {PackageExportTableCode(kPackageExportTableEachExportSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return PackageExportTable_EachExport(Ref(s), reinterpret_cast<PackageExportFunction>(a.words[0]),
                                            HostPointer<void*>(a.words[1]));
     }},
};

const RoutineName kRoutineNames[] = {
    {"PackageExportTable_CreateHashEntriesList", PackageExportTableCode(kPackageExportTableCreateHashEntriesListSlot)},
    {"PackageExportTable_Init", PackageExportTableCode(kPackageExportTableInitSlot)},
    {"PackageExportTable_EachExport", PackageExportTableCode(kPackageExportTableEachExportSlot)},
};

}  // namespace

void InstallPackageExportTableRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
