/*
 * Works out which numbers in a package's volume stand for imports that nothing supplies, then
 * answers questions about single numbers. The constructor walks the volume's import table, enters
 * the part of each numbering that the main table's export leaves uncovered, and then takes out
 * what the package exports itself. Each range in the map carries a value that leads back to an
 * entry with the clique and package names. CheckDefined looks a number up and removes the whole
 * import once it has been reported, so asking changes the answers that follow.
 */
#include "Underpinnings/Packages/UndefinedComponentMap.h"

#include <algorithm>

#include "Underpinnings/Kernel/FastenedStack.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/Packages/ImportNumberings.h"
#include "Underpinnings/Packages/PackageCluster.h"
#include "Underpinnings/Packages/PackageClusterFields.h"
#include "Underpinnings/Packages/PackageExportTable.h"
#include "Underpinnings/Volumes/MainInterchangeCalls.h"
#include "Underpinnings/Volumes/StorageVolumeCluster.h"
#include "Underpinnings/Volumes/VolumeImportTable.h"

namespace {

// Copies the length byte and the characters, so a name of 3 characters gives 4 bytes. A null name
// becomes a single zero byte, an empty string that can still be read as length-prefixed.
UndefinedComponentMap::Name NameOf(const uint8_t* name) {
  if (name == nullptr) return {0};
  return UndefinedComponentMap::Name(name, name + 1 + name[0]);
}

}  // namespace

// Each early return leaves the map empty, and CheckDefined then calls every component defined.
UndefinedComponentMap::UndefinedComponentMap(RAMReference package) {
  roster_ = FindVolumeRosterByAddress(Locator::Of(package).BlockPointer());
  if (roster_.IsNil()) return;
  volumeCluster_ = roster_.VolumeCluster();
  if (volumeCluster_.IsNil()) return;
  volumeImportTable_ = ReadReferenceField(volumeCluster_, StorageVolumeClusterFields::volumeImportTableOffset);
  if (volumeImportTable_.IsNil()) return;
  unfastenNumber_ = FastenObject(volumeImportTable_);
  fastened_ = true;
  VolumeImportTable_EachVolumeImport(volumeImportTable_, &MapImport, this);
  // Has to follow the import walk: removal works on ranges already in the map, and an import added
  // later would bring the package's own components back as undefined.
  const RAMReference exports = ReadReferenceField(package, PackageClusterFields::exportTableOffset);
  if (!exports.IsNil()) PackageExportTable_EachExport(exports, &RemoveOwnExport, this);
}

UndefinedComponentMap::~UndefinedComponentMap() {
  // Skipped when nothing was fastened, or when the stack has already been cut back to this number
  // or below and the slot is no longer there to release.
  if (fastened_ && unfastenNumber_ < FastenedObjects().NRefs()) UnfastenObject(unfastenNumber_);
}

// The part of one numbering whose indices the export does not reach:
// the numbering holds indices firstIndex .. firstIndex + count - 1 from the
// stored number on.
void UndefinedComponentMap::Add(Entry& entry, uint32_t stored, uint32_t firstIndex, uint32_t count,
                                uint32_t undefinedFrom) {
  if (stored == 0 || count == 0) return;
  // 64 bits wide, so an index near the top of the range plus the count does not wrap.
  const uint64_t end = uint64_t(firstIndex) + count;
  const uint64_t start = std::max<uint64_t>(firstIndex, undefinedFrom);
  if (start >= end) return;
  // With firstIndex 5, count 10 and an export covering indices below 8, start is 8 and end 15: the
  // range begins 3 scaled steps after the stored number and holds 7 components.
  const uint32_t first = stored + uint32_t(start - firstIndex) * ImportScale(entry.kind);
  const uint32_t left = uint32_t(end - start);
  // The entry is already in entries_, so the size is its place plus one, which leaves 0 free to
  // mean no import.
  mapToImportTableEntries_.AddRange(entry.kind, first, left, uint32_t(entries_.size()));
  entry.undefined.push_back({first, left});
}

uint32_t UndefinedComponentMap::MapImport(uint8_t kind, const uint8_t* cliqueName, uint32_t index,
                                          uint32_t quantity, uint32_t quantity1, uint32_t component,
                                          uint32_t component1, uint32_t component2, const uint8_t* packageName,
                                          void* parameters) {
  auto* self = static_cast<UndefinedComponentMap*>(parameters);
  uint32_t exported = 0, first = 0;
  // Without an export, coverage starts at 0 and the whole numbering counts as undefined.
  if (MainFindExport(kind, cliqueName, exported, first) == dsNone) exported = 0;
  self->entries_.push_back({DynamicInterchangeKind(kind), NameOf(cliqueName), NameOf(packageName), {}});
  Entry& entry = self->entries_.back();
  EachImportNumbering(index, quantity, quantity1, component, component1, component2,
                      [&](uint32_t stored, uint32_t firstIndex, uint32_t count) {
                        self->Add(entry, stored, firstIndex, count, exported);
                      });
  return 1;
}

uint32_t UndefinedComponentMap::RemoveOwnExport(uint8_t kind, const uint8_t*, uint32_t quantity, uint32_t component,
                                                void* parameters) {
  if (quantity != 0)
    static_cast<UndefinedComponentMap*>(parameters)->mapToImportTableEntries_.RemoveRange(
        DynamicInterchangeKind(kind), component, quantity);
  return 1;
}

bool UndefinedComponentMap::CheckDefined(DynamicInterchangeKind kind, uint32_t component, Name* cliqueName,
                                         Name* packageName) {
  uint32_t value = 0;
  // True also covers an import that an earlier call has already reported.
  if (!mapToImportTableEntries_.TestMap(kind, component, value) || value == 0 || value > entries_.size())
    return true;
  const Entry& entry = entries_[value - 1];
  for (const Range& range : entry.undefined) mapToImportTableEntries_.RemoveRange(entry.kind, range.first, range.count);
  if (cliqueName != nullptr) *cliqueName = entry.cliqueName;
  if (packageName != nullptr) *packageName = entry.packageName;
  return false;
}
