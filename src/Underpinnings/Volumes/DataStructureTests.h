// Emulation tests of the shared structures of the object runtime: the
// fastened stack, a clique table (a ROM volume import table) and a dynamic
// interchange table. Each drives the real structure with random operations
// from the shared generator and compares every answer with a small
// emulation kept beside it; a discrepancy is reported as a failed check and
// the test goes on.
//
// Each test reaches its structure through a table of operations, the real
// ones unless a caller gives others, so that a test can show that a broken
// operation is caught.
#pragma once

#include <cstdint>

#include "Underpinnings/DataStructures/DataStructureTestServices.h"
#include "Underpinnings/Kernel/FastenedStack.h"
#include "Underpinnings/Kernel/HashTable.h"
#include "Underpinnings/ObjectFramework/DynamicInterchangeTable.h"
#include "Underpinnings/ObjectFramework/References.h"

namespace data_structure_tests {

inline constexpr const char* kSourceFile = "TestSite/DataStructureTests";

// Clique names, length byte first, in slots of 32 bytes.
inline constexpr uint32_t nEmulatedCliqueNames = 17;
extern const uint8_t emulatedCliqueNames[nEmulatedCliqueNames][32];

}  // namespace data_structure_tests

struct FastenedStackOperations {
  uint32_t (*fasten)(FastenedStack stack, RAMReference reference);
  void (*unfasten)(FastenedStack stack, uint32_t index);
  bool (*isFastened)(FastenedStack stack, RAMReference reference);
  void (*clear)(FastenedStack stack);
};
extern const FastenedStackOperations kFastenedStackOperations;

// 1000 random steps over a fastened stack of its own (continuing the
// generator's sequence).
void TestFastenedStack(const DataStructureTestServices& services,
                       const FastenedStackOperations& operations = kFastenedStackOperations);

using MatchingCliqueEntryWalk = bool (*)(RAMReference table, uint8_t kind, const uint8_t* name, bool modify,
                                         bool functionCanMoveMemory, MatchingCliqueEntryFunction function,
                                         void* parameters);
struct CliqueTableOperations {
  uint32_t (*addCliqueEntry)(RAMReference table, uint8_t kind, const uint8_t* name, uint8_t* entry);
  MatchingCliqueEntryWalk eachMatchingCliqueEntry;
};
extern const CliqueTableOperations kCliqueTableOperations;

// 500 random steps over a new transient ROM volume import table; reseeds
// the generator with 2 first, so every run takes the same steps.
void TestCliqueTable(const DataStructureTestServices& services,
                     const CliqueTableOperations& operations = kCliqueTableOperations);

struct DynamicInterchangeTableOperations {
  decltype(&DynamicInterchangeTable_AddExport) addExport;
  decltype(&DynamicInterchangeTable_DeleteExport) deleteExport;
  decltype(&DynamicInterchangeTable_ReplaceExport) replaceExport;
  decltype(&DynamicInterchangeTable_AddImport) addImport;
  decltype(&DynamicInterchangeTable_FindImport) findImport;
  decltype(&DynamicInterchangeTable_FindClique) findClique;
};
extern const DynamicInterchangeTableOperations kDynamicInterchangeTableOperations;

// 5000 random steps of exports and imports over a new transient dynamic
// interchange table (continuing the generator's sequence).
void TestDynamicInterchangeTable(const DataStructureTestServices& services,
                                 const DynamicInterchangeTableOperations& operations =
                                     kDynamicInterchangeTableOperations);
