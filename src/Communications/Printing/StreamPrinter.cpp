/*
 * Prints a job by opening a new output stream and copying the printer stream into it, and sets up
 * such a printer at boot. PrintPixelMap wraps Send, which shows the status, does the copying and
 * destroys the output stream whether or not that worked. Failures travel up from Send to
 * PrintPixelMap, which turns the expected ones into an abort of the queue and raises the others
 * again.
 */
#include "Communications/Printing/StreamPrinter.h"

#include "BuildingBlocks/Text/TextMapping.h"
#include "Communications/Printing/PrintJob.h"
#include "Communications/Printing/PrinterQueue.h"
#include "Communications/Printing/PrintServer.h"
#include "Communications/Printing/PrinterStream.h"
#include "Communications/Printing/PrintingCodeWords.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/SharedBuffer.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/MemoryManager/SupportsBackup.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeNew.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"

namespace {

namespace f = stream_printer_fields;
namespace jop = print_job_operations;

bool Exists(RAMReference object) { return Object_HasObject(object.Value()); }
RAMReference Field(RAMReference object, uint32_t offset) { return RAMReference(ReadWordField(object, offset)); }

// The status message names what is printed.
void ShowStatus(RAMReference self, RAMReference job) {
  const RAMReference announcement = Field(self, f::kStatusAnnouncement);
  const RAMReference text = Field(self, f::kAnnounceText);
  // The status is optional: when the announcement, the text or the mapping does not exist, the job
  // is printed without it.
  if (!Exists(announcement) || !Exists(text) || !Exists(iGeneralTextMapping)) return;
  const RAMReference target(ObjectMethod(job.Value(), jop::kTarget));
  const RAMReference name(ObjectMethod(target.Value(), OperationNumber(operation_Name)));
  // The name has to be in the general mapping before MapText runs. The mapping is applied to a
  // copy, so the printer's own text is still unfilled for the next job.
  ObjectMethod(iGeneralTextMapping.Value(), kTextMappingReplaceLineOperation, Arguments(1u, name.Value()));
  const RAMReference info = Object_CopyNear(text, announcement);
  ObjectMethod(iGeneralTextMapping.Value(), kTextMappingMapTextOperation, Arguments(info.Value(), nilObject.Value()));
  ObjectMethod(announcement.Value(), OperationNumber(operation_SetInfo), Arguments(info.Value()));
}

void Send(RAMReference self, RAMReference job) {
  ShowStatus(self, job);
  const RAMReference server = Field(self, f::kServer);
  // This test comes before the output stream is created, so there is nothing to destroy yet.
  // PrintPixelMap answers iStreamError with an abort.
  if (!Exists(server)) Fail(iStreamError);
  const RAMReference output = Object_NewTransient(Object_ClassNumberOfObjectIgnoreScript(server), 0);
  // The failure is held back until the output stream has been destroyed, then raised again below.
  const RAMReference failure = Try([&] {
    ObjectMethod(output.Value(), kStreamOpenOperation, Arguments(ObjectMethod(job.Value(), jop::kDestination), 1u));
    ObjectMethod(output.Value(), OperationNumber(operation_SetStatusAnnouncement),
                 Arguments(ReadWordField(self, f::kStatusAnnouncement)));
    const Address copyBuffer = Native::NewBlock(kPrinterCopySize, 0);
    // The copy buffer is freed here when the copying fails and by the Delete below when it
    // succeeds.
    Native::DeleteIfFails(copyBuffer, [&] {
      SendPrinterStream(RAMReference(ObjectMethod(job.Value(), jop::kStream)),
                        uint32_t(ObjectMethod(job.Value(), jop::kCopies)), copyBuffer,
                        [&](const uint8_t* bytes, uint32_t count) {
                          ObjectMethod(output.Value(), kStreamWriteOperation, Arguments(HostWord(bytes), count));
                        });
    });
    Native::Delete(copyBuffer);
    // The copying returns only after the end word has been written, so Close follows the complete
    // stream. After a failure Close is skipped and the stream is just destroyed.
    ObjectMethod(output.Value(), kStreamCloseOperation);
  });
  Object_Destroy(output);
  if (!failure.IsNil()) Fail(failure);
}

}  // namespace

// Builds the printer, its prototype job and the list first and sets iAvailablePrinters last, so
// the indexical never refers to a half-built list. A list that was there before is replaced, not
// extended.
void OfferStreamPrinter(ClassNumber outputClass) {
  // The transient cluster is new at every boot: so are the printer and its
  // jobs.
  const RAMReference printer = Object_NewTransient(kStreamPrinterClass, 0);
  WriteWordField(printer, f::kServer, Object_NewTransient(outputClass, 0).Value());
  const RAMReference prototype = Object_NewTransient(kPrintJobClass, 0);
  WriteWordField(prototype, print_job_fields::kCopies, 1);
  WriteWordField(printer, printer_queue_fields::kPrototypePrintJob, prototype.Value());
  const RAMReference printers = Object_NewTransient(kObjectListClass, 0);
  list_support::Send(printers, kAddLastOperation, Arguments(printer.Value()));
  iAvailablePrinters = printers;
}

// Four kinds of failure abort the queue: out of memory, a terminated connection, an aborted server
// and a stream error. For example, a band stream cut off early raises iStreamError in the copying,
// Send destroys the output and raises it again, and the queue is aborted here. Any other failure
// goes on to the caller.
void StreamPrinter_PrintPixelMap(RAMReference self, RAMReference job) {
  const RAMReference failure = Try([&] { Send(self, job); });
  if (failure.IsNil()) return;
  const bool outOfMemory = IsOutOfMemoryException(failure);
  if (!outOfMemory && failure != iErrorConnectionTerminated && failure != iServerAborted && failure != iStreamError)
    Fail(failure);
  ObjectMethod(self.Value(), printer_queue_operations::kAbort);
  // Of the four cases only this one is announced here, and only after the abort has been
  // requested.
  if (outOfMemory) AnnounceOutOfMemory(iNotEnoughMemory, true);
}

namespace {

using namespace native_routine_table;

const NativeRoutine kRoutines[] = {
    [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      StreamPrinter_PrintPixelMap(Ref(s), Ref(a.words[0]));
      return 0;
    },
};

// The offset here must match the routine's index in kRoutines.
const RoutineName kRoutineNames[] = {
    {"StreamPrinter_PrintPixelMap", printing_code_words::kStreamPrinterFirst + 0},
};

}  // namespace

void InstallStreamPrinterRoutines() {
  printing_code_words::InstallRoutines(printing_code_words::kStreamPrinterFirst, kRoutines, kRoutineNames);
}
