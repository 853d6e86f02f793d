// The simulator's code handler against a code package that carries the test
// library (PackageLibrary/TestPackageLibrary.cpp, built as a host module):
// one compiled class whose native entries name the library's symbols. The
// package answers Name as an installed one does, with its contents' name.
#include "Environments/Windows/WindowsDLL.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "../../BuildingBlocks/Text/TextWorld.h"
#include "ClassWorldFixture/ClassWorldFixture.h"
#include "Environments/Windows/PackageAssociations.h"
#include "TestSupport/TempDir.h"
#include "Underpinnings/Packages/CompiledCodePackage.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Host/HostMessageBox.h"
#include "Underpinnings/Debugging/DebugLog.h"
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
#include "Underpinnings/ObjectFramework/PersistentWorld.h"
#include "Underpinnings/ObjectFramework/UnlinkedClass.h"
#include "Underpinnings/Packages/CodeHandler.h"
#include "Underpinnings/Packages/CodePackageCluster.h"
#include "Underpinnings/Packages/CodePackageClusterFields.h"
#include "LibraryCodePackage.h"
#include "NamedPackage.h"

namespace {

using namespace persistent_test;
using F = CodePackageClusterFields;
using Bytes = library_code_package::Bytes;
using library_code_package::MethodInformation;

constexpr uint32_t kEntries = 3;
constexpr uint32_t kOperation = 0x30;

Bytes LibraryImage() { return library_code_package::LibraryImage(TAVEL_TEST_PACKAGE_LIBRARY); }

bool FileExists(const char* path) { return path != nullptr && access(path, F_OK) == 0; }

class WindowsDLLTest : public ::testing::Test, public PersistentWorld {
 protected:
  WindowsDLLTest() {
    iCannotActivate = NewThing(plain);
    savedTransient = transientCluster;
    transientCluster = plain;
    text_world::DefineTextClasses(world);
    text_world::MakeTextObjects();
    named_package::DefineClass(world, kCodePackageClusterClass);
    world.SetFixedWords(kCodePackageClusterClass, F::size / 4);
    world.SetFixedWords(kUnlinkedClassWithInstancesClass, UnlinkedClassFields::withInstancesSize / 4);
    package = world.heap.NewRawCluster(kCodePackageClusterClass, F::size + compiled_code_package::kNameRoom);
    SetName("Chess");
    unlinked = compiled_code_package::NewUnlinkedClass(world, plain, kEntries);
    WriteWordField(package, F::CountOffset(CodeComponentKind::kClass), 1);
    WriteWordField(package, PackageClusterFields::firstCompiledLocatorOffset, unlinked.Value());
    SetCode(LibraryImage());
    SetInformation({"TestPackage_AddToOperation", "TestPackage_Seven"});
    SetScript(8, library_code_package::DispatcherScript());
    world.classes.DefineClass(ClassNumber(5), {.precedence = {1}, .operations = {NativeEntry(kOperation, MethodCode<4>())}});
    receiver = world.classes.World().NewObject(ClassNumber(5), 8).Value();
  }

  ~WindowsDLLTest() override {
    named_package::Name() = nilObject;
    text_world::ForgetTextObjects();
    transientCluster = savedTransient;
  }

  // The name inside the package and the one it answers, byte for character.
  void SetName(const std::string& name) {
    compiled_code_package::SetName(package, name);
    std::u16string characters;
    for (char c : name) characters.push_back(char16_t(uint8_t(c)));
    named_package::Name() = NewTextFromCharacters(characters.data(), uint32_t(characters.size()));
  }
  library_code_package::Buffers Buffers() { return {world, plain, kThingClass, package}; }
  RAMReference NewBuffer(const Bytes& bytes) { return Buffers().NewBuffer(bytes); }
  void SetCode(const Bytes& image) { Buffers().SetCode(image); }
  void SetInformation(const std::vector<std::string>& names) { Buffers().SetInformation(names); }
  void SetScript(uint32_t globalsSize, Bytes script) { Buffers().SetScript(globalsSize, std::move(script)); }

