// The export and import checks of a cluster proxy: how a package's exports
// reach the main interchange table, and whether the package can stay open
// with the imports that nothing meets.
#include <string>
#include <vector>

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/HashTable.h"
#include "Underpinnings/ObjectFramework/ClassSummaryCache.h"
#include "Underpinnings/ObjectFramework/RequiredComponents.h"
#include "Underpinnings/Packages/DataInitializationScript.h"
#include "Underpinnings/Packages/PackageClusterFields.h"
#include "Underpinnings/Packages/PackageDataFields.h"
#include "Underpinnings/Packages/PackageExportTable.h"
#include "Underpinnings/Volumes/IntegrationClusterProxy.h"
#include "Underpinnings/Volumes/IntegrationVolumeProxy.h"
#include "Underpinnings/Volumes/MainInterchangeCalls.h"
#include "Underpinnings/Volumes/VolumeImportTable.h"

// Exports -----------------------------------------------------------------------------------------

namespace {

// An export of no components names nothing; the table takes none.
bool Empty(uint32_t quantity) { return quantity == 0; }

// The package's exports. A RAM volume's are read through its proxy: until
// pass 2 has moved them, the references it holds may name the base it was
// written for rather than where it lies. A ROM package's go through the
// running system, which makes their stored components usable. So do those
// of a ROM package's changes cluster kept in RAM (a warm boot meets it in
// the RAM volume): its export table is the ROM package's, whose references
// are in the ROM's form, which the RAM volume's proxy cannot read.
bool EachExportOf(IntegrationClusterProxy* proxy, PackageExportFunction function, void* parameters) {
  IntegrationVolumeProxy* volume = proxy->VolumeProxy();
  RAMReference cluster = proxy->FastCluster();
  if (volume->Kind() != kRAMVolumeProxy || proxy->DontDeactivatePackage())
    return EachPackageExport(cluster, function, parameters);
  RAMReference table = volume->EarlyMakeSlowUsableReference(
      EarlyGeneralReference(volume->EarlyReadWordField(cluster, PackageClusterFields::exportTableOffset)));
  return EarlyEachPackageExport(volume, table, function, parameters);
}

uint32_t AddTentativeExport(uint8_t kind, const uint8_t* name, uint32_t quantity, uint32_t, void* parameters) {
  if (Empty(quantity)) return erContinue;
  if (!MainAddExport(kind, name, quantity, 0, dsTentative)) return erStop;
  ++*static_cast<uint32_t*>(parameters);
  return erContinue;
}

uint32_t DeleteTentativeExport(uint8_t kind, const uint8_t* name, uint32_t quantity, uint32_t, void* parameters) {
  if (Empty(quantity)) return erContinue;
  uint32_t& left = *static_cast<uint32_t*>(parameters);
  if (left == 0) return erStop;
  MainDeleteExport(kind, name, quantity, 0, dsTentative);
  return --left == 0 ? erStop : erContinue;
}

struct PermanentWalk {
  IntegrationClusterProxy* proxy;
};

uint32_t MakeExportPermanent(uint8_t kind, const uint8_t* name, uint32_t quantity, uint32_t component,
                             void* parameters) {
  if (Empty(quantity)) return erContinue;
  auto& walk = *static_cast<PermanentWalk*>(parameters);
  uint32_t first =
      kind == dkLocator ? component : walk.proxy->NewValueForNonObjectComponent(DynamicInterchangeKind(kind), component);
  // Components the package does not define get no number: the tentative
  // export goes rather than stand as an export of nothing.
  if (first == 0)
    MainDeleteExport(kind, name, quantity, 0, dsTentative);
  else
    MainReplaceExport(kind, name, quantity, 0, dsTentative, quantity, first, dsExport);
  return erContinue;
}

// Deletes the package's tentative exports, at most `count` of them in walk
// order (all ones: every one).
void DeleteTentativeExports(IntegrationClusterProxy* proxy, uint32_t count) {
  if (count != 0) EachExportOf(proxy, &DeleteTentativeExport, &count);
}

}  // namespace

void IntegrationClusterProxy::CollectTentativeExports() {
  uint32_t added = 0;
  if (EachExportOf(this, &AddTentativeExport, &added)) return;
  // Another package exports one of the cliques: exactly the exports added
  // before it go again.
  DeleteTentativeExports(this, added);
  SetPackageActivationFailed();
}

void IntegrationClusterProxy::MakeExportsPermanent() {
  PermanentWalk walk{this};
  EachExportOf(this, &MakeExportPermanent, &walk);
}

// Imports -----------------------------------------------------------------------------------------

namespace {

bool CodeImportIsMet(uint8_t kind, const uint8_t* name, uint32_t index, uint32_t quantity, void*) {
  if (quantity == 0) return true;
  uint32_t exported = 0, first = 0;
  return MainFindExport(kind, name, exported, first) != dsNone && uint64_t(exported) >= uint64_t(index) + quantity;
}

bool RemoveDefinedRange(DynamicInterchangeKind kind, uint32_t first, uint32_t count, void* parameters) {
  static_cast<ComponentRangeSet*>(parameters)->RemoveRange(kind, first, count);
  return true;
}

}  // namespace

