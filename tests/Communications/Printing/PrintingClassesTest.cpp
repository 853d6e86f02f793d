// The printer queue, its jobs and their two servers in a world of actors:
// jobs sent first in first out by one print server, the empty queue, an
// abort in the middle of a job, a failure while queueing, the render
// server's indexicals and the base job's properties. The test's printer
// copies each band stream as a printer stream; the test's items draw one
// page break each.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Boot/DeviceIndependent/BootServices.h"
#include "Communications/Printing/BandStream.h"
#include "Communications/Printing/PagePlacing.h"
#include "Communications/Printing/PrintJob.h"
#include "Communications/Printing/PrintServer.h"
#include "Communications/Printing/PrinterQueue.h"
#include "Communications/Printing/PrinterStream.h"
#include "Communications/Printing/PrintingRoutines.h"
#include "Communications/Printing/RenderServer.h"
#include "Communications/Printing/StreamPrinter.h"
#include "SchedulerWorldFixture/SemaphoreWorld.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/Semaphore/TimeoutSemaphore.h"
#include "Underpinnings/Kernel/SharedBuffer.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeNew.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/TextServices.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"

namespace {

using namespace semaphore_world;
using Bytes = std::vector<uint8_t>;
namespace jf = print_job_fields;
namespace jop = print_job_operations;
namespace qf = printer_queue_fields;
namespace qop = printer_queue_operations;

constexpr ClassNumber kTestPrinterClass{2319};  // a printer queue that keeps what it is sent
// The test's items (an id, the queue each aborts while drawing); one
// also stands in as a stream printer's output stream.
constexpr ClassNumber kTestItemClass{2320};
// Byte offsets of an item's two words, which is why the constructor gives kTestItemClass two fixed
// words; another field here needs a larger count there.
constexpr uint32_t kItemId = 0, kItemAborts = 4;
// Codes are handed out by offset from here. A running counter gives the job's test routines 0 to
// 15 and the item's 16 to 26, while 40 and 41 are fixed for PrintPixelMap and PrintServerInit. A
// counter that reached 40 would register over those two.
constexpr CodeWord kTestCode = SystemCode(40500);  // to 40559

// The native routines below are free functions with no way to the fixture, so they report through
// these globals. The constructor empties them because they outlive a test.
Log gLog;
std::map<uint32_t, Bytes> gSent;  // by item id
// Raised by a test to make the next SetPrintServer fail and lowered by that routine itself, so one
// raise gives one failure.
bool gFailSetPrintServer = false;
Bytes gStreamed;  // what the output streams were given
constexpr uint32_t kBadRecordItem = 99;  // draws a record length of 41

// Answers 0 for a job whose target is nil or gone, so a job meant to be found in gSent needs an
// item with another id.
uint32_t ItemOf(RAMReference job) {
  const RAMReference item(ReadWordField(job, jf::kTarget));
  return Object_HasObject(item.Value()) ? ReadWordField(item, kItemId) : 0;
}

// Makes one routine for each field offset, so a plain field can back an operation without a
// function written by hand. The argument s is the object the operation was sent to.
template <uint32_t Offset>
ArgumentWord Get(ArgumentWord s, const ArgumentWords&, uint32_t) {
  return ReadWordField(Ref(s), Offset);
}
// The counterpart of Get: stores the low 32 bits of the first argument and answers 0.
template <uint32_t Offset>
ArgumentWord Set(ArgumentWord s, const ArgumentWords& a, uint32_t) {
  WriteWordField(Ref(s), Offset, uint32_t(a.words[0]));
  return 0;
}

// Lets a test break a queueing partway. The flag is lowered before Fail, so a later queueing of
// the same job goes through; with the flag down it stores the server just as Set does.
ArgumentWord SetPrintServer(ArgumentWord s, const ArgumentWords& a, uint32_t c) {
  if (gFailSetPrintServer) {
    gFailSetPrintServer = false;
    Fail(iStreamError);
  }
  return Set<jf::kPrintServer>(s, a, c);
}
ArgumentWord NewCanvas(ArgumentWord, const ArgumentWords&, uint32_t) { return Object_NewTransient(ClassNumber(1), 0).Value(); }
// The job class uses this for jop::kMapCoverPage and the item class for
// operation_SetStatusAnnouncement; both need no more than an answer of 0 here.
ArgumentWord MapCoverPage(ArgumentWord, const ArgumentWords&, uint32_t) { return 0; }

// Copies the job's stream into gSent under the id of its item. The log line comes after the copy,
// so a "sent" line means that SendPrinterStream came back without failing.
ArgumentWord PrintPixelMap(ArgumentWord, const ArgumentWords& a, uint32_t) {
  const RAMReference job = Ref(a.words[0]);
  const uint32_t item = ItemOf(job);
  const Address buffer = Native::NewBlock(kPrinterCopySize, 0);
  Bytes& sent = gSent[item];
  // The bytes may come in several pieces; appending each one keeps gSent the same whatever the
  // size of the pieces.
  SendPrinterStream(RAMReference(ReadWordField(job, jf::kStream)), ReadWordField(job, jf::kCopies), buffer,
                    [&](const uint8_t* bytes, uint32_t count) { sent.insert(sent.end(), bytes, bytes + count); });
  Native::Delete(buffer);
  gLog.push_back("sent " + std::to_string(item));
  return 0;
}

// Draws one record into the stream of the job given as the first argument. The abort goes out
// before anything is written, so an item with a queue in kItemAborts interrupts its own job while
// that job is being drawn.
ArgumentWord ItemRender(ArgumentWord s, const ArgumentWords& a, uint32_t) {
  const RAMReference queue(ReadWordField(Ref(s), kItemAborts));
  if (Object_HasObject(queue.Value())) ObjectMethod(queue.Value(), qop::kAbort);
  const Address scratch = Native::NewBlock(4, 0);
  const BandStreamWriter out(RAMReference(ReadWordField(Ref(a.words[0]), jf::kStream)), scratch);
  // The bad item writes a bare length word one above kBandImageLength, 41 against 40, with no
  // image bytes after it.
  if (ReadWordField(Ref(s), kItemId) == kBadRecordItem)
    out.Word(kBandImageLength + 1);
  else
    out.PageBreak();
  Native::Delete(scratch);
  gLog.push_back("drawn " + std::to_string(ReadWordField(Ref(s), kItemId)));
  return 0;
}
ArgumentWord ItemRenderPageCount(ArgumentWord, const ArgumentWords& a, uint32_t) {
  // Adds to the caller's count instead of setting it, so pages counted before this item are kept:
  // 1 becomes 2.
  uint16_t* count = HostPointer<uint16_t*>(a.words[2]);
  *count = uint16_t(*count + 1);
  return 0;
}
ArgumentWord ItemBoundsBox(ArgumentWord, const ArgumentWords& a, uint32_t) {
  *HostPointer<Box*>(a.words[0]) = Box{0, 0, 2560, 1280};
  return 0;
}

ArgumentWord StreamOpen(ArgumentWord, const ArgumentWords& a, uint32_t) {
  // Logs the id of the object passed in, not of the stream being opened, so the line shows which
  // destination the printer asked for.
  gLog.push_back("open " + std::to_string(ReadWordField(Ref(a.words[0]), kItemId)) + " mode " +
                 std::to_string(uint32_t(a.words[1])));
  return 0;
}
// Takes a host address and a byte count. The writes are joined end to end, so tests compare the
// bytes and not how they were split up.
ArgumentWord StreamWrite(ArgumentWord, const ArgumentWords& a, uint32_t) {
  const uint8_t* bytes = HostPointer<const uint8_t*>(a.words[0]);
  gStreamed.insert(gStreamed.end(), bytes, bytes + uint32_t(a.words[1]));
  return 0;
}
ArgumentWord StreamClose(ArgumentWord, const ArgumentWords&, uint32_t) {
  gLog.push_back("close");
  return 0;
}

// As a cover page, an item is its own comments field, with characters when
// its id is not 0.
ArgumentWord ItemSelf(ArgumentWord s, const ArgumentWords&, uint32_t) { return s; }
ArgumentWord ItemHasCharacters(ArgumentWord s, const ArgumentWords&, uint32_t) { return ReadWordField(Ref(s), kItemId) != 0; }
// Answers operation_FirstSubviewOfClass, so a search inside an item used as a cover page finds
// nothing.
ArgumentWord ItemNone(ArgumentWord, const ArgumentWords&, uint32_t) { return 0; }
ArgumentWord ItemSetVisible(ArgumentWord, const ArgumentWords& a, uint32_t) {
  gLog.push_back("visible " + std::to_string(uint32_t(a.words[0])));
  return 0;
}

// Logs one line for each print server made, then runs the real PrintServer_Init with the same
// parameters, so tests can count servers without changing how they start.
ArgumentWord PrintServerInit(ArgumentWord s, const ArgumentWords& a, uint32_t) {
  gLog.push_back("print server");
  PrintServer_Init(Ref(s), HostPointer<const NewPrintServerParameters*>(a.words[0]));
  return 0;
}

CodeWord Code(const char* name) { return NativeCodeTable::RoutineNames().at(name); }
MethodEntry Native(OperationNumber operation, const char* name) { return NativeEntry(operation.Value(), Code(name)); }
// Puts the entries in the order of CompareMethodEntries, so the tables below can be written in any
// order. Tables with a single entry are passed without it.
std::vector<MethodEntry> Sorted(std::vector<MethodEntry> entries) {
  std::sort(entries.begin(), entries.end(), &CompareMethodEntries);
  return entries;
}

// SemaphoreWorld brings the world in which the actors run; this class adds the printing classes,
// with real routines where behaviour is under test and small test routines elsewhere. googletest
// builds a new fixture for each test, so the tables and logs are set up anew each time.
class PrintingClassesTest : public ::testing::Test, public SemaphoreWorld {
 protected:
  PrintingClassesTest() {
    gLog.clear();
    gSent.clear();
    gFailSetPrintServer = false;
    gStreamed.clear();
    InstallPrintingRoutines();
    world.SetFixedWords(kSharedBufferClass, shared_buffer_fields::kWords);
    world.SetFixedWords(kTimeoutSemaphoreClass, kTimeoutSemaphoreFixedWords);
    std::vector<MethodEntry> job;
    uint32_t next = 0;
    // Registers a test routine and enters it in the job's table under the same code. The counter
    // moves on only after both uses, so the two agree, and the item table further down continues
    // from where it stops.
    auto test = [&](OperationNumber operation, NativeRoutine routine) {
      NativeCodeTable::RegisterSystemRoutine(kTestCode + next, routine);
      job.push_back(NativeEntry(operation.Value(), kTestCode + next++));
    };
    test(jop::kTarget, &Get<jf::kTarget>);
    test(jop::kSetTarget, &Set<jf::kTarget>);
    test(jop::kStream, &Get<jf::kStream>);
    test(jop::kPrintServer, &Get<jf::kPrintServer>);
    test(jop::kSetPrintServer, &SetPrintServer);
    test(jop::kRenderServer, &Get<jf::kRenderServer>);
    test(jop::kSetRenderServer, &Set<jf::kRenderServer>);
    test(jop::kCopies, &Get<jf::kCopies>);
    test(jop::kSetTotalPages, &Set<jf::kTotalPages>);
    test(jop::kSetViewableCount, &Set<jf::kViewableCount>);
    test(jop::kSetPagePosition, &Set<jf::kPagePosition>);
    test(jop::kCoverPage, &Get<jf::kCoverPage>);
    test(jop::kCurrentCardSubstitute, &Get<jf::kCurrentCardSubstitute>);
    test(jop::kDestination, &Get<jf::kDestination>);
    test(jop::kNewCanvas, &NewCanvas);
    test(jop::kMapCoverPage, &MapCoverPage);
    // These are bound to the real routines by name, while the entries above are field accessors
    // and test routines. Both kinds land in one vector, so the table is sorted only when the class
    // is defined.
    const std::pair<OperationNumber, const char*> own[] = {
        {operation_Landscape, "PrintJob_Landscape"},       {operation_PrintableSize, "PrintJob_PrintableSize"},
        {operation_PixelSize, "PrintJob_PixelSize"},       {operation_Depth, "PrintJob_Depth"},
        {operation_Quality, "PrintJob_Quality"},           {operation_SetQuality, "PrintJob_SetQuality"},
        {operation_HasCoverPage, "PrintJob_HasCoverPage"}, {operation_SetHasCoverPage, "PrintJob_SetHasCoverPage"},
        {operation_HasCoverPageComments, "PrintJob_HasCoverPageComments"},
        {operation_UsablePageSize, "PrintJob_UsablePageSize"}};
    for (const auto& [operation, name] : own) job.push_back(Native(operation, name));
    world.classes.DefineClass(kPrintJobClass, {.precedence = {1}, .operations = Sorted(job)});
    world.SetFixedWords(kPrintJobClass, jf::kFixedWords);

    // The tests make no queue of this class directly: the test printer and the stream printer
    // reach these entries through their precedence lists.
    world.classes.DefineClass(kPrinterQueueClass,
                              {.precedence = {1},
                               .operations = Sorted({Native(qop::kAddToSendQueue, "PrinterQueue_AddToSendQueue"),
                                                     Native(qop::kPrintPixelMap, "PrinterQueue_PrintPixelMap"),
                                                     Native(qop::kStartPrintJob, "PrinterQueue_StartPrintJob"),
                                                     Native(qop::kAbort, "PrinterQueue_Abort")})});
    world.SetFixedWords(kPrinterQueueClass, qf::kFixedWords);
    NativeCodeTable::RegisterSystemRoutine(kTestCode + 40, &PrintPixelMap);
    // Overrides only the sending of a job; queueing, starting and aborting are found in
    // kPrinterQueueClass, next in precedence. It adds no fields, so it takes the same number of
    // fixed words.
    world.classes.DefineClass(kTestPrinterClass,
                              {.precedence = {kPrinterQueueClass.Value(), 1},
                               .operations = {NativeEntry(qop::kPrintPixelMap.Value(), kTestCode + 40)}});
    world.SetFixedWords(kTestPrinterClass, qf::kFixedWords);

    NativeCodeTable::RegisterSystemRoutine(kTestCode + 41, &PrintServerInit);
    world.classes.DefineClass(kPrintServerClass,
                              {.precedence = {3, 1},
                               .operations = Sorted({Native(kMainOperation, "PrintServer_Main"),
                                                     Native(OperationNumber(operation_Abort), "PrintServer_Abort"),
                                                     Native(OperationNumber(operation_Finalize), "PrintServer_Finalize"),
                                                     NativeEntry(kInitOperation.Value(), kTestCode + 41)})});
    world.SetFixedWords(kPrintServerClass, kPrintServerFixedWords);
    world.classes.DefineClass(
        kRenderServerClass,
        {.precedence = {3, 1},
         .operations = Sorted({Native(kMainOperation, "RenderServer_Main"),
                               Native(OperationNumber(operation_Abort), "RenderServer_Abort"),
                               Native(kIndexicalForActorOperation, "RenderServer_IndexicalForActor"),
                               Native(OperationNumber(operation_Finalize), "RenderServer_Finalize"),
                               Native(kInitOperation, "RenderServer_Init")})});
    world.SetFixedWords(kRenderServerClass, render_server_fields::kFixedWords);

    world.classes.DefineClass(kStreamPrinterClass,
                              {.precedence = {kPrinterQueueClass.Value(), 1},
                               .operations = {Native(qop::kPrintPixelMap, "StreamPrinter_PrintPixelMap")}});
    // The stream printer has a field of its own, kServer, so it takes its own count and not the
    // queue's.
    world.SetFixedWords(kStreamPrinterClass, stream_printer_fields::kFixedWords);

    // An item can be a job's target, a cover page, a destination or the server of a stream
    // printer, so this one table answers the operations of all these parts.
    std::vector<MethodEntry> item;
    for (const auto& [operation, routine] : std::initializer_list<std::pair<OperationNumber, NativeRoutine>>{
             {operation_Render, &ItemRender},
             {qop::kRenderPageCount, &ItemRenderPageCount},
             {jop::kBoundsBox, &ItemBoundsBox},
             {kStreamOpenOperation, &StreamOpen},
             {kStreamWriteOperation, &StreamWrite},
             {kStreamCloseOperation, &StreamClose},
             {operation_SetStatusAnnouncement, &MapCoverPage},
             {jop::kCommentsField, &ItemSelf},
             {kHasCharactersOperation, &ItemHasCharacters},
             {operation_FirstSubviewOfClass, &ItemNone},
             {operation_SetVisible, &ItemSetVisible}}) {
      NativeCodeTable::RegisterSystemRoutine(kTestCode + next, routine);
      item.push_back(NativeEntry(operation.Value(), kTestCode + next++));
    }
    world.classes.DefineClass(kTestItemClass, {.precedence = {1}, .operations = Sorted(item)});
    world.SetFixedWords(kTestItemClass, 2);
    // Each exception global gets an object of its own, so a caught failure can be matched by
    // identity.
    for (RAMReference* exception : {&iServerAborted, &iStreamError, &iErrorConnectionTerminated})
      *exception = Object_NewTransient(ClassNumber(1), 0);
  }
  ~PrintingClassesTest() override {
    // Also clears iCurrentCard and iPrototypeCoverPage, which single tests set. The objects belong
    // to this test's world, and a reference left behind would carry over into the next test.
    for (RAMReference* global : {&iServerAborted, &iStreamError, &iErrorConnectionTerminated, &iCurrentCard,
                                 &iPrototypeCoverPage})
      *global = RAMReference();
  }