  Address Slot(uint32_t i) const { return compiled_code_package::EntryCode(unlinked, i); }
  void SetSlots(const std::vector<uint32_t>& words) const {
    for (uint32_t i = 0; i < kEntries; ++i) Board::Store32(Slot(i), words[i]);
  }
  ArgumentWord Run(uint32_t i) const {
    const CodeWord code = Board::Load32(Slot(i));
    return NativeCodeTable::Call(code, receiver, ArgumentWords{{kOperation}}, CachedRegisterForCodeMethod(code));
  }
  // Activation as the code handler's LockCode and InitializeCodeGlobals run it.
  void Activate(WindowsDLL& handler) {
    handler.ActivateCode();
    handler.TranslateMethodInformation(0);
    handler.InitializeCodeGlobals();
  }

  RAMReference package, unlinked, savedTransient;
  ArgumentWord receiver = 0;
};

// The library's method reads the globals the script set and sends the
// system's operation through the record `pDispatcher` points at; the same
// after the package's next activation, whose code words are new.
TEST_F(WindowsDLLTest, ThePackagesMethodsRunTheLibrarysFunctionsAcrossActivations) {
  ASSERT_FALSE(LibraryImage().empty());
  SetSlots({1, 0, 2});
  std::string temporary;
  for (int activation = 0; activation < 2; ++activation) {
    SCOPED_TRACE(activation);
    // Another package's range in between: this activation's words differ.
    const CodeWord other = NativeCodeTable::AllocatePackageCodeRange(3);
    WindowsDLL handler(package);
    Activate(handler);
    ASSERT_NE(handler.Instance(), nullptr);
    ASSERT_TRUE(FileExists(handler.DLLName()));
    temporary = handler.DLLName();
    const CodeWord first = handler.FirstCodeWord();
    EXPECT_EQ(Board::Load32(Slot(0)), first);
    EXPECT_EQ(Board::Load32(Slot(1)), 0u);  // no code stays no code
    EXPECT_EQ(Board::Load32(Slot(2)), first + 1);
    EXPECT_EQ(Board::Load32(handler.Globals()), DispatcherCode::kDispatchObjectMethodVector);
    EXPECT_EQ(Run(0), 104u);
    EXPECT_EQ(Run(2), 7u);
    EXPECT_EQ(CachedRegisterForCodeMethod(first), handler.Globals().Value());
    handler.DeactivateCode();
    EXPECT_FALSE(FileExists(temporary.c_str()));
    EXPECT_EQ(handler.Instance(), nullptr);
    EXPECT_EQ(handler.DLLName(), nullptr);
    NativeCodeTable::ReleasePackageCodeRange(other, 3);
  }
  // The temporary file took the name's first three characters.
  EXPECT_NE(temporary.find("/Che"), std::string::npos);
}

// A send from the library runs whatever the dispatch vector's object entry
// holds (the kernel points it elsewhere while work from interrupt level
// waits), not the usual routine behind its back.
TEST_F(WindowsDLLTest, ALibrarysSendFollowsTheDispatchVectorsObjectEntry) {
  SetSlots({1, 0, 2});
  WindowsDLL handler(package);
  Activate(handler);
  ASSERT_NE(handler.Instance(), nullptr);
  EXPECT_EQ(Run(0), 104u);
  SetObjectDispatchSlot(MethodCode<20>());
  const ArgumentWord redirected = Run(0);
  SetObjectDispatchSlot(DispatcherCode::kDispatchObjectMethod);
  EXPECT_EQ(redirected, 120u);
  EXPECT_EQ(Run(0), 104u);
  handler.DeactivateCode();
}

// A library built against the record's later form stores the selector
// through its plain pointer and sends through a code word of its globals
// (read and run through callCode, or run where it is stored through
// callStoredCode) or through the record's object dispatcher: every way its
// sends reach what the dispatch vector's object entry holds, and a globals
// word that is not the object entry runs as the code table runs it. While
// the table holds no routine for the object entry's word, every way runs
// the table's fallback (method not found, answering 0), as the word itself
// would.
TEST_F(WindowsDLLTest, SendsThroughTheRecordsLaterEntriesRunWhatTheDispatchVectorHolds) {
  // The library's routines, in the order of the slots below.
  enum Way : uint32_t { kGlobalsWord, kStoredWord, kRecord };
  struct Case {
    const char* what;
    Way way;
    bool methodInGlobals;   // the globals' word is the method's own code word
    bool redirected;        // the object entry points at another routine
    bool entryCleared;      // the code table holds no routine for the object entry's word
    uintptr_t count;
    ArgumentWord expected;
  };
  const Case cases[] = {
      {"the globals' word, the usual dispatch", kGlobalsWord, false, false, false, 3, 3 * 4},
      {"the globals' word, no sends", kGlobalsWord, false, false, false, 0, 0},
      {"the globals' word, the object entry pointed elsewhere", kGlobalsWord, false, true, false, 3, 3 * 20},
      {"a method's word in the globals", kGlobalsWord, true, false, false, 2, 2 * 20},
      {"the globals' word, no routine for it", kGlobalsWord, false, false, true, 3, 0},
      {"the stored word, the usual dispatch", kStoredWord, false, false, false, 3, 3 * 4},
      {"the stored word, no sends", kStoredWord, false, false, false, 0, 0},
      {"the stored word, the object entry pointed elsewhere", kStoredWord, false, true, false, 3, 3 * 20},
      {"a method's word stored in the globals", kStoredWord, true, false, false, 2, 2 * 20},
      {"the stored word, no routine for it", kStoredWord, false, false, true, 3, 0},
      {"the record's dispatcher, the usual dispatch", kRecord, false, false, false, 3, 3 * 4},
      {"the record's dispatcher, the object entry pointed elsewhere", kRecord, false, true, false, 3, 3 * 20},
      {"the record's dispatcher, no routine for the object entry", kRecord, false, false, true, 3, 0},
  };
  SetInformation({"TestPackage_SendRepeatedly", "TestPackage_SendThroughTheStoredWord", "TestPackage_SendThroughTheRecord"});
  SetSlots({1, 2, 3});
  WindowsDLL handler(package);
  Activate(handler);
  ASSERT_NE(handler.Instance(), nullptr);
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    DebuggerOutputCapture capture;
    const CodeWord send = Board::Load32(Slot(each.way));
    Board::Store32(handler.Globals(), each.methodInGlobals ? MethodCode<20>() : DispatcherCode::kDispatchObjectMethodVector);
    if (each.redirected) SetObjectDispatchSlot(MethodCode<20>());
    if (each.entryCleared) NativeCodeTable::RegisterSystemRoutine(DispatcherCode::kDispatchObjectMethodVector, nullptr);
    const ArgumentWord answer =
        NativeCodeTable::Call(send, receiver, Arguments(kOperation, each.count), CachedRegisterForCodeMethod(send));
    SetObjectDispatchSlot(DispatcherCode::kDispatchObjectMethod);
    NativeCodeTable::RegisterSystemRoutine(DispatcherCode::kDispatchObjectMethodVector, &DispatchObjectMethodVector);
    EXPECT_EQ(answer, each.expected);
    // Only the simulator reports the complaint; the device answers the fallback silently.
    EXPECT_EQ(capture.Output().find("method not found") != std::string::npos, kSimulatorBuild && each.entryCleared);
  }
  handler.DeactivateCode();
}

