// The world the data-initialization script's tests run scripts in: a
// clique table with a main interchange table, a package, and globals filled
// with a marker so that what a script leaves alone shows.
#pragma once

#include "Underpinnings/Packages/DataInitializationScript.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include "ClassWorldFixture/CliqueTableWorld.h"
#include "CliqueExports.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/DataList.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/DynamicInterchangeTable.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/Packages/PackageClusterFields.h"
#include "Underpinnings/Packages/PackageExportTable.h"

namespace data_init_test {

using Bytes = std::vector<uint8_t>;

// Runs one data-initialization script at a time over simulated board memory and hands back the
// cause of a failure and the bytes it left. Run writes the script into a buffer object, repaints
// the globals object with the marker and starts RunDataInitializationScript with a BlockSource
// that tells where the buffer lies; GlobalBytes then reads the result. Exports that a script is to
// import have to be made with ExportMain or ExportLocal before Run. As each Run repaints the
// globals, GlobalBytes shows the latest run alone.
constexpr uint32_t kGlobalsSize = 16;
constexpr uint8_t kUntouched = 0xEE;
constexpr uint32_t kCodeBase = 0x00400000;

inline Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}
inline Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A script buffer laid out in a plain object: the global data size, the
// script's length, the script.
class BlockSource : public DataInitializationScriptSource {
 public:
  explicit BlockSource(RAMReference block) : block_(block) {}
  // Finds the block afresh on each call instead of keeping an address. The size is the object's
  // own, not the length word written inside the block.
  Address Locate(uint32_t& size) override {
    size = Object_ObjectSize(block_);
    return Locator::Of(block_).BlockPointer();
  }

 private:
  RAMReference block_;
};

struct Import {
  int kind;
  std::string name;
  uint32_t index, quantity;
  bool operator==(const Import&) const = default;
};

// The parameters pointer is the vector handed to Run, so imports are kept in the order they are
// reported. The answer is true whatever is asked for.
inline bool RecordImport(uint8_t kind, const uint8_t* name, uint32_t index, uint32_t quantity, void* parameters) {
  static_cast<std::vector<Import>*>(parameters)->push_back({kind, CliqueTableWorld::Text(name), index, quantity});
  return true;
}

class DataInitializationScriptWorld : public ::testing::Test {
 protected:
  DataInitializationScriptWorld()
      : cliques({{kDataListClass, kDataListFixedSize},
                 {kDynamicInterchangeTableClass, DynamicInterchangeTableFields::size},
                 {kPackageExportHashEntriesClass, kDataListFixedSize},
                 {kPackageExportTableClass, CliqueTableFields::size}}) {
    mainDynamicInterchangeTable =
        RAMReference(uint32_t(ClassMethod(kDynamicInterchangeTableClass, kNewClassOperation, Arguments(0u))));
    // 32 bytes: the 16 of the globals between two margins of 8, so that a store just outside the
    // globals lands in bytes a test can look at.
    globals = cliques.NewPlainObject(kGlobalsSize + 16);
    package = cliques.NewPlainObject(PackageClusterFields::size);
  }

  // Doubleword-aligned, with 8 bytes on either side.
  Address Globals() const { return Locator::Of(globals).BlockPointer() + 8; }

  void ExportMain(uint8_t kind, const std::string& text, uint32_t quantity, uint32_t component) {
    package_test::ExportInMainTable(kind, text, quantity, component);
  }
  void ExportLocal(uint8_t kind, const std::string& text, uint32_t quantity, uint32_t component) {
    package_test::ExportInPackage(package, kind, text, quantity, component);
  }

  // Runs the script (its bytes, End included) over globals filled with
  // kUntouched; answers the cause of a failure, "" on success.
  std::string Run(const Bytes& script, uint32_t mask = kRegionMaskActivation, std::vector<Import>* imports = nullptr,
                  uint32_t globalsSize = kGlobalsSize) {
    // Two header words come before the script: a script of 5 bytes makes a 13-byte buffer with the
    // globals' size at 0, the length 5 at 4 and the script from 8.
    RAMReference buffer = cliques.NewPlainObject(8 + uint32_t(script.size()));
    const Address at = Locator::Of(buffer).BlockPointer();
    Board::Store32(at, globalsSize);
    Board::Store32(at + 4, uint32_t(script.size()));
    Board::WriteBytes(at + 8, script.data(), uint32_t(script.size()));
    // Starts at the object's block, not at Globals(), so both margins hold the marker too.
    for (uint32_t i = 0; i < kGlobalsSize + 16; ++i) Board::Store8(Locator::Of(globals).BlockPointer() + i, kUntouched);
    DataInitializationRun run;
    run.regionMask = mask;
    run.globalsBase = mask == kRegionMaskImportsOnly ? kNilAddress : Globals();
    run.codeBase = Address(kCodeBase);
    run.importFunction = imports ? &RecordImport : nullptr;
    run.importParameters = imports;
    BlockSource source(buffer);
    const char* cause = RunDataInitializationScript(source, package, run);
    // A std::string must not be built from a null pointer, so a null cause becomes the empty
    // string that kOk stands for.
    return cause ? cause : "";
  }

  // The globals as they stand.
  Bytes GlobalBytes(uint32_t count = kGlobalsSize) const {
    // A count of 24 also reads the margin behind the globals, up to the object's last byte.
    Bytes bytes(count);
    Board::ReadBytes(Globals(), bytes.data(), count);
    return bytes;
  }

  CliqueTableWorld cliques;
  RAMReference globals = nilObject;
  RAMReference package = nilObject;
};

constexpr uint8_t E = kUntouched;
constexpr const char* kOk = "";

}  // namespace data_init_test