  // With a queue as second argument the item aborts that queue when it is drawn. The queue has to
  // exist first, since its reference is copied into the item here.
  RAMReference NewItem(uint32_t id, RAMReference aborts = nilObject) {
    const RAMReference item = Object_NewTransient(kTestItemClass, 0);
    WriteWordField(item, kItemId, id);
    WriteWordField(item, kItemAborts, aborts.Value());
    return item;
  }
  // Gives a job a target, a 4096-byte shared buffer as its stream and a number of copies. A nil
  // item will do for tests that draw nothing; a cover page or destination is written by the test
  // that needs it.
  RAMReference NewJob(RAMReference item, uint32_t copies = 1) {
    const RAMReference job = Object_NewTransient(kPrintJobClass, 0);
    WriteWordField(job, jf::kTarget, item.Value());
    WriteWordField(job, jf::kStream, NewSharedBuffer(job, 4096).Value());
    WriteWordField(job, jf::kCopies, copies);
    return job;
  }
  static void Queue(RAMReference queue, RAMReference job) {
    ObjectMethod(queue.Value(), qop::kAddToSendQueue, Arguments(job.Value()));
  }
  static RAMReference Spooler(RAMReference queue) { return RAMReference(ReadWordField(queue, qf::kSpooler)); }
  // Counts a missing or destroyed list as 0, so the answer is the same whether or not the queue
  // has a list.
  static uint32_t Queued(RAMReference queue) {
    const RAMReference jobs(ReadWordField(queue, qf::kJobs));
    return Object_HasObject(jobs.Value()) ? list_support::CountOf(jobs) : 0;
  }
  // Keeps the log lines that begin with the prefix, in their order. A search from position 0 can
  // match only at the start, so "sent" keeps "sent 1" and leaves out "drawn 1".
  static std::vector<std::string> Only(const std::string& prefix) {
    std::vector<std::string> kept;
    for (const std::string& line : gLog)
      if (line.rfind(prefix, 0) == 0) kept.push_back(line);
    return kept;
  }

