// The code words of the infrared actors' routines: one block of the
// system's index space (34900 to 35099), a range per class; the beam
// service's, its tickets', the receiver's and the stream object's a second
// block (51200 to 51299).
#pragma once

#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace orvik_beam_code_words {
inline constexpr CodeWord kIRActorFirst = SystemCode(34900);        // to 34919
inline constexpr CodeWord kIRDaemonActorFirst = SystemCode(34920);  // to 34939
inline constexpr CodeWord kIRDaemonUpcallsFirst = SystemCode(34940);  // to 34949
inline constexpr CodeWord kIRIASActorFirst = SystemCode(34950);     // to 34959
inline constexpr CodeWord kIROrvikBeamActorFirst = SystemCode(34960);  // to 34969
inline constexpr CodeWord kOrvikBeamFramersFirst = SystemCode(34970);  // to 34979
inline constexpr CodeWord kOrvikBeamServiceFirst = SystemCode(51200);  // to 51219
inline constexpr CodeWord kIrDATransferTicketFirst = SystemCode(51220);  // to 51229
inline constexpr CodeWord kIrDAReceiverTicketFirst = SystemCode(51230);  // to 51239
inline constexpr CodeWord kOrvikBeamReceiverFirst = SystemCode(51240);  // to 51249
inline constexpr CodeWord kIrDAStreamFirst = SystemCode(51250);  // to 51259
}  // namespace orvik_beam_code_words