// While the table holds another routine for the object entry's word, every
// way of sending runs that routine, as the word itself would: with the
// library's receiver and selector, and the cached register the system
// gives its own code words (not what the library left in that register).
TEST_F(WindowsDLLTest, SendsRunAnotherRoutineTheTableHoldsForTheObjectEntry) {
  struct Case {
    const char* what;
    uint32_t slot;  // the library's routine, in the order of SetInformation below
    uintptr_t count;
  };
  const Case cases[] = {
      {"the globals' word run through callCode", 0, 2},
      {"the stored word run through callStoredCode", 1, 3},
      {"the record's object dispatcher", 2, 2},
  };
  SetInformation({"TestPackage_SendRepeatedly", "TestPackage_SendThroughTheStoredWord", "TestPackage_SendThroughTheRecord"});
  SetSlots({1, 2, 3});
  WindowsDLL handler(package);
  Activate(handler);
  ASSERT_NE(handler.Instance(), nullptr);
  const NativeRoutine other = NativeCodeTable::Routine(MethodCode<21>());
  const uint32_t systemRegister = CachedRegisterForCodeMethod(DispatcherCode::kDispatchObjectMethodVector);
  NativeCodeTable::RegisterSystemRoutine(DispatcherCode::kDispatchObjectMethodVector, nullptr);
  NativeCodeTable::RegisterSystemRoutine(DispatcherCode::kDispatchObjectMethodVector, other);
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    ClassWorldFixture::ClearCalls();
    const CodeWord send = Board::Load32(Slot(each.slot));
    const ArgumentWord answer =
        NativeCodeTable::Call(send, receiver, Arguments(kOperation, each.count), CachedRegisterForCodeMethod(send));
    EXPECT_EQ(answer, each.count * 21);
    EXPECT_EQ(ClassWorldFixture::Calls().size(), each.count);
    for (const RecordedCall& call : ClassWorldFixture::Calls()) {
      EXPECT_EQ(call.method, 21);
      EXPECT_EQ(call.receiver, receiver);
      EXPECT_EQ(call.selector, kOperation);
      EXPECT_EQ(call.cachedRegister, systemRegister);
    }
  }
  NativeCodeTable::RegisterSystemRoutine(DispatcherCode::kDispatchObjectMethodVector, nullptr);
  NativeCodeTable::RegisterSystemRoutine(DispatcherCode::kDispatchObjectMethodVector, &DispatchObjectMethodVector);
  handler.DeactivateCode();
}

