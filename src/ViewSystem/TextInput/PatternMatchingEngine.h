// PatternMatchingEngine (class 734): the engine contract of the input
// methods that cannot type characters directly. The base operations answer
// true and do nothing else; each engine kind's operation runs the inherited
// one first and goes on only when it answered true. The registry holds one
// prototype per category (1 to 5); an instance is a transient copy of the
// prototype that its PMEInitialize accepted, owned by the caller.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kPatternMatchingEngineClass{734};

// The engine states (engineState AND 0xFFF0).
inline constexpr uint16_t kPMESleeping = 0x10;
inline constexpr uint16_t kPMETakingInput = 0x20;
inline constexpr uint16_t kPMEMatching = 0x30;
inline constexpr uint16_t kPMEStateMask = 0xFFF0;
// inputTiming: one stroke a PMEInput.
inline constexpr uint16_t kInputTimingPieceByPiece = 1;

inline constexpr uint32_t kFirstPMECategory = 1;
inline constexpr uint32_t kLastPMECategory = 5;

// The slots of the categories (nil where none is registered), made when
// first asked for.
extern RAMReference iRegisteredPatternMatchingEngines;

uint16_t PatternMatchingEngine_EngineState(RAMReference engine);
void PatternMatchingEngine_Init(RAMReference engine, ArgumentWord parameters);
// The previous prototype of the category (the caller's now); nil, and
// nothing changed, for a category outside 1 to 5.
RAMReference SetCurrentPMEPrototype(RAMReference prototype, uint32_t category);
RAMReference GetCurrentPMEInstance(uint32_t category);

void InstallPatternMatchingEngineRoutines();