  // The printer stream of a job of one item: the header, a page break and
  // the end word.
  static Bytes OnePageBreak(uint8_t copies) {
    // Twenty bytes in big-endian words: 12 of header ending in the copies, all ones for the page
    // break and zero for the end. Two copies make the third word 0, 0, 0, 2.
    return {'P', 'r', 'n', 't', 0, 0, 0, 1, 0, 0, 0, copies, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
  }
};

// The first queueing starts a print server and the next two must make do with it, so the log may
// hold just one "print server" line. Each job has as many copies as its id, which makes the three
// streams differ.
TEST_F(PrintingClassesTest, JobsQueuedBackToBackAreSentByOnePrintServerFirstInFirstOut) {
  RAMReference queue;
  std::vector<RAMReference> jobs;
  NewActor([&] {
    queue = Object_NewTransient(kTestPrinterClass, 0);
    for (uint32_t id : {1u, 2u, 3u}) {
      jobs.push_back(NewJob(NewItem(id), id));
      Queue(queue, jobs.back());
    }
  });
  // The actor's body and the servers it starts do their work within this call, so queue and jobs
  // are ready to be checked only after it.
  RunNextFromHost();
  EXPECT_EQ(Only("print server").size(), 1u);
  EXPECT_EQ(Only("sent"), (std::vector<std::string>{"sent 1", "sent 2", "sent 3"}));
  for (uint8_t id : {1, 2, 3}) EXPECT_EQ(gSent[id], OnePageBreak(id)) << int(id);
  // Sent jobs go with their targets; the queue is idle again.
  for (RAMReference job : jobs) EXPECT_FALSE(Object_HasObject(job.Value()));
  EXPECT_TRUE(Spooler(queue).IsNil());
  EXPECT_EQ(Queued(queue), 0u);
}

TEST_F(PrintingClassesTest, QueueingCountsPagesAndItemsWithTheCoverPage) {
  struct Case {
    bool cover;
    uint32_t pages, items;
  };
  // The item gives one page and one viewable; a cover page adds one to both, which makes 2 and 2.
  for (const Case& c : {Case{false, 1, 1}, Case{true, 2, 2}}) {
    uint32_t pages = 0, items = 0;
    NewActor([&] {
      const RAMReference queue = Object_NewTransient(kTestPrinterClass, 0);
      const RAMReference job = NewJob(NewItem(7));
      if (c.cover) WriteWordField(job, jf::kCoverPage, Object_NewTransient(ClassNumber(1), 0).Value());
      Queue(queue, job);
      // Read inside the actor straight after queueing, because a sent job is destroyed and its
      // fields are gone once the host call returns.
      pages = ReadWordField(job, jf::kTotalPages);
      items = ReadWordField(job, jf::kViewableCount);
    });
    RunNextFromHost();
    EXPECT_EQ(pages, c.pages) << c.cover;
    EXPECT_EQ(items, c.items) << c.cover;
  }
}

TEST_F(PrintingClassesTest, StartPrintJobOnAnEmptyQueueAnswersFalseAndClearsTheSpooler) {
  // Two ways of having nothing to print: a list with no entry, and a list given one job that is
  // then destroyed. The second must neither start a job nor be counted afterwards.
  for (const bool deadEntry : {false, true}) {
    bool started = true;
    RAMReference queue;
    NewActor([&] {
      queue = Object_NewTransient(kTestPrinterClass, 0);
      // The spooler is set to some object, and started begins as true, so the checks fail if
      // StartPrintJob does nothing.
      WriteWordField(queue, qf::kSpooler, Object_NewTransient(ClassNumber(1), 0).Value());
      const RAMReference jobs = ObjectList_NewNonOwningList();
      WriteWordField(queue, qf::kJobs, jobs.Value());
      if (deadEntry) {
        const RAMReference gone = NewJob(nilObject);
        list_support::Send(jobs, kAddLastOperation, Arguments(gone.Value()));
        Object_Destroy(gone);
      }
      started = list_support::Yes(uint32_t(ObjectMethod(queue.Value(), qop::kStartPrintJob)));
    });
    RunNextFromHost();
    EXPECT_FALSE(started) << deadEntry;
    EXPECT_TRUE(Spooler(queue).IsNil()) << deadEntry;
    EXPECT_EQ(Queued(queue), 0u) << deadEntry;
    EXPECT_TRUE(Only("sent").empty());
  }
}

// Drawing the first item sends the abort to the very queue that is printing it. That job and its
// target are destroyed and the spooler is cleared, but the second job stays in the list, so one is
// left.
TEST_F(PrintingClassesTest, AbortMidJobDiscardsItAndTheNextQueueingSendsTheRest) {
  RAMReference queue, first, firstItem;
  NewActor([&] {
    queue = Object_NewTransient(kTestPrinterClass, 0);
    firstItem = NewItem(1, queue);
    first = NewJob(firstItem);
    Queue(queue, first);
    Queue(queue, NewJob(NewItem(2)));
  });
  RunNextFromHost();
  EXPECT_TRUE(Only("sent").empty());
  EXPECT_FALSE(Object_HasObject(first.Value()));
  EXPECT_FALSE(Object_HasObject(firstItem.Value()));
  EXPECT_TRUE(Spooler(queue).IsNil());
  EXPECT_EQ(Queued(queue), 1u);
  EXPECT_TRUE(AllEnded());

  // Only job 3 is queued here, yet job 2 goes out first, since the abort left it in the list. One
  // new print server sends both, which brings the log to two "print server" lines.
  NewActor([&] { Queue(queue, NewJob(NewItem(3))); });
  RunNextFromHost();
  EXPECT_EQ(Only("sent"), (std::vector<std::string>{"sent 2", "sent 3"}));
  EXPECT_EQ(gSent[2], OnePageBreak(1));
  EXPECT_EQ(Only("print server").size(), 2u);
  EXPECT_TRUE(Spooler(queue).IsNil());
}

TEST_F(PrintingClassesTest, AFailureWhileQueueingLetsGoOfThePrinterAndTakesTheJobOut) {
  RAMReference queue, job;
  RAMReference failure;
  NewActor([&] {
    queue = Object_NewTransient(kTestPrinterClass, 0);
    job = NewJob(NewItem(1));
    // Raised after the job is made, so the failure strikes inside the queueing; Try hands the
    // exception back as a value.
    gFailSetPrintServer = true;
    failure = Try([&] { Queue(queue, job); });
  });
  RunNextFromHost();
  EXPECT_EQ(failure, iStreamError);
  EXPECT_EQ(Queued(queue), 0u);
  // A count of 1 shows that the printer can be taken again, which the second queueing below
  // depends on.
  EXPECT_EQ(Count(RAMReference(ReadWordField(queue, qf::kPrinterBusy))), 1);
  EXPECT_TRUE(AllEnded());
  // The printer still prints: the job queued again is sent.
  NewActor([&] { Queue(queue, job); });
  RunNextFromHost();
  // The failed queueing took the job off the list without destroying it, and the flag lowered
  // itself, so the same job now goes through.
  EXPECT_EQ(Only("sent"), (std::vector<std::string>{"sent 1"}));
}

TEST_F(PrintingClassesTest, AStreamPrinterSendsEachJobOverANewStreamToItsDestination) {
  struct Case {
    uint32_t item;
    Bytes streamed;
    bool closed;
  };
  // Both jobs ask for 2 copies. The good one streams all 20 bytes; the bad one stops after 16, the
  // 12-byte header and the length word 41.
  const Case cases[] = {
      {1, OnePageBreak(2), true},
      // A record the copy buffer cannot take fails the job and aborts the
      // printer: the stream is never closed, the job goes.
      {kBadRecordItem, {'P', 'r', 'n', 't', 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 41}, false},
  };
  for (const Case& c : cases) {
    // Both cases share one fixture, so lines and bytes of the first would otherwise be counted in
    // the second.
    gLog.clear();
    gStreamed.clear();
    RAMReference printer, job;
    NewActor([&] {
      printer = Object_NewTransient(kStreamPrinterClass, 0);
      // The server has id 0 and the destination id 9, so the logged "open 9" can only name the
      // destination.
      WriteWordField(printer, stream_printer_fields::kServer, NewItem(0).Value());
      job = NewJob(NewItem(c.item), 2);
      WriteWordField(job, jf::kDestination, NewItem(9).Value());
      Queue(printer, job);
    });
    RunNextFromHost();
    EXPECT_EQ(gStreamed, c.streamed) << c.item;
    EXPECT_EQ(Only("open"), Log{"open 9 mode 1"}) << c.item;
    EXPECT_EQ(Only("close").size(), c.closed ? 1u : 0u) << c.item;
    EXPECT_FALSE(Object_HasObject(job.Value())) << c.item;
    EXPECT_TRUE(Spooler(printer).IsNil()) << c.item;
    EXPECT_TRUE(AllEnded()) << c.item;
  }
}

TEST_F(PrintingClassesTest, ARenderServerSeesTheJobsCardAsTheCurrentCardOnly) {
  iCurrentCard = Object_NewTransient(ClassNumber(1), 0);
  const RAMReference substitute = Object_NewTransient(ClassNumber(1), 0);
  const RAMReference other = Object_NewTransient(ClassNumber(1), 0);
  const RAMReference job = NewJob(nilObject);
  WriteWordField(job, jf::kCurrentCardSubstitute, substitute.Value());
  // Built straight into the cluster, with no init and no actor, since the question asked needs
  // just the kPrintJob field. The size is in bytes, hence the fixed words times 4.
  const RAMReference server = world.AddObject(gCurrentCluster, render_server_fields::kFixedWords * 4, kRenderServerClass);
  WriteWordField(server, render_server_fields::kPrintJob, job.Value());
  struct Case {
    RAMReference indexical, answer;
  };
  // Only the current card is exchanged for the job's substitute; another object, the job itself
  // and nil come back unchanged.
  for (const Case& c : {Case{iCurrentCard, substitute}, Case{other, other}, Case{job, job}, Case{nilObject, nilObject}})
    EXPECT_EQ(RAMReference(ObjectMethod(server.Value(), kIndexicalForActorOperation, Arguments(c.indexical.Value()))),
              c.answer);
}

TEST_F(PrintingClassesTest, TheBaseJobsPropertiesAndItsCoverPage) {
  iPrototypeCoverPage = Object_NewTransient(ClassNumber(1), 0);
  const RAMReference job = NewJob(nilObject);
  auto ask = [&](OperationNumber operation) { return uint32_t(ObjectMethod(job.Value(), operation)); };
  EXPECT_EQ(ask(OperationNumber(operation_Depth)), 2u);
  // A quality of 0 set here is answered as 1.
  ObjectMethod(job.Value(), OperationNumber(operation_SetQuality), Arguments(0u));
  EXPECT_EQ(ask(OperationNumber(operation_Quality)), 1u);
  PixelDot pixel{};
  ObjectMethod(job.Value(), OperationNumber(operation_PixelSize), Arguments(HostWord(&pixel)));
  EXPECT_EQ(pixel, (PixelDot{256, 256}));
  EXPECT_EQ(int32_t(ask(OperationNumber(operation_UsablePageSize))), kPrintableHeight);

  ObjectMethod(job.Value(), OperationNumber(operation_SetHasCoverPage), Arguments(1u));
  EXPECT_EQ(RAMReference(ReadWordField(job, jf::kCoverPage)), iPrototypeCoverPage);
  EXPECT_TRUE(list_support::Yes(ask(OperationNumber(operation_HasCoverPage))));
  // Setting 0 takes the cover page away, and a job without one has no cover page comments either.
  ObjectMethod(job.Value(), OperationNumber(operation_SetHasCoverPage), Arguments(0u));
  EXPECT_FALSE(list_support::Yes(ask(OperationNumber(operation_HasCoverPage))));
  EXPECT_FALSE(list_support::Yes(ask(OperationNumber(operation_HasCoverPageComments))));

  // The comments of a cover page count when they have characters, and the
  // mapped cover page shows them only then.
  for (const uint32_t characters : {0u, 5u}) {
    gLog.clear();
    // The id decides whether the comments have characters: 0 makes ItemHasCharacters answer false
    // and 5 makes it answer true.
    const RAMReference cover = NewItem(characters);
    WriteWordField(job, jf::kCoverPage, cover.Value());
    EXPECT_EQ(PrintJob_HasCoverPageComments(job), characters != 0);
    // Called directly because the job class here binds jop::kMapCoverPage to the routine that does
    // nothing. Its effect is seen through operation_SetVisible, which the item logs.
    PrintJob_MapCoverPage(job, cover);
    EXPECT_EQ(gLog, Log{characters != 0 ? "visible 1" : "visible 0"});
  }

  // The two flags share one word and leave each other alone.
  PrintJob_SetLandscape(job, true);
  // Landscape is the top bit. With the second flag the word becomes 0xC0000000, and taking
  // landscape away leaves 0x40000000.
  EXPECT_EQ(ReadWordField(job, jf::kFlags), 0x80000000u);
  PrintJob_SetShouldFormatToStandardPaperSize(job, true);
  PrintJob_SetLandscape(job, false);
  EXPECT_EQ(ReadWordField(job, jf::kFlags), 0x40000000u);
  EXPECT_TRUE(PrintJob_ShouldFormatToStandardPaperSize(job));
  EXPECT_FALSE(list_support::Yes(ask(OperationNumber(operation_Landscape))));
}

}  // namespace