TEST_F(WindowsDLLTest, OnlyMoreThanFourBytesAfterTheZeroWordAreALibraryImage) {
  DebuggerOutputCapture capture;
  Host::ClearMessageBoxesShown();
  SetCode({1, 2, 3, 4});
  WindowsDLL none(package);
  EXPECT_EQ(Try([&] { none.ActivateCode(); }), iCannotActivate);
  EXPECT_NE(capture.Output().find("could not activate dll"), std::string::npos);
  EXPECT_TRUE(Host::MessageBoxesShown().empty());

  // Five bytes go to a file, which does not load: the box, and the file goes.
  SetCode({1, 2, 3, 4, 5});
  WindowsDLL broken(package);
  EXPECT_EQ(Try([&] { broken.ActivateCode(); }), iCannotActivate);
  ASSERT_EQ(Host::MessageBoxesShown().size(), 1u);
  EXPECT_EQ(Host::MessageBoxesShown()[0].text,
            "Can not open the code package. It seems missing the necessary .dll file.");
  EXPECT_EQ(broken.DLLName(), nullptr);
  EXPECT_EQ(broken.Instance(), nullptr);
  Host::ClearMessageBoxesShown();
}

// The name comes from the package's Name, as the host's table has it.
TEST_F(WindowsDLLTest, TheHostKnowsThePackageByItsNameCutTo62Characters) {
  struct Case {
    std::string name, host;
    bool exact;
  } cases[] = {
      {"Chess", "Chess", true},
      {"", "unnamed package", true},
      {std::string(63, 'a'), std::string(62, 'a'), false},
      {std::string(62, 'b'), std::string(62, 'b'), true},
      {"Caf\xE9", "Caf?", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetName(c.name);
    const WindowsDLL handler(package);
    bool exact = !c.exact;
    EXPECT_EQ(handler.HostName(&exact), c.host);
    EXPECT_EQ(exact, c.exact);
  }
}

TEST_F(WindowsDLLTest, TranslationFailsForSymbolsItCannotResolve) {
  DebuggerOutputCapture capture;
  struct Case {
    const char* what;
    std::vector<std::string> names;
    std::vector<uint32_t> slots;
    const char* complaint;
  } cases[] = {
      {"a symbol the library lacks", {"TestPackage_Seven", "NoSuchFunction"}, {1, 2, 0}, "could not find symbol in dll"},
      {"an index beyond the table", {"TestPackage_Seven"}, {1, 9, 0}, "cannot find symbol 00000009 in table"},
      {"a name of 255 characters", {std::string(255, 'n')}, {1, 0, 0}, "cannot handle symbols with more than 255 characters"},
      {"the constructors resolve to no code", {"_Constructors_", "TestPackage_Seven"}, {1, 2, 0}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetInformation(c.names);
    SetSlots(c.slots);
    WindowsDLL handler(package);
    handler.ActivateCode();
    const RAMReference failure = Try([&] { handler.TranslateMethodInformation(0); });
    EXPECT_EQ(failure, c.complaint ? iCannotActivate : nilObject);
    if (c.complaint) {
      EXPECT_NE(capture.Output().find(c.complaint), std::string::npos);
    } else {
      EXPECT_EQ(Board::Load32(Slot(0)), 0u);
      EXPECT_EQ(Board::Load32(Slot(1)), handler.FirstCodeWord() + 1);
    }
    handler.DeactivateCode();
  }
  // A name offset outside the method information.
  Bytes information = MethodInformation({"TestPackage_Seven"});
  information[11] = 0xFF;
  WriteWordField(package, F::methodInformationOffset, NewBuffer(information).Value());
  SetSlots({1, 0, 0});
  WindowsDLL handler(package);
  handler.ActivateCode();
  EXPECT_EQ(Try([&] { handler.TranslateMethodInformation(0); }), iCannotActivate);
  handler.DeactivateCode();
}

TEST_F(WindowsDLLTest, DeactivatingInactiveCodeIsReportedAndResetLetsTheLibraryLoadAgain) {
  DebuggerOutputCapture capture;
  WindowsDLL handler(package);
  handler.DeactivateCode();
  EXPECT_NE(capture.Output().find("tried to deactivate code of Chess when it is not active"), std::string::npos);
  EXPECT_EQ(handler.Instance(), nullptr);
  EXPECT_EQ(handler.DLLName(), nullptr);

  SetSlots({1, 0, 2});
  Activate(handler);
  void* first = handler.Instance();
  ASSERT_NE(first, nullptr);
  handler.ResetDLL();
  EXPECT_EQ(handler.Instance(), nullptr);
  Activate(handler);
  EXPECT_NE(handler.Instance(), nullptr);
  EXPECT_EQ(Run(0), 104u);
  handler.DeactivateCode();
}

// A package without its image takes the library beside the package file it
// was installed from: the host's table names the file and keeps the module
// for the package's name, which a later activation (after a restart, whose
// handler is new) takes as it is, translating again; unloading makes the
// table forget the module, and the file, the host's, stays.
class WindowsDLLQueueTest : public WindowsDLLTest {
 protected:
  WindowsDLLQueueTest() {
    ResetPackageAssociations();
    SetCode({1, 2, 3, 4});  // the zero word and four bytes: no image
    SetSlots({1, 0, 2});
  }
  ~WindowsDLLQueueTest() override { ResetPackageAssociations(); }

  // The package file `file` installed under `name`, its library beside it
  // (a new file: one a run has loaded is never written again).
  std::string Install(const std::string& file, const std::string& name) {
    const std::string library = PackageLibraryPath(dir / file);
    std::filesystem::copy_file(TAVEL_TEST_PACKAGE_LIBRARY, library, std::filesystem::copy_options::overwrite_existing);
    AddPackageAssociation(dir / file, name);
    return library;
  }

  testsupport::TempDir dir;
};

TEST_F(WindowsDLLQueueTest, WithoutAnImageTheHostsLibraryIsLoadedKeptAndForgottenWhenUnloaded) {
  const std::string library = Install("chess.package", "Chess");
  auto first = std::make_unique<WindowsDLL>(package);
  Activate(*first);
  ASSERT_NE(first->Instance(), nullptr);
  EXPECT_FALSE(first->OwnsLibraryFile());
  ASSERT_NE(first->DLLName(), nullptr);
  EXPECT_EQ(std::string(first->DLLName()), library);
  EXPECT_EQ(FindPackageModule("Chess"), first->Instance());
  EXPECT_EQ(Run(0), 104u);
  EXPECT_EQ(Run(2), 7u);
  const CodeWord firstWord = first->FirstCodeWord();

  // A restart gives the old half up without unloading; the new one finds
  // the module kept and translates from the words the last one stored.
  void* module = first->Instance();
  const CodeWord between = NativeCodeTable::AllocatePackageCodeRange(3);
  first.reset();
  WindowsDLL again(package);
  Activate(again);
  EXPECT_EQ(again.Instance(), module);
  EXPECT_EQ(again.DLLName(), nullptr) << "nothing was loaded from a file";
  EXPECT_NE(again.FirstCodeWord(), firstWord);
  EXPECT_EQ(Board::Load32(Slot(0)), again.FirstCodeWord());
  EXPECT_EQ(Run(0), 104u);

  again.DeactivateCode();
  EXPECT_TRUE(FileExists(library.c_str())) << "the host's file is never deleted here";
  EXPECT_EQ(FindPackageModule("Chess"), nullptr) << "an unloaded module is not handed out again";
  WindowsDLL third(package);
  Activate(third);
  ASSERT_NE(third.Instance(), nullptr);
  EXPECT_EQ(std::string(third.DLLName()), library);
  EXPECT_EQ(Run(0), 104u);
  third.DeactivateCode();
  NativeCodeTable::ReleasePackageCodeRange(between, 3);
}

TEST_F(WindowsDLLQueueTest, WithoutAnImageOrAnEntryOrWithAFileThatDoesNotLoadActivationFails) {
  DebuggerOutputCapture capture;
  Host::ClearMessageBoxesShown();
  AddPackageAssociation(dir / "other.package", "Other");
  WindowsDLL none(package);
  EXPECT_EQ(Try([&] { none.ActivateCode(); }), iCannotActivate);
  EXPECT_NE(capture.Output().find("could not activate dll"), std::string::npos);
  EXPECT_TRUE(Host::MessageBoxesShown().empty());

  // The entry names a file that is not there: the box, the path left alone.
  AddPackageAssociation(dir / "chess.package", "Chess");
  WindowsDLL missing(package);
  EXPECT_EQ(Try([&] { missing.ActivateCode(); }), iCannotActivate);
  ASSERT_EQ(Host::MessageBoxesShown().size(), 1u);
  EXPECT_EQ(missing.Instance(), nullptr);
  EXPECT_EQ(missing.DLLName(), nullptr);
  ASSERT_NE(FindPackageLibraryPath("Chess"), nullptr);
  EXPECT_EQ(*FindPackageLibraryPath("Chess"), PackageLibraryPath(dir / "chess.package"));
  Host::ClearMessageBoxesShown();
}

// ResetDLL makes the host forget the module of the package's name, so that
// the next activation loads the file again; a name the host knows only cut
// to 62 characters may be another package's, and its entry keeps its module.
TEST_F(WindowsDLLQueueTest, ResetDLLClearsTheEntryOfAnExactNameOnlyAndTheLibraryLoadsAgain) {
  struct Case {
    std::string name, entry;
    bool cleared;
  } cases[] = {
      {"Chess", "Chess", true},
      {"", "unnamed package", true},
      {std::string(63, 'a'), std::string(62, 'a'), false},
  };
  int file = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    ResetPackageAssociations();
    SetName(c.name);
    // A file of its own: the library a reset forgot stays loaded.
    Install("game" + std::to_string(++file) + ".package", c.entry);
    WindowsDLL handler(package);
    Activate(handler);
    void* module = handler.Instance();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(FindPackageModule(c.entry), module);
    handler.ResetDLL();
    EXPECT_EQ(handler.Instance(), nullptr);
    EXPECT_EQ(FindPackageModule(c.entry), c.cleared ? nullptr : module);
    Activate(handler);
    ASSERT_NE(handler.Instance(), nullptr);
    EXPECT_EQ(FindPackageModule(c.entry), handler.Instance());
    // Loaded from the file again exactly when the entry was cleared.
    EXPECT_EQ(handler.DLLName() != nullptr, c.cleared);
    EXPECT_EQ(Run(0), 104u);
    handler.DeactivateCode();
  }
}

// The host's table keeps a package's name as long as the handler's lookup
// takes it: a package whose Name fills that length, or is longer, finds
// the library beside its file as a short name does.
TEST_F(WindowsDLLQueueTest, APackageWhoseNameFillsTheHostsLengthOrIsLongerFindsTheLibraryBesideItsFile) {
  struct Case {
    const char* what;
    std::string name;  // the Name the reader hands the table whole
    bool exact;
  } cases[] = {
      {"62 characters", std::string(61, 'a') + "z", true},
      {"63 characters", std::string(62, 'b') + "z", false},
      {"128 characters", std::string(128, 'c'), false},
  };
  int file = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetPackageAssociations();
    SetName(c.name);
    const std::string library = Install("long" + std::to_string(++file) + ".package", c.name);
    WindowsDLL handler(package);
    bool exact = !c.exact;
    const std::string host = handler.HostName(&exact);
    EXPECT_EQ(host, c.name.substr(0, 62));
    EXPECT_EQ(exact, c.exact);
    ASSERT_EQ(PackageAssociations().size(), 1u);
    EXPECT_EQ(PackageAssociations().front().name, host);
    Activate(handler);
    ASSERT_NE(handler.Instance(), nullptr);
    ASSERT_NE(handler.DLLName(), nullptr);
    EXPECT_EQ(std::string(handler.DLLName()), library);
    EXPECT_EQ(FindPackageModule(host), handler.Instance());
    EXPECT_EQ(Run(0), 104u);
    handler.DeactivateCode();
  }
}

