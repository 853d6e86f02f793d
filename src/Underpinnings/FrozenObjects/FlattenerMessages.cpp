/*
 * Formats a message into the debug log and, for an abort, then raises the decoding error. Both
 * variadic entry points share one logging helper, which does nothing outside the simulator build,
 * so there an abort raises its error without leaving any text.
 */
#include "Underpinnings/FrozenObjects/FlattenerMessages.h"

#include <cstdarg>

#include "Boot/PlatformSpecification.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iFlattenerDecodingError;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iModifiedWhileEncodingError;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iSendingROMPackageError;

namespace {

void LogFlattenerLine(const char* format, va_list arguments) {
  if constexpr (kSimulatorBuild) {
    NoteDebugMessageLocation(__FILE__, __LINE__);
    VDoDebugLog(format, arguments);
  }
}

}  // namespace

void FlattenerDecodingAbort(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  LogFlattenerLine(format, arguments);
  // The argument list is closed before Fail, because control never comes back here.
  va_end(arguments);
  Fail(iFlattenerDecodingError);
}

void FlattenerNote(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  LogFlattenerLine(format, arguments);
  va_end(arguments);
}
