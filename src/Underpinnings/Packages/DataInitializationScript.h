// The data-initialization script interpreter: runs the byte program a code
// package carries to fill its global data once its code is placed, storing
// initial values, addresses of globals and code, and the numbers and
// transition vectors of the components the package imports.
//
// The script buffer's extra data: word 0 the size of the package's global
// data, word 1 the script's length (with its closing End), the script from
// byte 8. Opcodes are one byte, the high nibble a count code and the low
// nibble the operation; multi-byte operands are big-endian and numbers are
// BNums (Utilities/BNums.h).
//
// Every store lies inside the globals, [globals base, globals base + the
// global data size): a script that would store elsewhere fails, as does one
// that reads past its own end.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"
#include "Underpinnings/ObjectFramework/EarlyVolumeProxy.h"
#include "Underpinnings/ObjectFramework/References.h"

// The regions a script is divided into, and the masks the callers run with.
inline constexpr uint32_t kRegionMaskOrdinary = 1;
inline constexpr uint32_t kRegionMaskReplacePatches = 2;
inline constexpr uint32_t kRegionMaskAugmentPatches = 4;
inline constexpr uint32_t kRegionMaskAfterSpecials = 8;
inline constexpr uint32_t kRegionMaskActivation = 15;
inline constexpr uint32_t kRegionMaskReplacementPass = kRegionMaskOrdinary | kRegionMaskReplacePatches;
inline constexpr uint32_t kRegionMaskAugmentationPass = kRegionMaskOrdinary | kRegionMaskAugmentPatches;
inline constexpr uint32_t kRegionMaskFinalPass = kRegionMaskOrdinary;
inline constexpr uint32_t kRegionMaskImportsOnly = 0;

// Called for each import the script names (lookup kind, clique name as a
// counted string, index, quantity, parameters); false stops the run, which
// then fails.
using DataInitializationImportFunction = bool (*)(uint8_t kind, const uint8_t* cliqueName, uint32_t index,
                                                  uint32_t quantity, void* parameters);

struct DataInitializationRun {
  uint32_t regionMask = kRegionMaskActivation;
  Address globalsBase;
  Address codeBase;
  Address constantsBase;
  DataInitializationImportFunction importFunction = nullptr;
  void* importParameters = nullptr;
};

// Where a script's buffer lies: asked again after every component lookup,
// since a lookup may move the buffer. Answers the address of the buffer's
// extra data and its size through `size`.
class DataInitializationScriptSource {
 public:
  virtual ~DataInitializationScriptSource() = default;
  virtual Address Locate(uint32_t& size) = 0;
};

// The cause of a failure as the debug build reports it; null when the run
// succeeded, and kImportWalkStopped when the import function stopped it.
extern const char* const kImportWalkStopped;
const char* RunDataInitializationScript(DataInitializationScriptSource& source, RAMReference package,
                                        const DataInitializationRun& run);

// Runs the script of a code package cluster (its dataInitializationScript
// buffer); true when it reached End, or EndImports while the mask is 0. A
// package without a script succeeds at once. The simulator build reports
// the cause of a failure.
bool InterpretDataInitializationScript(RAMReference package, const DataInitializationRun& run);

// The imports of a package's native code, by clique: the script runs with
// nothing stored (mask 0) and ends at EndImports, the function seeing every
// import but the package's own "@" cliques, "Dispatchers" and optional
// components. True when every import was visited.
bool EachCodeImport(RAMReference package, DataInitializationImportFunction function, void* parameters);
// The same for a package of a volume being integrated, read through the
// volume's proxy; a script the proxy may not read answers false.
bool EachCodeImport(EarlyVolumeProxy& volume, RAMReference package, DataInitializationImportFunction function,
                    void* parameters);

// A clique the package exports itself, by lookup kind and counted name:
// its quantity and first component as the package's table holds them.
bool FindPackageOwnExport(RAMReference package, uint8_t kind, const uint8_t* cliqueName, uint32_t& quantity,
                          uint32_t& component);

// The script's first word, the size of the package's global data; 0 without
// a script.
uint32_t DataInitializationScriptGlobalDataSize(RAMReference package);