bool IntegrationClusterProxy::TryResolveImports(const ComponentRangeSet& undefinedComponents,
                                                const EarlyClassSummaryCache& classCache) {
  if (DontDeactivatePackage()) return true;
  RAMReference cluster = FastCluster();
  bool met = !volumeProxy->IsCodePackage(cluster) || EachCodeImport(*volumeProxy, cluster, &CodeImportIsMet, nullptr);
  if (met && !PackageObjectsRequireHardImport(undefinedComponents, classCache)) return true;
  DeleteTentativeExports(this, ~0u);
  SetPackageActivationFailed();
  return false;
}

bool IntegrationClusterProxy::PackageObjectsRequireHardImport(const ComponentRangeSet& undefinedComponents,
                                                              const EarlyClassSummaryCache& classCache) {
  // What the package defines itself it does not need from others.
  ComponentRangeSet needed;
  needed.Merge(undefinedComponents);
  EarlyEachDefinedComponentSelector(&RemoveDefinedRange, &needed);
  switch (EarlyClusterRequiresComponentsInSet(*volumeProxy, classCache, FastCluster(), needed)) {
    case notRequired:
      return false;
    case requiredAsHard:
      return true;
    case requiredInObject:
      break;
  }
  // Only components the objects can do without: those of a clique the
  // package names as indispensable still close it.
  ComponentRangeSet hard;
  if (!AddPackageHardImportsToSet(hard)) return false;
  return EarlyClusterRequiresComponentsInSet(*volumeProxy, classCache, FastCluster(), hard) != notRequired;
}

namespace {

// A text of the volume, read through its proxy in the text store's short
// form (no fixed fields; extra data: 0xFF, the character count, then the
// 16-bit characters, most significant byte first), cut into lines at
// carriage returns and line feeds. Each line comes as the bytes a clique
// name holds for it. A text in any other form gives no lines.
std::vector<std::basic_string<uint8_t>> EarlyTextLines(IntegrationVolumeProxy& volume, RAMReference text) {
  std::vector<std::basic_string<uint8_t>> lines;
  if (text.IsNil()) return lines;
  Address bytes = volume.EarlyPeekBytes(text);
  uint32_t size = EarlyObjectSize(volume, text);
  if (bytes.IsNil() || size < 2 || Board::Load8(bytes) != 0xFF) return lines;
  uint32_t count = Board::Load8(bytes + 1);
  if (count > (size - 2) / 2) count = (size - 2) / 2;
  std::basic_string<uint8_t> line;
  for (uint32_t i = 0; i <= count; ++i) {
    uint16_t character = i < count ? Board::Load16(bytes + 2 + 2 * i) : 0x0D;
    if (character == 0x0D || character == 0x0A) {
      if (!line.empty()) lines.push_back(line);
      line.clear();
      continue;
    }
    line.push_back(uint8_t(character >> 8));
    line.push_back(uint8_t(character));
  }
  return lines;
}

struct HardImportWalk {
  ComponentRangeSet* set;
  const std::vector<std::basic_string<uint8_t>>* names;
  bool found = false;
};

bool NoteHardImport(uint8_t kind, const uint8_t* cliqueName, uint32_t component, uint32_t quantity,
                    void* parameters) {
  auto& walk = *static_cast<HardImportWalk*>(parameters);
  if (cliqueName != nullptr) {
    std::basic_string<uint8_t> name(cliqueName + 1, cliqueName[0]);
    for (const auto& line : *walk.names)
      if (line == name) walk.found = true;
  }
  walk.set->AddRange(DynamicInterchangeKind(kind), component, quantity);
  return true;
}

}  // namespace

bool IntegrationClusterProxy::AddPackageHardImportsToSet(ComponentRangeSet& set) {
  RAMReference cluster = FastCluster();
  auto field = [&](RAMReference object, uint32_t offset) {
    RAMReference stored =
        volumeProxy->EarlyMakeSlowUsableReference(EarlyGeneralReference(volumeProxy->EarlyReadWordField(object, offset)));
    return volumeProxy->ResolveIfEarlyDeleted(stored, cluster);
  };
  RAMReference packageData = field(cluster, PackageClusterFields::packageDataOffset);
  RAMReference missing = packageData.IsNil() ? nilObject : field(packageData, PackageDataFields::missingCliqueNamesOffset);
  std::vector<std::basic_string<uint8_t>> names = EarlyTextLines(*volumeProxy, missing);
  HardImportWalk walk{&set, &names};
  EarlyEachUndefinedImportOnVolume(*volumeProxy, volumeProxy->StorageVolumeCluster(), volumeProxy->VolumeImportTable(),
                                   true, &NoteHardImport, &walk);
  return walk.found;
}
