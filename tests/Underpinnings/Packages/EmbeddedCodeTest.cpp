// The device's code handler against a code package in a persistent
// cluster world: one compiled class whose native entries hold function
// indexes, a code buffer, the method information and a script.
#include "Underpinnings/Packages/EmbeddedCode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "ClassWorldFixture/ClassWorldFixture.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/ClassLinking.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/GlobalPointerTable.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/MethodList.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/PersistentWorld.h"
#include "Underpinnings/ObjectFramework/UnlinkedClass.h"
#include "Underpinnings/Packages/CodePackageCluster.h"
#include "Underpinnings/Packages/CodePackageClusterFields.h"
#include "Underpinnings/Packages/CompiledCodePackage.h"
#include "ObjectWorldFixture/RemoteDebugRecorder.h"

namespace {

using namespace persistent_test;
using F = CodePackageClusterFields;

// Drives EmbeddedCode over a code package built in simulated board memory and checks what it
// leaves in the class's entries, the package's fields, the code's globals and the global pointer
// looked up for a code address. The base fixture builds the package with its code buffer and
// function offsets; each test adds the entries, script or name it needs. Tests on a bare handler
// write the code's base address themselves or pass it in, while the object tests get it from the
// dispatched lock step or from starting the classes. Globals exist from activation to
// deactivation, so the script can run only between the two.
constexpr uint32_t kCodeSize = 0x100;
// Five functions; function 4 has no code.
const std::vector<uint32_t> kOffsets = {0x00, 0x10, 0x40, 0xFFFFFFFF, 0x80};
// Where the constructor list lies in the code, and its two entries as linked.
constexpr uint32_t kConstructorListOffset = 0xC0;
// Each is linked at 0x10000000 plus an offset in the code. The activation test expects the calls
// at codeBase + 0x40 and then codeBase + 0x10, so the linked base is replaced and the list's order
// is kept, not the order of addresses.
const std::vector<uint32_t> kConstructors = {0x10000040, 0x10000010};

// Records the constructors instead of running device code.
class RecordingEmbeddedCode : public EmbeddedCode {
 public:
  using EmbeddedCode::EmbeddedCode;
  // Code address and globals address of each call, in the order the calls came.
  std::vector<std::pair<uint32_t, uint32_t>> constructed;

 protected:
  void CallConstructor(uint32_t code, Address globals) override { constructed.emplace_back(code, globals.Value()); }
};

class EmbeddedCodeTest : public ::testing::Test, public PersistentWorld {
 protected:
  static constexpr uint32_t kEntries = 4;

  EmbeddedCodeTest() {
    // Has to be a real object: Try answers what was raised, and the tests tell this object from
    // nilObject, which means that nothing was raised.
    iCannotActivate = NewThing(plain);
    std::tie(package, unlinked) = compiled_code_package::NewCodePackage(world, plain, kEntries, "Chess");
    // One word lies before the code in its buffer, so the buffer takes 0x104 bytes and codeBase
    // below skips 4.
    code = world.AddObject(plain, 4 + kCodeSize, kThingClass);
    information = world.AddObject(plain, 4 + 4 * uint32_t(kOffsets.size()), kThingClass);
    Address info = Locator::Of(information).BlockPointer();
    // The method information is a count and then one offset for each function: 5 and five words,
    // 24 bytes in all.
    Board::Store32(info, uint32_t(kOffsets.size()));
    for (uint32_t i = 0; i < kOffsets.size(); ++i) Board::Store32(info + 4 + 4 * i, kOffsets[i]);
    WriteWordField(package, F::codeBufferOffset, code.Value());
    WriteWordField(package, F::methodInformationOffset, information.Value());
    // Kept as a plain number, taken once. It stays right for as long as the code buffer is not
    // moved.
    codeBase = Object_PeekExtra(code).Value() + 4;
  }

  void SetName(const std::string& name) { compiled_code_package::SetName(package, name); }

  Address EntryCode(uint32_t i) const { return compiled_code_package::EntryCode(unlinked, i); }
  // Reads the code words straight from the class's method entries, so a test sees what translation
  // wrote there.
  std::vector<uint32_t> Entries() const {
    std::vector<uint32_t> words;
    for (uint32_t i = 0; i < kEntries; ++i) words.push_back(Board::Load32(EntryCode(i)));
    return words;
  }
  // Expects at least kEntries words; the index is not checked.
  void SetEntries(const std::vector<uint32_t>& words) const {
    for (uint32_t i = 0; i < kEntries; ++i) Board::Store32(EntryCode(i), words[i]);
  }
  // A script buffer: the globals' size, then the script and End.
  void SetScript(uint32_t globalsSize, const std::vector<uint8_t>& script) {
    // The length word counts End as well: for a script of 5 bytes the buffer takes 14, the length
    // reads 6 and the zero byte of End lies at offset 13.
    RAMReference buffer = world.AddObject(plain, 8 + uint32_t(script.size()) + 1, kThingClass);
    Address at = Locator::Of(buffer).BlockPointer();
    Board::Store32(at, globalsSize);
    Board::Store32(at + 4, uint32_t(script.size()) + 1);
    Board::WriteBytes(at + 8, script.data(), uint32_t(script.size()));
    Board::Store8(at + 8 + uint32_t(script.size()), 0);
    WriteWordField(package, F::dataInitializationScriptOffset, buffer.Value());
  }

