// StreamPrinter (class 386, a PrinterQueue): sends each job as a printer
// stream (PrinterStream.h) over a byte stream.
//   PrintPixelMap  shows the job's name in the status announcement, opens
//                  a new output stream to the job's destination (mode 1),
//                  writes the printer stream, closes it and destroys it; a
//                  broken connection, a stream failure, an abort or out of
//                  memory (iNotEnoughMemory announced) aborts the printer
// The output stream of a job is a new transient object of the class of the
// printer's `server`, the prototype of the streams it writes to: the
// simulator's printer has a host print stream there.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "StreamPrinter.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kStreamPrinterClass{386};
namespace stream_printer_fields {
inline constexpr uint32_t kServer = _StreamPrinter_server_fixedOffset_;
inline constexpr uint32_t kStatusAnnouncement = _StreamPrinter_statusAnnouncement_fixedOffset_;
inline constexpr uint32_t kAnnounceText = _StreamPrinter_announceText_fixedOffset_;
inline constexpr uint32_t kFixedWords = (_StreamPrinter_fixedOffset_ + _StreamPrinter_leafSize_) / 4;
}  // namespace stream_printer_fields

void StreamPrinter_PrintPixelMap(RAMReference self, RAMReference job);

// What an environment with a printer of its own does after each boot:
// iAvailablePrinters becomes a list of one transient stream printer whose
// server is a stream of `outputClass` and whose prototype job prints one
// copy.
void OfferStreamPrinter(ClassNumber outputClass);

void InstallStreamPrinterRoutines();
