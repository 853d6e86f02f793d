// A package for the device built the whole way: its executable compiled and
// linked by the build (fixtures/EmbeddedPackage), joined with the linker's
// package by Parcelwright's embedded MIPS target, its code, function offsets
// and script kept in buffers as the package reader keeps those attributes,
// and activated by the device's code handler object.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "../../Tools/CommonTools/Shared/PackageBytes.h"
#include "ClassWorldFixture/ClassWorldFixture.h"
#include "Platform/Board/SimulatedMemory.h"
#include "TestSupport/Subprocess.h"
#include "TestSupport/TempDir.h"
#include "Tools/CommonTools/Shared/DataInitScript.h"
#include "Tools/CommonTools/Shared/FrozenPackage.h"
#include "Underpinnings/DataStructures/FrozenFormatKinds.h"
#include "Underpinnings/ObjectFramework/ClassLinking.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/GlobalPointerTable.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/PersistentWorld.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/Packages/CodeHandler.h"
#include "Underpinnings/Packages/CodePackageCluster.h"
#include "Underpinnings/Packages/CodePackageClusterFields.h"
#include "Underpinnings/Packages/CompiledCodePackage.h"
#include "Underpinnings/Packages/EmbeddedCode.h"

namespace {

using namespace persistent_test;
using namespace packagebytes;
using F = CodePackageClusterFields;

// Where package.ld puts the two methods in the code.
constexpr uint32_t kMoveOffset = 0x40;
constexpr uint32_t kScoreOffset = 0x100;

Bytes FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The linker's package: the external functions' names, no special globals
// and a script of TargetGlobals, a heap of one indirect object.
Bytes LinkedPackage(const std::vector<std::string>& names) {
  FrozenPackage package;
  package.version = 152;
  package.code.setCode(nullptr, 0);
  package.externalFunctionNames.present = true;
  package.externalFunctionNames.names = names;
  package.globalDataInitialization.present = true;
  package.globalDataInitialization.script.emitSpecialOpCode(SpecialOpCodeTargetGlobals);
  package.heap.present = true;
  package.heap.entities.push_back(std::make_unique<IndirectEntity>(nullptr, kFrozenIndirectKind << 30, 4));
  ByteWeb web(1);
  package.encode(web);
  return webContents(web);
}

class EmbeddedPackageTest : public ::testing::Test, public PersistentWorld {
 protected:
  static constexpr uint32_t kEntries = 3;

  EmbeddedPackageTest() {
    iCannotActivate = NewThing(plain);
    std::tie(package, unlinked) = compiled_code_package::NewCodePackage(world, plain, kEntries, "Chess");
    savedTransientCluster = transientCluster;
    transientCluster = plain;
    compiled_code_package::InstallEmbeddedCodeHandlerClasses(world);
  }
  ~EmbeddedPackageTest() override {
    transientCluster = savedTransientCluster;
    iCannotActivate = nilObject;
  }

  // Parcelwright's package of the executable, as its file holds it.
  Bytes Built(const std::vector<std::string>& names) {
    const std::string linked = dir / "Chess.pkg", output = dir / "Chess.frozen";
    const Bytes bytes = LinkedPackage(names);
    std::ofstream(linked, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    const testsupport::RunResult run = testsupport::RunProgram(
        testsupport::ProgramPath("Parcelwright"),
        {"-forEmbeddedMIPS", linked, std::string(TAVEL_EMBEDDED_PACKAGE) + "/Chess.elf", "-o", output});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    return FileBytes(output);
  }
  // The attribute's body in a buffer of its own, as the reader keeps it.
  RAMReference Buffer(const Bytes& frozen, uint32_t tag) {
    const Bytes attribute = AttributeOf(frozen, tag);
    EXPECT_GT(attribute.size(), 4u) << "attribute " << tag;
    if (attribute.size() <= 4) return nilObject;
    const uint32_t size = uint32_t(attribute.size() - 4);
    const RAMReference buffer = world.AddObject(plain, size, kThingClass);
    Board::WriteBytes(Locator::Of(buffer).BlockPointer(), attribute.data() + 4, size);
    return buffer;
  }
  std::vector<uint32_t> Entries() const {
    std::vector<uint32_t> words;
    for (uint32_t i = 0; i < kEntries; ++i)
      words.push_back(Board::Load32(compiled_code_package::EntryCode(unlinked, i)));
    return words;
  }

  testsupport::TempDir dir;
  RAMReference package, unlinked, savedTransientCluster;
};

// The globals are the executable's data sections where it linked them
// (package.ld links them from address 0 as the builder lays them out):
// .data, .rodata at 0xC, .bss at 0x20 zeroed, the transition vector at
// 0x28, which held Chess_Score's linked address and now holds the placed
// code's base plus that function's offset, and the globals' own address.
TEST_F(EmbeddedPackageTest, TheKitsPackageActivatesWithTheExecutablesDataAndItsCodeAddressesRelocated) {
  const Bytes frozen = Built({"Chess_Move", "Chess_Score"});
  ASSERT_FALSE(frozen.empty());
  const RAMReference code = Buffer(frozen, kCodeAttribute);
  ASSERT_FALSE(code.IsNil());
  WriteWordField(package, F::codeBufferOffset, code.Value());
  WriteWordField(package, F::methodInformationOffset, Buffer(frozen, kFunctionOffsetsAttribute).Value());
  WriteWordField(package, F::dataInitializationScriptOffset,
                 Buffer(frozen, kGlobalDataInitializationAttribute).Value());
  // The class's entries name functions 1 and 2 of the package, and no code.
  const std::vector<uint32_t> indexes = {2, 0, 1};
  for (uint32_t i = 0; i < kEntries; ++i) Board::Store32(compiled_code_package::EntryCode(unlinked, i), indexes[i]);

  const RAMReference handler = CreateCodeHandler(package);
  ASSERT_FALSE(handler.IsNil());
  ASSERT_TRUE(Object_Implements(handler, kEmbeddedCodeClass));
  auto* host = static_cast<EmbeddedCode*>(HostCodeHandler(handler));
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->GlobalDataSize(), 0x30u);
  ObjectMethod(handler.Value(), kLockCodeOperation);
  const uint32_t base = ReadWordField(package, F::codeBaseAddress1Offset);
  EXPECT_EQ(base, Object_PeekExtra(code).Value() + 4) << "the code follows the entry word";
  EXPECT_EQ(Board::Load32(Object_PeekExtra(code)), 0u) << "start is the code's first instruction";
  EXPECT_EQ(Entries(), (std::vector<uint32_t>{base + kScoreOffset, 0, base + kMoveOffset}));

  ObjectMethod(handler.Value(), kInitializeCodeGlobalsOperation);
  const Address globals = host->Globals();
  ASSERT_FALSE(globals.IsNil());
  const Bytes expected = Words({0x4D4F5645, 0x10, 0x20}) + Bytes{0, 1, 0, 3, 0, 3, 0, 5, 0, 9} + Bytes(10 + 8, 0) +
                         Words({base + kScoreOffset, globals.Value()});
  Bytes seen(expected.size());
  Board::ReadBytes(globals, seen.data(), uint32_t(seen.size()));
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(CachedRegisterForCodeMethod(base + kMoveOffset), globals.Value());
  ObjectMethod(handler.Value(), kUnlockCodeOperation);
  EXPECT_TRUE(host->Globals().IsNil());
}

}  // namespace