  RAMReference package, unlinked, code, information;
  uint32_t codeBase = 0;
};

TEST_F(EmbeddedCodeTest, TranslationTurnsFunctionIndexesIntoAddresses) {
  RecordingEmbeddedCode handler(package);
  // Indexes count from 1. Entry 3 takes kOffsets[2], 0x40, and becomes base + 0x40; entry 4 meets
  // 0xFFFFFFFF and becomes 0; list index 5 gives base + 0x80. The word base + 0x20 is larger than
  // the count of 5 as well, yet it is expected to come through unchanged, while 7 is refused.
  const uint32_t base = 0x00300000;
  struct Case {
    const char* what;
    std::vector<uint32_t> entries;
    uint32_t constructorList;
    std::vector<uint32_t> translated;
    uint32_t translatedList;
    bool refused;
  } cases[] = {
      {"indexes, a missing function and an address", {3, 4, base + 0x20, 1}, 5, {base + 0x40, 0, base + 0x20, base}, base + 0x80,
       false},
      {"no constructor list stays none", {2, 2, 2, 2}, 0, {base + 0x10, base + 0x10, base + 0x10, base + 0x10}, 0, false},
      {"index 7 of 5", {3, 7, 1, 1}, 0, {}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Translation rewrites the entries and the list field in place, so each case has to set all of
    // them again or it would start from the addresses of the case before.
    SetEntries(c.entries);
    WriteWordField(package, F::constructorListOffset, c.constructorList);
    const RAMReference failure = Try([&] { handler.TranslateMethodInformation(base); });
    EXPECT_EQ(failure, c.refused ? iCannotActivate : nilObject);
    // A refused case says nothing about how far the entries were translated, so they are not
    // compared.
    if (c.refused) continue;
    EXPECT_EQ(Entries(), c.translated);
    EXPECT_EQ(ReadWordField(package, F::constructorListOffset), c.translatedList);
  }
}

// Activation gives the code its globals and their table entry; the script
// fills them, the constructors run in list order at their places in the
// code; deactivation takes both away.
TEST_F(EmbeddedCodeTest, ActivationGivesTheCodeItsGlobalsAndRunsItsConstructors) {
  // SetWord 0x01020304, RelocateCode 8, RelocateGlobal 4.
  SetScript(12, {0x16, 1, 2, 3, 4, 0x1A, 0x08, 0x19, 0x04});
  // Equal to codeBase + 0xC0. The count and the two entries fill 12 bytes there, which end well
  // inside the code's 0x100.
  const Address list = Object_PeekExtra(code) + 4 + kConstructorListOffset;
  Board::Store32(list, uint32_t(kConstructors.size()));
  for (uint32_t i = 0; i < kConstructors.size(); ++i) Board::Store32(list + 4 + 4 * i, kConstructors[i]);
  WriteWordField(package, F::constructorListOffset, list.Value());
  // Nothing places the code in this test, so the base is written by hand, and the constructor list
  // above is given as an address rather than as a function index.
  WriteWordField(package, F::codeBaseAddress1Offset, codeBase);

  RecordingEmbeddedCode handler(package);
  handler.ActivateCode();
  const Address globals = handler.Globals();
  ASSERT_FALSE(globals.IsNil());
  EXPECT_EQ(handler.SpecialGlobalsBaseAddress(), globals);
  // The lookup goes by code address: an address inside the code yields these globals, and once the
  // code is deactivated the same address yields the system's global pointer again.
  EXPECT_EQ(CachedRegisterForCodeMethod(codeBase + 0x40), globals.Value());
  handler.InitializeCodeGlobals();
  // The script fills the 12 bytes exactly: 0x16 stores its four bytes as the word at 0, 0x1A with
  // 8 stores codeBase + 8 at 4, and 0x19 with 4 stores globals + 4 at 8.
  EXPECT_EQ(Board::Load32(globals), 0x01020304u);
  EXPECT_EQ(Board::Load32(globals + 4), codeBase + 8);
  EXPECT_EQ(Board::Load32(globals + 8), globals.Value() + 4);
  EXPECT_EQ(handler.constructed, (std::vector<std::pair<uint32_t, uint32_t>>{{codeBase + 0x40, globals.Value()},
                                                                             {codeBase + 0x10, globals.Value()}}));
  // The collector sees the globals' words.
  std::vector<uint32_t> seen;
  // A static member function converts to a plain function pointer, which a capturing lambda would
  // not, so the vector travels through the parameters pointer.
  struct Scan {
    static uint32_t Word(uint32_t word, void* parameters) {
      static_cast<std::vector<uint32_t>*>(parameters)->push_back(word);
      return 0;
    }
  };
  EXPECT_EQ(handler.EachPotentialObjectInCodeGlobals(&Scan::Word, &seen), 0u);

  handler.DeactivateCode();
  EXPECT_TRUE(handler.Globals().IsNil());
  EXPECT_EQ(CachedRegisterForCodeMethod(codeBase + 0x40), ClassWorldFixture::kSystemGlobalPointer);
  // With the globals gone the walk must still be allowed, and answers 0.
  EXPECT_EQ(handler.EachPotentialObjectInCodeGlobals(&Scan::Word, &seen), 0u);
}

TEST_F(EmbeddedCodeTest, AFailedScriptRaisesCannotActivateAndKeepsWhatItStored) {
  // SetWord, then a store past the 4 bytes of globals.
  SetScript(4, {0x16, 9, 9, 9, 9, 0x14, 0x01});
  WriteWordField(package, F::codeBaseAddress1Offset, codeBase);
  RecordingEmbeddedCode handler(package);
  handler.ActivateCode();
  // The exception does not undo the run: the first word is still in the globals afterwards.
  EXPECT_EQ(Try([&] { handler.InitializeCodeGlobals(); }), iCannotActivate);
  EXPECT_EQ(Board::Load32(handler.Globals()), 0x09090909u);
  EXPECT_TRUE(handler.constructed.empty());
  // The globals outlive the failed script, so the test still has to give them back.
  handler.DeactivateCode();
}

// The notice: type 1, the package, the load address, the name's length and
// the name, cut to 127 characters, with a zero byte; sent with 17 bytes
// beyond the name.
TEST_F(EmbeddedCodeTest, TheDebuggerHearsWhereThePackageWasLoaded) {
  WriteWordField(package, F::codeBaseAddress1Offset, codeBase);
  RecordingEmbeddedCode handler(package);
  // One character over the limit, so the case shows the cut: the length field must read 127, not
  // 128.
  const std::string longest(128, 'x');
  struct Case {
    std::string name, sent;
  } cases[] = {{"Chess", "Chess"}, {"", ""}, {longest, longest.substr(0, 127)}};
  testsupport::RemoteDebugRecorder debugger;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.size());
    SetName(c.name);
    // Each case expects exactly one message, so those of the case before have to go first.
    debugger.clear();
    handler.TellDebuggerAboutPackage();
    std::vector<uint8_t> expected = {0, 0, 0, 1};
    // Both words are sent with the high byte first, whatever the byte order of the host that runs
    // the test.
    for (uint32_t word : {package.Value(), codeBase})
      for (int shift = 24; shift >= 0; shift -= 8) expected.push_back(uint8_t(word >> shift));
    expected.push_back(uint8_t(c.sent.size() >> 8));
    expected.push_back(uint8_t(c.sent.size()));
    expected.insert(expected.end(), c.sent.begin(), c.sent.end());
    // Type, package, address and length take 14 bytes; the 17 beyond the name leave 3 zero bytes
    // after it, the first of which ends the name. For Chess the message is 22 bytes long.
    expected.resize(c.sent.size() + LoadPackageRemoteDebugMessage::kLengthBeyondName, 0);
    ASSERT_EQ(debugger.messages().size(), 1u);
    EXPECT_EQ(debugger.messages()[0].bytes, expected);
  }
}