// The host's table holds the package under its Name, which an installed
// package's internal name need not equal: activation and ResetDLL both go
// by the Name.
TEST_F(WindowsDLLQueueTest, TheHostsEntryIsThatOfThePackagesNameNotOfItsInternalName) {
  const std::string library = Install("chess.package", "Chess");
  compiled_code_package::SetName(package, "ChessInternal");
  WindowsDLL handler(package);
  Activate(handler);
  ASSERT_NE(handler.Instance(), nullptr);
  ASSERT_NE(handler.DLLName(), nullptr);
  EXPECT_EQ(std::string(handler.DLLName()), library);
  EXPECT_EQ(FindPackageModule("Chess"), handler.Instance());
  EXPECT_EQ(Run(0), 104u);
  handler.ResetDLL();
  EXPECT_EQ(FindPackageModule("Chess"), nullptr);
  Activate(handler);
  ASSERT_NE(handler.DLLName(), nullptr) << "loaded from the file again";
  EXPECT_EQ(Run(0), 104u);
  handler.DeactivateCode();
}

// The collector sees the library's marked data and the globals.
TEST_F(WindowsDLLTest, TheCollectorWalksTheLibrarysDataAndTheGlobals) {
  SetSlots({1, 0, 2});
  WindowsDLL handler(package);
  struct Scan {
    static uint32_t Word(uint32_t word, void* parameters) {
      static_cast<std::vector<uint32_t>*>(parameters)->push_back(word);
      return 0;
    }
  };
  std::vector<uint32_t> seen;
  EXPECT_EQ(handler.EachPotentialObjectInCodeGlobals(&Scan::Word, &seen), 0u);
  EXPECT_TRUE(seen.empty());
  Activate(handler);
  // A reference-like word in the globals too.
  Board::Store32(handler.Globals() + 4, 0x0020000C);
  EXPECT_EQ(handler.EachPotentialObjectInCodeGlobals(&Scan::Word, &seen), 0u);
  EXPECT_EQ(seen, (std::vector<uint32_t>{0x00200004, 0x0020000C}));
  handler.DeactivateCode();
}

