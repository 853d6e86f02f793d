// PrinterQueue (class 371): the jobs of one printer.
//   AddToSendQueue  counts the job's pages and items, appends it to jobs
//                   and starts the queue's print server when none runs
//                   (both under printerBusy), then creates the job's render
//                   server; a failure takes the job out again, aborts both
//                   servers and always lets go of printerBusy
//   StartPrintJob   takes the oldest job (dead entries dropped when there
//                   is none) and sends it with PrintPixelMap, then destroys
//                   it with its target; false, clearing spooler, when the
//                   queue is empty
//   PrintPixelMap   the device's part: nothing here
//   Abort           the running print server fails with iServerAborted
//   GetRenderHeight (intrinsic) an item's height on the page
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "PrinterQueue.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kPrinterQueueClass{371};

namespace printer_queue_fields {
inline constexpr uint32_t kSpooler = _PrinterQueue_spooler_fixedOffset_;
inline constexpr uint32_t kJobs = _PrinterQueue_jobs_fixedOffset_;
inline constexpr uint32_t kPrototypePrintJob = _PrinterQueue_prototypePrintJob_fixedOffset_;
inline constexpr uint32_t kImage = _PrinterQueue_image_fixedOffset_;
inline constexpr uint32_t kPrinterBusy = _PrinterQueue_printerBusy_fixedOffset_;
inline constexpr uint32_t kFixedWords = (_PrinterQueue_fixedOffset_ + _PrinterQueue_leafSize_) / 4;
}  // namespace printer_queue_fields

namespace printer_queue_operations {
inline constexpr OperationNumber kAddToSendQueue{operation_AddToSendQueue};
inline constexpr OperationNumber kPrintPixelMap{operation_PrintPixelMap};
inline constexpr OperationNumber kStartPrintJob{operation_StartPrintJob};
inline constexpr OperationNumber kAbort{operation_Abort};
inline constexpr OperationNumber kRenderPageCount{operation_RenderPageCount};
}  // namespace printer_queue_operations

inline constexpr IntrinsicNumber kGetRenderHeightIntrinsic{intrinsic_GetRenderHeight};

// The printers offered to the user (a list of printer queues).
extern RAMReference iAvailablePrinters;

void PrinterQueue_AddToSendQueue(RAMReference self, RAMReference job);
// `taken`, when given, is set to the job once it has left the list.
bool PrinterQueue_StartPrintJob(RAMReference self, RAMReference* taken = nullptr);
void PrinterQueue_Abort(RAMReference self);
int32_t PrinterQueue_GetRenderHeight(RAMReference viewable, RAMReference job);

void InstallPrinterQueueRoutines();