// The handler as the code package's cluster makes it on the device: a
// transient EmbeddedCode object linked to the package both ways, whose
// dispatched steps place the code, fill the globals and show them to the
// collector.
class EmbeddedCodeObjectTest : public EmbeddedCodeTest {
 protected:
  EmbeddedCodeObjectTest() {
    // transientCluster is a global that outlives the test. It is saved before it is replaced and
    // put back by the destructor, or the next test would find a cluster of a world that is gone.
    savedTransientCluster = transientCluster;
    transientCluster = plain;
    compiled_code_package::InstallEmbeddedCodeHandlerClasses(world);
  }
  ~EmbeddedCodeObjectTest() override { transientCluster = savedTransientCluster; }

  RAMReference savedTransientCluster;
};

TEST_F(EmbeddedCodeObjectTest, TheHandlerObjectPlacesTheCodeAndFillsItsGlobals) {
  SetScript(4, {0x16, 0x00, 0x20, 0x00, 0x0C});  // SetWord 0x0020000C
  SetEntries({3, 4, 1, 2});
  const RAMReference handler = CreateCodeHandler(package);
  ASSERT_FALSE(handler.IsNil());
  EXPECT_TRUE(Object_Implements(handler, kEmbeddedCodeClass));
  EXPECT_EQ(ReadWordField(package, F::codeHandlerOffset), handler.Value());
  EXPECT_EQ(ReadWordField(handler, kCodeHandlerCodePackageOffset), package.Value());
  // The cast checks nothing itself; it relies on the handler implementing kEmbeddedCodeClass,
  // tested above.
  auto* host = static_cast<EmbeddedCode*>(HostCodeHandler(handler));
  ASSERT_NE(host, nullptr);

  // Locking does the whole placement: it leaves the base address in the package, turns the entries
  // 3, 4, 1, 2 into base + 0x40, 0, base and base + 0x10, and clears the method information field.
  ObjectMethod(handler.Value(), kLockCodeOperation);
  const uint32_t base = ReadWordField(package, F::codeBaseAddress1Offset);
  EXPECT_EQ(base, Object_PeekExtra(code).Value() + 4);
  EXPECT_EQ(Entries(), (std::vector<uint32_t>{base + 0x40, 0, base, base + 0x10}));
  EXPECT_EQ(ReadWordField(package, F::methodInformationOffset), 0u);
  ObjectMethod(handler.Value(), kInitializeCodeGlobalsOperation);
  EXPECT_EQ(Board::Load32(host->Globals()), 0x0020000Cu);
  EXPECT_EQ(CachedRegisterForCodeMethod(base + 0x40), host->Globals().Value());

  std::vector<uint32_t> seen;
  struct Scan {
    static uint32_t Word(uint32_t word, void* parameters) {
      static_cast<std::vector<uint32_t>*>(parameters)->push_back(word);
      return 0;
    }
  };
  EXPECT_EQ(ObjectMethod(handler.Value(), kEachPotentialObjectInCodeGlobalsOperation, Arguments(&Scan::Word, &seen)),
            0u);
  // Four bytes of globals make one word, so the walk must show exactly this one.
  EXPECT_EQ(seen, std::vector<uint32_t>{0x0020000C});
  ObjectMethod(handler.Value(), kUnlockCodeOperation);
  EXPECT_TRUE(host->Globals().IsNil());
}

