// The simulator's print files: a job's printer stream appears under its
// name only once closed, with a PNG of each page beside it; an abandoned
// job leaves nothing, a taken name is never replaced, and a malformed
// stream gets no pictures. As the system's stream object it does the same
// through its operations, and its class gives every boot one printer.
#include "Environments/Windows/HostPrintStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "Communications/Printing/PrintJob.h"
#include "Communications/Printing/PrinterQueue.h"
#include "Communications/Printing/StreamPrinter.h"
#include "SchedulerWorldFixture/SemaphoreWorld.h"
#include "TestSupport/TempDir.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A one-page stream: a 1 by 1 image of ink 3.
const Bytes kOnePage = {0x50, 0x72, 0x6E, 0x74, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 40,
                        0,    0,    0,    0,    0, 0, 0, 0, 0, 1, 0, 1, 0, 1, 0, 4,
                        0,    0,    0,    2,    1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                        0,    0,    0,    0,    0, 0, 0, 0, 0, 0, 0, 4, 0xC0, 0, 0, 0,
                        0,    0,    0,    0};

// Gives the names directly inside the folder, without paths, as a set, so comparisons don't depend
// on the order the directory is read in. The iterator throws if the folder doesn't exist, so call
// this only once an Open has had the chance to create it.
std::set<std::string> Files(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// One stream object is opened, written, closed and then opened again, so this also shows that
// Close leaves it ready for another job.
TEST(HostPrintStream, AClosedJobTakesItsNameWithAPictureOfEachPage) {
  testsupport::TempDir dir;
  const std::string folder = dir / "Prints";
  HostPrintStream stream;
  std::string error;
  ASSERT_TRUE(stream.Open(folder, "Lunch/menu", error)) << error;
  // The 68 bytes go in as 20 and then 48, so a job's data may be split at any point between
  // writes, even inside a record.
  ASSERT_TRUE(stream.Write(kOnePage.data(), 20));
  EXPECT_EQ(Files(folder).count("Lunch_menu.prn"), 0u);  // still under its temporary name
  ASSERT_TRUE(stream.Write(kOnePage.data() + 20, uint32_t(kOnePage.size() - 20)));
  ASSERT_TRUE(stream.Close(error)) << error;
  // Comparing the whole listing also proves that the temporary file is gone and that the slash in
  // the title became an underscore instead of a subfolder.
  EXPECT_EQ(Files(folder), (std::set<std::string>{"Lunch_menu.prn", "Lunch_menu-1.png"}));
  EXPECT_EQ(testsupport::ReadFile(stream.Path()), std::string(kOnePage.begin(), kOnePage.end()));

  // The same name again: the first file stays, the second takes a number.
  ASSERT_TRUE(stream.Open(folder, "Lunch/menu", error)) << error;
  ASSERT_TRUE(stream.Write(kOnePage.data(), uint32_t(kOnePage.size())));
  ASSERT_TRUE(stream.Close(error)) << error;
  // The number goes before the extension, and the page number follows it: page 1 of "Lunch_menu
  // 2.prn" is "Lunch_menu 2-1.png". Path gives the name really taken, which can differ from the
  // title passed to Open.
  EXPECT_EQ(std::filesystem::path(stream.Path()).filename(), "Lunch_menu 2.prn");
  EXPECT_EQ(Files(folder).count("Lunch_menu 2-1.png"), 1u);
}

TEST(HostPrintStream, AnAbandonedJobLeavesNothingAndAMalformedOneNoPicture) {
  testsupport::TempDir dir;
  const std::string folder = dir / "Prints";
  std::string error;
  {
    // The inner scope matters: leaving it destroys the stream without a Close, and that is what
    // abandons the job.
    HostPrintStream stream;
    ASSERT_TRUE(stream.Open(folder, "Cut", error)) << error;
    ASSERT_TRUE(stream.Write(kOnePage.data(), 30));
  }  // the job failed before it closed
  EXPECT_TRUE(Files(folder).empty());

  HostPrintStream stream;
  ASSERT_TRUE(stream.Open(folder, "Short", error)) << error;
  ASSERT_TRUE(stream.Write(kOnePage.data(), 30));
  // False here doesn't mean that nothing was saved. The 30 bytes still take their final name, and
  // just the picture is left out.
  EXPECT_FALSE(stream.Close(error));
  EXPECT_NE(error.find("the stream ends inside a pixel-map record"), std::string::npos) << error;
  EXPECT_EQ(Files(folder), (std::set<std::string>{"Short.prn"}));
}

class HostPrintStreamObjectTest : public ::testing::Test, public semaphore_world::SemaphoreWorld {
 protected:
  // The members declared at the end of the class are initialised before this body runs, so folder
  // is already set when it goes into the environment.
  HostPrintStreamObjectTest() {
    setenv("TAVEL_PRINTFOLDER", folder.c_str(), 1);
    InstallHostPrintStreamRoutines();
    // The lookup by name uses at(), which throws for an unknown name, so the routines have to be
    // installed before the table is built.
    auto native = [](uint32_t operation, const char* name) {
      return NativeEntry(operation, NativeCodeTable::RoutineNames().at(name));
    };
    std::vector<MethodEntry> operations = {native(kStreamOpenOperation.Value(), "HostPrintStream_Open"),
                                           native(kStreamWriteOperation.Value(), "HostPrintStream_Write"),
                                           native(kStreamCloseOperation.Value(), "HostPrintStream_Close"),
                                           native(operation_Finalize.Value(), "HostPrintStream_Finalize")};
    // The entries above are written in reading order; sorting puts them in the order of
    // CompareMethodEntries whatever the operation numbers are.
    std::sort(operations.begin(), operations.end(), &CompareMethodEntries);
    world.classes.DefineClass(kHostPrintStreamClass, {.precedence = {1}, .operations = operations});
    world.SetFixedWords(kHostPrintStreamClass, kHostPrintStreamFixedWords);
    world.classes.DefineClass(kPrinterQueueClass, {.precedence = {1}});
    world.classes.DefineClass(kStreamPrinterClass, {.precedence = {kPrinterQueueClass.Value(), 1}});
    world.classes.DefineClass(kPrintJobClass, {.precedence = {1}});
    world.SetFixedWords(kStreamPrinterClass, stream_printer_fields::kFixedWords);
    world.SetFixedWords(kPrintJobClass, print_job_fields::kFixedWords);
    // A plain object is enough, because the test compares the failure with this reference and
    // never looks inside it.
    iStreamError = Object_NewTransient(ClassNumber(1), 0);
  }
  // These references are globals and outlive the fixture, so they are cleared to keep a later test
  // from seeing objects of this world.
  ~HostPrintStreamObjectTest() override {
    unsetenv("TAVEL_PRINTFOLDER");
    iStreamError = iAvailablePrinters = RAMReference();
  }

  // Returns the stream still open, leaving the caller to close it or destroy it as it is. The job
  // passed to Open is nil, and the file is then called "Print".
  static RAMReference Job(const Bytes& bytes) {
    const RAMReference stream = Object_NewTransient(kHostPrintStreamClass, 0);
    ObjectMethod(stream.Value(), kStreamOpenOperation, Arguments(nilObject.Value(), 1u));
    ObjectMethod(stream.Value(), kStreamWriteOperation, Arguments(HostWord(bytes.data()), uint32_t(bytes.size())));
    return stream;
  }

  // Must stay above folder, which is built from it; members are initialised in the order of
  // declaration.
  testsupport::TempDir dir;
  std::string folder = dir / "Prints";
};

TEST_F(HostPrintStreamObjectTest, AJobClosedBecomesAFileAndOneDestroyedOpenLeavesNothing) {
  const RAMReference done = Job(kOnePage);
  ObjectMethod(done.Value(), kStreamCloseOperation);
  Object_Destroy(done);
  Object_Destroy(Job(kOnePage));  // never closed
  // Both jobs had the same default name, so a second one that was kept would show up here as
  // "Print 2.prn".
  EXPECT_EQ(Files(folder), (std::set<std::string>{"Print.prn", "Print-1.png"}));
  EXPECT_EQ(testsupport::ReadFile(folder + "/Print.prn"), std::string(kOnePage.begin(), kOnePage.end()));

  // Writing to a stream not open fails as streams do.
  const RAMReference idle = Object_NewTransient(kHostPrintStreamClass, 0);
  RAMReference failure;
  // The lambda captures the test's locals by reference, so the actor has to run before the test
  // returns, and failure can be checked only after that.
  NewActor([&] {
    failure = Try([&] { ObjectMethod(idle.Value(), kStreamWriteOperation, Arguments(HostWord(kOnePage.data()), 4u)); });
  });
  RunNextFromHost();
  EXPECT_EQ(failure, iStreamError);
}

TEST_F(HostPrintStreamObjectTest, TheSimulatorsPrinterWritesThroughHostPrintStreams) {
  OfferStreamPrinter(kHostPrintStreamClass);
  // An assertion that stops the test, since the next line takes the first entry; the list counts
  // from 1.
  ASSERT_EQ(list_support::CountOf(iAvailablePrinters), 1u);
  const RAMReference printer = list_support::AtOf(iAvailablePrinters, 1);
  EXPECT_EQ(Object_ClassNumberOfObjectIgnoreScript(printer), kStreamPrinterClass);
  // The field holds the server as a plain word, which is wrapped again as a reference to ask its
  // class. It is an instance of the class given to OfferStreamPrinter, not the class number
  // itself.
  EXPECT_EQ(Object_ClassNumberOfObjectIgnoreScript(RAMReference(ReadWordField(printer, stream_printer_fields::kServer))),
            kHostPrintStreamClass);
  const RAMReference prototype(ReadWordField(printer, printer_queue_fields::kPrototypePrintJob));
  EXPECT_EQ(Object_ClassNumberOfObjectIgnoreScript(prototype), kPrintJobClass);
  EXPECT_EQ(ReadWordField(prototype, print_job_fields::kCopies), 1u);
}

}  // namespace
