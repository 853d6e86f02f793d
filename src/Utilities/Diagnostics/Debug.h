// The class Debug: the debug log, failed checks and the diagnostics as
// intrinsics for package code compiled for the simulator, and the start of
// a new log at every start of the simulated device. The device build has
// the class and its class operation, which does nothing there, and enters
// none of the intrinsics' routines.
#pragma once

#include <cstddef>
#include <string>

#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/References.h"

extern RAMReference iNotYetImplemented;

// What starts the device anew: the earlier log stowed, the start line of
// the new one written and the call-through lists made (simulator only).
void Debug_ReinitializeClass();

// A copy of the "not yet implemented" announcement, gone when retracted,
// with the given text in place of its own (nil: its own), announced.
void PostNotImplementedAnnouncement(RAMReference text);

// A message of package code: `format` printf-style over the argument words
// that follow it, one word a conversion (%s the text a word points to; the
// 'h', 'l' and 'z' sizes read the word as the device's 32 bits, "ll" as its
// whole). Conversions past the words given read 0, a null text "(null)";
// the text is cut at the debug message buffer's size.
std::string FormatWithArgumentWords(const char* format, const ArgumentWord* words, size_t count);

void InstallDebugRoutines();