// Starting a code package's classes places its code through a new handler
// (a first placement names the two lists by their function indexes 1 and
// 2) and runs the script; at the next boot's start the lists keep their
// addresses.
TEST_F(EmbeddedCodeObjectTest, StartingTheClassesPlacesTheCodeAndRunsTheScript) {
  SetScript(4, {0x16, 0x00, 0x20, 0x00, 0x0C});  // SetWord 0x0020000C
  // With no class components counted, what the test sees comes from placing the code and running
  // the script.
  WriteWordField(package, F::CountOffset(CodeComponentKind::kClass), 0);
  for (int boot = 0; boot < 2; ++boot) {
    SCOPED_TRACE(boot);
    CodePackageCluster_StartInitializingClasses(package);
    // Read again on each pass, because starting the classes makes a new handler and the one from
    // the pass before no longer counts.
    const RAMReference handler(ReadWordField(package, F::codeHandlerOffset));
    ASSERT_TRUE(Object_Implements(handler, kEmbeddedCodeClass));
    auto* host = static_cast<EmbeddedCode*>(HostCodeHandler(handler));
    ASSERT_NE(host, nullptr);
    const uint32_t base = ReadWordField(package, F::codeBaseAddress1Offset);
    EXPECT_EQ(base, Object_PeekExtra(code).Value() + 4);
    // On the first pass index 1 becomes base + 0x00 and index 2 becomes base + 0x10. On the second
    // the fields already hold these addresses and must not be translated again.
    EXPECT_EQ(ReadWordField(package, F::constructorListOffset), base + kOffsets[0]);
    EXPECT_EQ(ReadWordField(package, F::destructorListOffset), base + kOffsets[1]);
    EXPECT_EQ(Board::Load32(host->Globals()), 0x0020000Cu);
    // Takes the globals away, so that the next pass starts without any, as a boot does.
    ObjectMethod(handler.Value(), kUnlockCodeOperation);
  }
}

}  // namespace