// The handler as the code package's cluster makes it: a transient object of
// the simulator's handler class, linked to the package both ways, whose
// dispatched steps place the code, fill the globals and show them to the
// collector.
class WindowsDLLObjectTest : public WindowsDLLTest {
 protected:
  WindowsDLLObjectTest() {
    savedTransientCluster = transientCluster;
    transientCluster = plain;
    world.classes.EnterLinkedSystemClasses();
    world.SetFixedWords(kWindowsDLLClass, kCodeHandlerCodePackageOffset / 4 + 1);
    InstallCodeHandlerRoutines();
    InstallWindowsDLLHandlers();
    // The receiver's class again: the system's rows took its number.
    world.classes.DefineClass(ClassNumber(5), {.precedence = {1}, .operations = {NativeEntry(kOperation, MethodCode<4>())}});
  }
  ~WindowsDLLObjectTest() override { transientCluster = savedTransientCluster; }

  RAMReference savedTransientCluster;
};

TEST_F(WindowsDLLObjectTest, APackageWithoutCodeGetsNoHandler) {
  WriteWordField(package, F::codeBufferOffset, 0);
  EXPECT_TRUE(CreateCodeHandler(package).IsNil());
  EXPECT_EQ(ReadWordField(package, F::codeHandlerOffset), 0u);
}

