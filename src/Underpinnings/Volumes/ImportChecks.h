// Reading a volume's imports into its proxy's import entries, and the
// check that closes packages whose imports nothing can meet.
//
// The functions with the import-table walk's signatures are the walks'
// callbacks; each takes its parameter record below.
#pragma once

#include <cstdint>
#include <vector>

#include "Underpinnings/ObjectFramework/ClassSummaryCache.h"
#include "Underpinnings/ObjectFramework/ComponentRangeMap.h"
#include "Underpinnings/ObjectFramework/ComponentRangeSet.h"
#include "Underpinnings/Volumes/ImportRenumberingEntry.h"
#include "Underpinnings/Volumes/IntegrationVolumeProxy.h"

struct ScanImportParameters {
  std::vector<ImportRenumberingEntry>* entries;
  uint32_t next = 0;                        // the entry the next import fills
  const ComponentRangeMap* map = nullptr;  // closed packages of the volume, base 1 to new; null: no resolving
};

// Fills the next entry from one import (the second argument is the
// clique's name). Without a map the entry only copies what is stored;
// with it the import is resolved (see GetImportEntries). An import beyond
// the entries fails with iCannotIntegrateVolume. The walk always goes on.
uint32_t ScanImport(uint8_t kind, const uint8_t* cliqueName, uint32_t index, uint32_t quantity, uint32_t quantity1,
                    uint32_t component, uint32_t component1, uint32_t component2, uint32_t oldComponent1,
                    uint32_t oldComponent2, void* parameters);

// Adds the range to the ComponentRangeSet the parameters point at; goes on.
bool AccumulateUndefinedImport(uint8_t kind, const uint8_t* cliqueName, uint32_t component, uint32_t quantity,
                               void* parameters);

struct CheckImportsOneParameters {
  IntegrationVolumeProxy* mainROM = nullptr;
  uint32_t closedClustersCount = 0;  // packages closed in the current sweep
  ComponentRangeSet* undefinedImports = nullptr;
  const EarlyClassSummaryCache* classCache = nullptr;
};

// One volume's part of a sweep: its undefined imports into a fresh set, a
// class-summary cache for it, and TryResolveImports of each of its active
// cluster proxies, counting those that close. Answers 0.
uint32_t CheckImportsForOneVolume(IntegrationVolumeProxy* volume, void* parameters);
uint32_t CheckImportsForOnePackage(IntegrationClusterProxy* cluster, void* parameters);

// Sweeps every volume until a sweep closes no package; answers the number
// of sweeps made. Each sweep but the last closes at least one package, so
// there are never more sweeps than packages + 1: a package that cannot be
// closed ends the repetition instead of repeating it for ever.
uint32_t CheckImports(IntegrationVolumeProxy* mainROM, IntegrationVolumeProxy* head);
