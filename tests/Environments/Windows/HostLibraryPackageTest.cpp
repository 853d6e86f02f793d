// The test library's package as the kit builds a developer's (its class
// compiled by Kindsmith, linked by Knotter, joined with the library by
// Parcelwright) on the booted simulator: the class's methods are the
// library's functions, the same after a restart of the device, and
// reverting the package makes the host forget the library it loaded, so
// that the next opening loads it again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Boot/PlatformSpecification.h"
#include "Environments/Windows/HostTick.h"
#include "Environments/Windows/PackageAssociations.h"
#include "Environments/Windows/PackageFiles.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "Environments/Windows/WindowsDLL.h"
#include "Hardware/Basics/WellKnownReset.h"
#include "ObjectWorldFixture/KeptAcrossBoots.h"
#include "SimulatorWorld.h"
#include "TestSupport/Subprocess.h"
#include "TestSupport/TempDir.h"
#include "Tools/CommonTools/Shared/DataInitScript.h"
#include "Tools/CommonTools/Shared/FrozenPackage.h"
#include "Underpinnings/DataStructures/FrozenFormatKinds.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"
#include "Underpinnings/Packages/CodeHandler.h"
#include "Underpinnings/Packages/CodePackageClusterFields.h"
#include "Underpinnings/Packages/PackageActivation.h"
#include "Underpinnings/Packages/PackageCluster.h"
#include "Underpinnings/Packages/PackageClusterFields.h"
#include "Underpinnings/Packages/PackageReinitialization.h"
#include "Underpinnings/Packages/PackageRestart.h"

namespace {

using C = CodePackageClusterFields;
using Bytes = std::vector<uint8_t>;

// The library's AddToOperation sends its argument to the receiver and adds
// the word at +4 of the globals: IsValid answers 1 for any object.
constexpr uint32_t kAddend = 100;
constexpr uint32_t kIsValidPlusAddend = 1 + kAddend;

Bytes FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

uint32_t WordAt(const Bytes& bytes, size_t at) {
  return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
}

// The linker's package with the script its library's globals need: the
// kit writes scripts only for the link-time globals it finds in MIPS
// objects, and a host library is none. +0 the object dispatcher's code
// word, +4 the addend, after what the linker wrote; the attribute is
// written by the kit's own writer in the place of the linker's.
Bytes WithLibraryScript(const Bytes& linked) {
  FrozenPackage package;
  const uint8_t* cursor = linked.data();
  EXPECT_TRUE(package.Read(cursor, uint32_t(linked.size()), nullptr, nullptr, nullptr));
  GlobalDataInitializationAttribute& globals = package.globalDataInitialization;
  EXPECT_TRUE(globals.present);
  globals.globalsSize = 8;
  globals.script.initializeGlobal(BaseKindTransitionVector, false, "Dispatchers", 1, 1, ActionStoreWord);
  globals.script.emitSetWord(kAddend);
  ByteWeb web(1);
  globals.write(web);
  const Bytes attribute = webContents(web);
  // The package's attributes follow its three header words.
  for (size_t at = 12; at + 4 <= linked.size();) {
    const uint32_t header = WordAt(linked, at);
    const size_t end = at + 4 + (header & 0xFFFFFF);
    if (header == 0 || end > linked.size()) break;
    if (header >> 28 == kGlobalDataInitializationAttribute) {
      Bytes bytes(linked.begin(), linked.begin() + at);
      bytes.insert(bytes.end(), attribute.begin(), attribute.end());
      bytes.insert(bytes.end(), linked.begin() + end, linked.end());
      return bytes;
    }
    at = end;
  }
  ADD_FAILURE() << "the linker's package has no script";
  return linked;
}

uint32_t Count(RAMReference list) { return list.IsNil() ? 0 : uint32_t(ObjectMethod(list.Value(), kCountOperation)); }
RAMReference At(RAMReference list, uint32_t position) {
  return RAMReference(uint32_t(ObjectMethod(list.Value(), kAtOperation, Arguments(position))));
}

uint32_t gPostedResets = 0;

class HostLibraryPackageTest : public ::testing::Test {
 protected:
  HostLibraryPackageTest() {
    ResetPackageAssociations();
    PowerOnSimulatedDevice();
  }
  ~HostLibraryPackageTest() override {
    gWellKnownResetOnHost = nullptr;
    ResetPackageAssociations();
  }