TEST_F(WindowsDLLObjectTest, TheHandlerObjectRunsThePackagesCode) {
  SetSlots({1, 0, 2});
  const RAMReference handler = CreateCodeHandler(package);
  ASSERT_FALSE(handler.IsNil());
  EXPECT_TRUE(Object_Implements(handler, kWindowsDLLClass));
  EXPECT_TRUE(Object_Implements(handler, kCodeHandlerClass));
  EXPECT_EQ(ReadWordField(package, F::codeHandlerOffset), handler.Value());
  EXPECT_EQ(ReadWordField(handler, kCodeHandlerCodePackageOffset), package.Value());
  auto* host = static_cast<WindowsDLL*>(HostCodeHandler(handler));
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(HostCodeHandler(package), nullptr);

  ObjectMethod(handler.Value(), kLockCodeOperation);
  ObjectMethod(handler.Value(), kInitializeCodeGlobalsOperation);
  EXPECT_EQ(Board::Load32(Slot(0)), host->FirstCodeWord());
  EXPECT_EQ(Run(0), 104u);

  struct Scan {
    static uint32_t Word(uint32_t word, void* parameters) {
      static_cast<std::vector<uint32_t>*>(parameters)->push_back(word);
      return 0;
    }
  };
  std::vector<uint32_t> seen;
  Board::Store32(host->Globals() + 4, 0x0020000C);
  EXPECT_EQ(ObjectMethod(handler.Value(), kEachPotentialObjectInCodeGlobalsOperation, Arguments(&Scan::Word, &seen)),
            0u);
  EXPECT_EQ(seen, (std::vector<uint32_t>{0x00200004, 0x0020000C}));

  const std::string temporary = host->DLLName();
  ObjectMethod(handler.Value(), kUnlockCodeOperation);
  EXPECT_FALSE(FileExists(temporary.c_str()));
  EXPECT_EQ(host->Instance(), nullptr);
}

}  // namespace
