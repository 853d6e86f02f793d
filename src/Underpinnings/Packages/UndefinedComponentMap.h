// The imports of a package's volume that nothing running supplies, by the
// numbers the volume stores them under: built for one check of a package
// and then asked, component by component, whether each is defined.
//
// A component is undefined when it lies in a numbering of an import entry
// of the volume's import table, at a clique index the main dynamic
// interchange table's export of that clique does not reach (an export of
// quantity q covers the indices below q), and the package does not define
// it itself (its own exports). A volume without an import table has
// nothing undefined.
#pragma once

#include <cstdint>
#include <vector>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/ComponentRangeScalarMap.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/World.h"

class UndefinedComponentMap {
 public:
  // A length-prefixed string: the length byte, then up to 255 bytes.
  using Name = std::vector<uint8_t>;

  // Fastens the volume's import table while the map lives.
  explicit UndefinedComponentMap(RAMReference package);
  ~UndefinedComponentMap();
  UndefinedComponentMap(const UndefinedComponentMap&) = delete;
  UndefinedComponentMap& operator=(const UndefinedComponentMap&) = delete;

  // True when the component is defined. Otherwise false, with the clique's
  // name and (when asked for) the name of the package that supplied it
  // when the volume was written (empty when none was recorded); the
  // import's ranges leave the map, so each missing import is reported once.
  bool CheckDefined(DynamicInterchangeKind kind, uint32_t component, Name* cliqueName, Name* packageName);

  VolumeRoster Roster() const { return roster_; }
  RAMReference VolumeCluster() const { return volumeCluster_; }
  RAMReference VolumeImportTable() const { return volumeImportTable_; }

 private:
  struct Range {
    uint32_t first, count;
  };
  struct Entry {
    DynamicInterchangeKind kind;
    Name cliqueName, packageName;
    std::vector<Range> undefined;
  };
  static uint32_t MapImport(uint8_t kind, const uint8_t* cliqueName, uint32_t index, uint32_t quantity,
                            uint32_t quantity1, uint32_t component, uint32_t component1, uint32_t component2,
                            const uint8_t* packageName, void* parameters);
  static uint32_t RemoveOwnExport(uint8_t kind, const uint8_t* name, uint32_t quantity, uint32_t component,
                                  void* parameters);
  void Add(Entry& entry, uint32_t stored, uint32_t firstIndex, uint32_t count, uint32_t undefinedFrom);

  uint32_t unfastenNumber_ = 0;
  bool fastened_ = false;
  VolumeRoster roster_;
  RAMReference volumeCluster_;
  RAMReference volumeImportTable_;
  // Values are 1 + the entry's place in entries_.
  ComponentRangeScalarMap mapToImportTableEntries_;
  std::vector<Entry> entries_;
};
