// The code words of the infrared actors' routines: one block of the
// system's index space (34900 to 35099), a range per class.
#pragma once

#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace orvik_beam_code_words {
inline constexpr CodeWord kIRActorFirst = SystemCode(34900);        // to 34919
inline constexpr CodeWord kIRDaemonActorFirst = SystemCode(34920);  // to 34939
inline constexpr CodeWord kIRDaemonUpcallsFirst = SystemCode(34940);  // to 34949
inline constexpr CodeWord kIRIASActorFirst = SystemCode(34950);     // to 34959
inline constexpr CodeWord kIROrvikBeamActorFirst = SystemCode(34960);  // to 34969
inline constexpr CodeWord kOrvikBeamFramersFirst = SystemCode(34970);  // to 34979
}  // namespace orvik_beam_code_words