  // The package file Parcelwright makes of the linker's package, with the
  // script put in, and the library, whose image the package carries; or,
  // with `separateLibrary`, the package without the image and the library
  // copied beside its file, where the host looks for it.
  std::string PackageFile(bool separateLibrary = false) {
    const std::string linked = dir / "linked.pkg";
    const Bytes bytes = WithLibraryScript(FileBytes(TAVEL_HOST_LIBRARY_PACKAGE));
    std::ofstream(linked, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const std::string output = dir / "test.package";
    std::vector<std::string> arguments{linked, TAVEL_TEST_PACKAGE_LIBRARY, "-o", output};
    if (separateLibrary) arguments.insert(arguments.begin() + 2, "-separate-library");
    const testsupport::RunResult run = testsupport::RunProgram(testsupport::ProgramPath("Parcelwright"), arguments);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    if (separateLibrary)
      std::filesystem::copy_file(TAVEL_TEST_PACKAGE_LIBRARY, PackageLibraryPath(output),
                                 std::filesystem::copy_options::overwrite_existing);
    return output;
  }

  // The file's one package, read in and opened.
  RAMReference Install(const std::string& file) {
    const RAMReference list = LoadPackageFile(file, false);
    EXPECT_EQ(Count(list), 1u);
    if (Count(list) != 1) return nilObject;
    const RAMReference package = At(list, 1);
    PackageCluster_SetActive(package, true);
    EXPECT_TRUE(PackageCluster_Active(package));
    return package;
  }

  // A new object of the package's class sent the package's operation
  // AddToOperation (the first of its range) with IsValid.
  static uint32_t Dispatch(RAMReference package) {
    const ClassNumber classNumber(ReadWordField(package, C::Base1Offset(CodeComponentKind::kClass)));
    const OperationNumber operation(ReadWordField(package, C::Base1Offset(CodeComponentKind::kOperation)));
    const RAMReference object = Object_NewTransient(classNumber, 0);
    return uint32_t(ObjectMethod(object.Value(), operation, Arguments(kIsValidOperation.Value())));
  }
  static WindowsDLL* Handler(RAMReference package) {
    return static_cast<WindowsDLL*>(HostCodeHandler(ReadReferenceField(package, C::codeHandlerOffset)));
  }

  // The restart the system schedules: the user actor's run-soon work
  // commits and resets the device, and the host restarts it.
  void RestartAsScheduled() {
    gPostedResets = 0;
    gWellKnownResetOnHost = [] { ++gPostedResets; };
    HandleInputs();
    EXPECT_EQ(gPostedResets, 1u) << "the restart ran";
    gWellKnownResetOnHost = nullptr;
    RestartSimulatedDevice();
  }

  SimulatorWorld world;
  testsupport::TempDir dir;
  // A reference the test holds across restarts.
  RAMReference& Kept(RAMReference reference) { return kept_.Keep(reference); }
  KeptReferences kept_;
};

// The library's function runs for the package's operation, reading the
// globals the script stored and sending the system's operation through the
// dispatcher record; after a restart the boot opens the package again with
// a handler of its own, which loads the library again, and the same
// dispatch runs the function again.
TEST_F(HostLibraryPackageTest, ThePackagesOperationRunsTheLibrarysFunctionAgainAfterARestart) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build opens no host library's package";
  RAMReference& package = Kept(Install(PackageFile()));
  ASSERT_FALSE(package.IsNil());
  const WindowsDLL* before = Handler(package);
  ASSERT_NE(before, nullptr);
  EXPECT_NE(before->Instance(), nullptr);
  EXPECT_TRUE(before->OwnsLibraryFile());
  EXPECT_EQ(Dispatch(package), kIsValidPlusAddend);
  const std::string loadedBefore = before->DLLName();

  RestartSoon();
  RestartAsScheduled();
  ASSERT_TRUE(PackageCluster_Active(package)) << "the opened package opens again at the boot";
  const WindowsDLL* after = Handler(package);
  ASSERT_NE(after, nullptr) << "the boot gave the package a handler of its own";
  ASSERT_NE(after->Instance(), nullptr);
  ASSERT_NE(after->DLLName(), nullptr);
  EXPECT_NE(std::string(after->DLLName()), loadedBefore) << "the library was written out and loaded again";
  EXPECT_EQ(Dispatch(package), kIsValidPlusAddend);
}

// The same with the library beside the package file: the host's table
// names the file under the package's name, the first opening loads it, and
// after the restart the boot's handler takes the module the host kept (the
// system never unloads it) and the dispatch runs the function again.
TEST_F(HostLibraryPackageTest, APackageWhoseLibraryLiesBesideItsFileRunsItAgainAfterARestart) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build opens no host library's package";
  const std::string file = PackageFile(true);
  const std::string library = PackageLibraryPath(file);
  RAMReference& package = Kept(Install(file));
  ASSERT_FALSE(package.IsNil());
  const WindowsDLL* before = Handler(package);
  ASSERT_NE(before, nullptr);
  ASSERT_NE(before->Instance(), nullptr) << "the library beside the file was found under the package's name";
  EXPECT_FALSE(before->OwnsLibraryFile());
  ASSERT_NE(before->DLLName(), nullptr);
  EXPECT_EQ(std::string(before->DLLName()), library);
  EXPECT_EQ(FindPackageModule(before->HostName()), before->Instance());
  EXPECT_EQ(Dispatch(package), kIsValidPlusAddend);
  void* module = before->Instance();

