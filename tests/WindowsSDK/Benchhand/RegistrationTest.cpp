// The add-in's registration as an in-process server, its class factory and
// when the module may be unloaded; then the built module itself, loaded by
// the headless IDE.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "Platform/Host/HostRegistry.h"
#include "Platform/Host/Ide/IdeInterfaces.h"
#include "TestSupport/Subprocess.h"
#include "TestSupport/TempDir.h"
#include "WindowsSDK/Benchhand/BenchhandRegistration.h"
#include "WindowsSDK/Benchhand/BenchhandTypeLibrary.h"
#include "WindowsSDK/Benchhand/ClassFactory.h"
#include "BenchhandTestScope.h"

namespace {

// The headless IDE's link objects, by the names of its scope and session.
void RemoveLinkObjectsOf(testsupport::RunOptions& options) {
  // RemoveLinkObjects takes no arguments, so this process briefly takes on the scope and registry
  // that the IDE ran with; otherwise the clean-up would not look under the IDE's names.
  setenv("TAVEL_NAMED_OBJECT_SCOPE", options.env["TAVEL_NAMED_OBJECT_SCOPE"].c_str(), 1);
  setenv("TAVEL_REGISTRY", options.env["TAVEL_REGISTRY"].c_str(), 1);
  benchhandtest::RemoveLinkObjects();
  unsetenv("TAVEL_REGISTRY");
  // The scope goes back to this process's own, so that tests running later do not work under the
  // names of the finished IDE.
  setenv("TAVEL_NAMED_OBJECT_SCOPE", benchhandtest::ProcessScope().c_str(), 1);
}

// Initialized before main starts the tests, so the scope is in place before any of them touches a
// named object. The class factory test checks the result.
const bool scoped = benchhandtest::ScopeThisProcess();

// Reads one value as text. A failed query and a value that isn't there both give "(missing)", so a
// comparison fails with a readable text instead of reading through an empty result. An empty name
// stands for the key's default value.
std::string Text(Host::Registry& registry, const std::string& key, const std::string& name) {
  auto value = registry.QueryValue(key, name);
  if (!value || !value.value()) return "(missing)";
  return value.value()->data;
}

TEST(BenchhandRegistrationTest, RegistersTheIdentifiersAndClassKeyAndRemovesThemAgain) {
  testsupport::TempDir dir;
  // The registry lives in the test's own temporary directory, so the run starts with no keys and
  // leaves none behind.
  Host::Registry registry(dir / "registry");
  ASSERT_EQ(Benchhand::RegisterServer(registry, "/kit/libBenchhand.so"), Ide::kOk);
  const std::string classId = Benchhand::kClassAddIn.Text();
  const std::string classKey = "HKEY_CLASSES_ROOT\\CLSID\\" + classId;
  struct Expected {
    std::string key, name, value;
  };
  // The entries form a ring: both program names lead to the class identifier through their CLSID
  // keys, and the class key leads back to them through ProgID and VersionIndependentProgID.
  // InprocServer32 holds the module path exactly as it was passed to RegisterServer.
  const Expected expected[] = {
      {"HKEY_CLASSES_ROOT\\Benchhand.DSAddIn.1", "", "Benchhand Developer Studio Add-in"},
      {"HKEY_CLASSES_ROOT\\Benchhand.DSAddIn.1\\CLSID", "", classId},
      {"HKEY_CLASSES_ROOT\\Orvik Developer Developer Studio Add-in", "", "Benchhand Developer Studio Add-in"},
      {"HKEY_CLASSES_ROOT\\Orvik Developer Developer Studio Add-in\\CLSID", "", classId},
      {classKey, "", "Benchhand Developer Studio Add-in"},
      {classKey, "Description", "Adds commands which support debugging and browsing of OrvikTavel packages"},
      {classKey + "\\ProgID", "", "Benchhand.DSAddIn.1"},
      {classKey + "\\VersionIndependentProgID", "", "Orvik Developer Developer Studio Add-in"},
      {classKey + "\\InprocServer32", "", "/kit/libBenchhand.so"},
      {classKey + "\\InprocServer32", "ThreadingModel", "both"},
      {"HKEY_CLASSES_ROOT\\TypeLib\\" + Benchhand::kTypeLibraryId.Text() + "\\1.0", "",
       "Benchhand Developer Studio Add-in"},
  };
  for (const Expected& entry : expected) EXPECT_EQ(Text(registry, entry.key, entry.name), entry.value) << entry.key;
  // The identifier's text is part of key paths, so it has to be in the braced form and has to
  // parse back into an identifier.
  EXPECT_TRUE(classId.starts_with("{") && Ide::Guid::Parse(classId));

  ASSERT_EQ(Benchhand::UnregisterServer(registry), Ide::kOk);
  for (const Expected& entry : expected) EXPECT_FALSE(registry.KeyExists(entry.key).value()) << entry.key;
  // The table lists only the version key 1.0 under the type library; this asks for the key above
  // it, which must not stay behind empty.
  EXPECT_FALSE(registry.KeyExists("HKEY_CLASSES_ROOT\\TypeLib\\" + Benchhand::kTypeLibraryId.Text()).value());
  EXPECT_EQ(Benchhand::UnregisterServer(registry), Ide::kOk);  // nothing left to remove
}

// A registry that cannot be written ends the registration with the system's
// error as a result of the Win32 facility.
TEST(BenchhandRegistrationTest, AFailedWriteIsTheResult) {
  // An empty path gives a registry with no place to write to.
  Host::Registry nowhere("");
  // The high half 0x8007 marks a failure of the Win32 facility and the low half carries the
  // system's error, here ENOENT, which is 2. The cast lets the result be compared with an unsigned
  // constant.
  EXPECT_EQ(uint32_t(Benchhand::RegisterServer(nowhere, "/kit/libBenchhand.so")), 0x80070002u);  // ENOENT
  EXPECT_EQ(Benchhand::UnregisterServer(nowhere), Ide::kOk);
}

// Three things keep the module loaded: a held factory, a server lock and a living add-in. The test
// takes them up in overlapping turns and lets go of them one at a time, so that each is seen to
// matter. The order of the calls is therefore part of the test.
TEST(BenchhandClassFactoryTest, MakesOnlyTheAddInAndKeepsTheModuleWhileAnythingLives) {
  ASSERT_TRUE(scoped);
  // Starts as a pointer that is not null, so the check for nullptr below proves that a refused
  // request clears the caller's pointer.
  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(Benchhand::GetClassObject(Benchhand::kClassCommands, Ide::kIidClassFactory, &object),
            Ide::kClassNotAvailable);
  EXPECT_EQ(object, nullptr);
  // The refused request must not have left a count behind, or the module could never be unloaded.
  EXPECT_EQ(Benchhand::CanUnloadNow(), Ide::kOk);

  Ide::ClassFactory* factory = nullptr;
  ASSERT_EQ(Benchhand::GetClassObject(Benchhand::kClassAddIn, Ide::kIidClassFactory,
                                      reinterpret_cast<void**>(&factory)),
            Ide::kOk);
  EXPECT_EQ(Benchhand::CanUnloadNow(), Ide::kFalse);  // the factory is held
  Ide::AddIn* addIn = nullptr;
  // Any outer object that is not null is refused, as the add-in cannot be part of an aggregate;
  // the factory merely serves as such a pointer.
  EXPECT_EQ(factory->CreateInstance(factory, Ide::kIidAddIn, reinterpret_cast<void**>(&addIn)), Ide::kNoAggregation);
  // A refused interface must not leave a half-made add-in alive. That would show at the end, where
  // the module has to be free to go.
  EXPECT_EQ(factory->CreateInstance(nullptr, Ide::kIidApplication, reinterpret_cast<void**>(&addIn)),
            Ide::kNoInterface);
  EXPECT_EQ(addIn, nullptr);
  ASSERT_EQ(factory->CreateInstance(nullptr, Ide::kIidAddIn, reinterpret_cast<void**>(&addIn)), Ide::kOk);
  // Taken before the factory is released, so the module stays held without it.
  ASSERT_EQ(factory->LockServer(true), Ide::kOk);
  factory->Release();
  EXPECT_EQ(Benchhand::CanUnloadNow(), Ide::kFalse);  // the lock and the add-in
  // The lock belongs to the module and not to the factory that set it: a factory fetched anew can
  // take it away again.
  ASSERT_EQ(Benchhand::GetClassObject(Benchhand::kClassAddIn, Ide::kIidClassFactory,
                                      reinterpret_cast<void**>(&factory)),
            Ide::kOk);
  ASSERT_EQ(factory->LockServer(false), Ide::kOk);
  factory->Release();
  EXPECT_EQ(Benchhand::CanUnloadNow(), Ide::kFalse);  // the add-in lives
  // The last reference goes, and with it the last reason to keep the module.
  addIn->Release();
  EXPECT_EQ(Benchhand::CanUnloadNow(), Ide::kOk);
}

// Dispatch identifiers start at 1. The numbers just outside the range, 0 and 31, give an empty
// help text instead of a neighbour's.
TEST(BenchhandCommandMethodsTest, TheHelpStringsNameTheMethods) {
  EXPECT_EQ(Benchhand::CommandMethodHelp(1), "method BenchhandPackageViewerCommandMethod");
  EXPECT_EQ(Benchhand::CommandMethodHelp(8), "method BenchhandStepIntoCommandMethod");
  EXPECT_EQ(Benchhand::CommandMethodHelp(9), "method BenchhandTestingToggleFriedEgg");
  EXPECT_EQ(Benchhand::CommandMethodHelp(30), "method BenchhandGetOperation");
  EXPECT_EQ(Benchhand::CommandMethodHelp(0), "");
  EXPECT_EQ(Benchhand::CommandMethodHelp(31), "");
  // The table counts from 0 and the identifiers from 1, so identifier 1 belongs to
  // kCommandMethods[0]. Looking each name up again must give its own number, which also rules out
  // two methods of the same name.
  for (int32_t dispid = 1; dispid <= Benchhand::kCommandMethodCount; ++dispid)
    EXPECT_EQ(Benchhand::CommandMethodId(Benchhand::kCommandMethods[dispid - 1].name), dispid);
}

// The built module, loaded by the headless IDE: registered, connected, a
// command and the step key run, disconnected and unregistered.
TEST(BenchhandModuleTest, TheHeadlessIdeLoadsRegistersConnectsAndRunsTheModule) {
  testsupport::TempDir dir;
  testsupport::RunOptions options;
  options.env["TAVEL_REGISTRY"] = dir / "registry";
  // The suffix keeps the IDE's named objects apart from those of this process and from the runs of
  // the tests below, which use suffixes of their own.
  options.env["TAVEL_NAMED_OBJECT_SCOPE"] = benchhandtest::ProcessScope() + "ide-";
  // One command to a line, run in order. can-unload is asked three times: before the connection,
  // during it and after it, and only the middle answer may be 1.
  options.input = "connect\nregister\ncan-unload\nconnect\ncan-unload\nBenchhandValidateSystemCommand\n"
                  "key SHIFT+F8\ndisconnect\ncan-unload\nunregister\n";
  const testsupport::RunResult run =
      testsupport::RunProgram(BENCHHAND_IDE, {"--module", BENCHHAND_MODULE}, options);
  // Done before the checks, so the link objects are removed whatever the checks find.
  RemoveLinkObjectsOf(options);
  // The first connect fails: nothing is registered yet.
  EXPECT_EQ(run.status, 1) << run.err;
  const std::string& out = run.out;
  EXPECT_NE(out.find("connect: the add-in is not registered"), std::string::npos) << out;
  // Searched as one piece, so the three answers must follow each other directly. A can-unload of 0
  // means that the module may go: registering leaves nothing alive in it.
  EXPECT_NE(out.find("register 0x00000000\ncan-unload 0x00000000\nconnect 0x00000000 connected true\n"),
            std::string::npos)
      << out;
  // The parts of the command's text are separated by a backslash and an n as two characters, since
  // the IDE prints each call on a single line. Only the last \n here is a real line end.
  EXPECT_NE(out.find("ide: AddCommand BenchhandLoggingCommand\\nLogging\\nSimulator logging settings\\nLoggng | "
                     "BenchhandLoggingCommandMethod | 1 | 7\n"),
            std::string::npos);
  // One long search fixes the order: the key binding is the last thing the connection sets up,
  // both commands answer 0, and the EnableModeless pair falls between the step command's answer
  // and that of the disconnect.
  EXPECT_NE(out.find("ide: AddKeyBinding SHIFT+F8 BenchhandStepIntoCommand Main\ncan-unload 0x00000001\n"
                     "BenchhandValidateSystemCommand 0x00000000\nkey SHIFT+F8 runs BenchhandStepIntoCommand\n"
                     "BenchhandStepIntoCommand 0x00000000\nide: EnableModeless false\nide: EnableModeless true\n"
                     "disconnect 0x00000000\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("can-unload 0x00000000\nunregister 0x00000000\n"), std::string::npos) << out;
  // Opened afresh on the same path, so the check sees what the IDE left in storage and not just
  // the result it printed.
  Host::Registry registry(dir / "registry");
  EXPECT_FALSE(registry.KeyExists("HKEY_CLASSES_ROOT\\Benchhand.DSAddIn.1").value());

  // A module that can't be loaded ends the run with status 1 and a message on the error stream.
  const testsupport::RunResult missing = testsupport::RunProgram(BENCHHAND_IDE, {"--module", dir / "none.so"}, options);
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("benchhand-ide: cannot load"), std::string::npos);
}

// The IDE refusing the fifth command: four registered, four buttons, no key
// binding, and the connection failed.
TEST(BenchhandModuleTest, ARefusedCommandFailsTheConnectionThroughTheModule) {
  testsupport::TempDir dir;
  testsupport::RunOptions options;
  options.env["TAVEL_REGISTRY"] = dir / "registry";
  options.env["TAVEL_NAMED_OBJECT_SCOPE"] = benchhandtest::ProcessScope() + "refused-";
  options.input = "register\nconnect\ndisconnect\nunregister\n";
  const testsupport::RunResult run =
      testsupport::RunProgram(BENCHHAND_IDE, {"--module", BENCHHAND_MODULE, "--refuse-command", "5"}, options);
  RemoveLinkObjectsOf(options);
  EXPECT_EQ(run.status, 1);
  // The connect call itself returns 0; the refusal shows only in the connected flag. Whoever
  // checks the result alone would take the connection for a good one.
  EXPECT_NE(run.out.find("connect 0x00000000 connected false\n"), std::string::npos) << run.out;
  size_t added = 0, buttons = 0;
  // Each search starts one character past the last hit. The blank at the end of the text matters:
  // without it AddCommandBarButton would be counted as well.
  for (size_t at = run.out.find("ide: AddCommand "); at != std::string::npos; at = run.out.find("ide: AddCommand ", at + 1))
    ++added;
  for (size_t at = run.out.find("ide: AddCommandBarButton "); at != std::string::npos;
       at = run.out.find("ide: AddCommandBarButton ", at + 1))
    ++buttons;
  // The IDE prints the call even when it refuses it, so five calls stand against four buttons: a
  // command gets its button only after it was accepted.
  EXPECT_EQ(added, 5u);  // the fifth is the refused one
  EXPECT_EQ(buttons, 4u);
  EXPECT_EQ(run.out.find("AddKeyBinding"), std::string::npos);
}

// A command line it cannot read: a clear error and status 2, before any
// module is loaded.
TEST(BenchhandModuleTest, AMalformedCommandLineIsRefused) {
  struct Case {
    std::vector<std::string> arguments;
    const char* error;
  } cases[] = {
      {{"--refuse-command", "five"}, "--refuse-command takes a number from 1"},
      {{"--refuse-command", "0"}, "--refuse-command takes a number from 1"},
      {{"--colour"}, "unknown option --colour"},
  };
  // No module is named here, and status 2 sets a command line that can't be read apart from status
  // 1, which the tests above expect when a command or the loading fails.
  for (const Case& c : cases) {
    const testsupport::RunResult run = testsupport::RunProgram(BENCHHAND_IDE, c.arguments);
    EXPECT_EQ(run.status, 2) << c.error;
    EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
  }
}

}  // namespace

// The headless IDE's workspace commands reach the add-in through the
// module: the open asks for the project, configuration and folder, a
// finished build asks again, and after the close a build asks nothing.
TEST(BenchhandModuleTest, TheWorkspaceCommandsReachTheAddInThroughTheModule) {
  testsupport::TempDir dir;
  // The temporary stream is closed at the end of this statement, so the makefile is complete on
  // disk before the IDE starts. Its name is Make, the project's name and .mak.
  std::ofstream(dir / "MakeGarden.mak") << "PACKAGE_NAME = Garden\n";
  testsupport::RunOptions options;
  options.env["TAVEL_REGISTRY"] = dir / "registry";
  options.env["TAVEL_NAMED_OBJECT_SCOPE"] = benchhandtest::ProcessScope() + "workspace-";
  options.input = "register\nconnect\nworkspace " + dir.path().string() +
                  " Garden Win32 USA Debug\nbuild-finished\nworkspace-close\nbuild-finished\ndisconnect\nunregister\n";
  const testsupport::RunResult run =
      testsupport::RunProgram(BENCHHAND_IDE, {"--module", BENCHHAND_MODULE}, options);
  RemoveLinkObjectsOf(options);
  // Every command succeeds in this run, hence 0, unlike the runs above in which a connection
  // fails.
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  // The add-in's three questions in their order. Joined to the event's own line in the searches
  // below, they must come directly after it.
  const std::string asked = "ide: get_ActiveProject\nide: get_ActiveConfiguration\nide: get_CurrentDirectory\n";
  EXPECT_NE(run.out.find("workspace opened\n" + asked), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("build finished\n" + asked), std::string::npos) << run.out;
  // The disconnect has to follow the second build at once, which leaves no room for a question in
  // between.
  EXPECT_NE(run.out.find("workspace closed\nbuild finished\ndisconnect "), std::string::npos)
      << "the build after the close asks nothing: " << run.out;
}