  RestartSoon();
  RestartAsScheduled();
  ASSERT_TRUE(PackageCluster_Active(package)) << "the opened package opens again at the boot";
  const WindowsDLL* after = Handler(package);
  ASSERT_NE(after, nullptr) << "the boot gave the package a handler of its own";
  EXPECT_EQ(after->Instance(), module) << "the module the host kept";
  EXPECT_EQ(after->DLLName(), nullptr) << "nothing was loaded from a file";
  EXPECT_EQ(Dispatch(package), kIsValidPlusAddend);
  EXPECT_TRUE(std::filesystem::exists(library)) << "the host's file is never deleted";
}

// The image dispatches the package's name to its contents: Name and
// SubjectForLog answer the contents' flat name, SetName renames the
// contents, and a RAM package is never hidden.
TEST_F(HostLibraryPackageTest, APackageReadFromAFileAnswersItsContentsNameThroughTheImage) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build opens no host library's package";
  const RAMReference list = LoadPackageFile(PackageFile(), false);
  ASSERT_EQ(Count(list), 1u);
  const RAMReference package = At(list, 1);
  const RAMReference contents = ReadReferenceField(package, PackageClusterFields::packageContentsOffset);
  ASSERT_FALSE(contents.IsNil());
  // The characters of the text the operation answers ("-" for nil).
  const auto send = [&](OperationNumber operation) {
    const RAMReference text(uint32_t(ObjectMethod(package.Value(), operation)));
    return text.IsNil() ? u"-" : TextCharacters(text);
  };
  EXPECT_EQ(TextCharacters(Object_FlatName(contents)), u"Test Package");
  EXPECT_EQ(send(kNameOperation), u"Test Package");
  EXPECT_EQ(send(kSubjectForLogOperation), u"Test Package");
  EXPECT_EQ(PackageHostName(package, 129), "Test Package");
  EXPECT_EQ(ObjectMethod(package.Value(), kHiddenOperation), 0u) << "a RAM package";

  ObjectMethod(package.Value(), kSetNameOperation, Arguments(NewTextOfCharacters(u"Chess").Value()));
  EXPECT_EQ(TextCharacters(Object_FlatName(contents)), u"Chess") << "the contents were renamed";
  EXPECT_EQ(send(kNameOperation), u"Chess");
  EXPECT_EQ(PackageHostName(package, 129), "Chess");
  EXPECT_TRUE(Object_FlatName(package).IsNil()) << "the cluster keeps no name of its own";
}

// The package is known to the host by its contents' name, so the table's
// entry outlives the purge at each boot: a second restart still finds the
// module under that name. Unnamed, the purge drops the entry and the
// second boot cannot activate the package's code.
TEST_F(HostLibraryPackageTest, APackageWhoseLibraryLiesBesideItsFileRunsItAgainAfterASecondRestart) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build opens no host library's package";
  const std::string file = PackageFile(true);
  RAMReference& package = Kept(Install(file));
  ASSERT_FALSE(package.IsNil());
  EXPECT_EQ(PackageHostName(package, 129), "Test Package");
  ASSERT_NE(Handler(package), nullptr);
  EXPECT_EQ(Handler(package)->HostName(), "Test Package");
  void* module = Handler(package)->Instance();
  ASSERT_NE(module, nullptr);

  for (int restart = 1; restart <= 2; ++restart) {
    RestartSoon();
    RestartAsScheduled();
    ASSERT_TRUE(PackageCluster_Active(package)) << "restart " << restart;
    const WindowsDLL* after = Handler(package);
    ASSERT_NE(after, nullptr) << "restart " << restart;
    EXPECT_EQ(after->HostName(), "Test Package") << "restart " << restart;
    EXPECT_EQ(FindPackageModule(after->HostName()), module) << "restart " << restart;
    EXPECT_EQ(after->Instance(), module) << "restart " << restart;
    EXPECT_EQ(Dispatch(package), kIsValidPlusAddend) << "restart " << restart;
  }
}

// Reverting the package: its handler forgets the library before the
// restart (the system never unloads it), and the package, closed by the
// revert, opened again loads its library anew and runs it.
TEST_F(HostLibraryPackageTest, RevertingThePackageMakesItsHandlerForgetTheLibraryBeforeTheRestart) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build opens no host library's package";
  RAMReference& package = Kept(Install(PackageFile()));
  ASSERT_FALSE(package.IsNil());
  WindowsDLL* handler = Handler(package);
  ASSERT_NE(handler, nullptr);
  ASSERT_NE(handler->Instance(), nullptr);

  PackageCluster_DeleteChangesSoon(package);
  EXPECT_EQ(handler->Instance(), nullptr) << "the handler was sent ResetDLL";

  RestartAsScheduled();
  EXPECT_FALSE(PackageCluster_Active(package));
  PackageCluster_SetActive(package, true);
  ASSERT_TRUE(PackageCluster_Active(package));
  const WindowsDLL* again = Handler(package);
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again->Instance(), nullptr);
  EXPECT_EQ(Dispatch(package), kIsValidPlusAddend);
}

}  // namespace
