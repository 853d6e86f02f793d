// HandwritingRecognizer (class 737): the engine kind that takes strokes.
// Between PMEGetReady and PMESleep it keeps them (an ObjectList of copies
// made near the engine) and a SegmentArray for its subclass to fill;
// PMEMatch records the stretch of strokes to match as the target range. The recognizer's feedback function is one
// system-wide native routine, kept as its code word.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "ViewSystem/TextInput/EngineData.h"
#include "ViewSystem/TextInput/SegmentArray.h"

inline constexpr ClassNumber kHandwritingRecognizerClass{737};

RAMReference HandwritingRecognizer_InputData(RAMReference engine);
RAMReference HandwritingRecognizer_RecognizedData(RAMReference engine);
InputPieceRange HandwritingRecognizer_TargetRange(RAMReference engine);
bool HandwritingRecognizer_PMEInput(RAMReference engine, RAMReference input);

// Registers the routine of the code word (0 clears). Another registered
// already keeps its place: false.
bool RegisterFeedBackFunction(CodeWord function);
// The registered routine called count times with the argument 0.
void YieldToFeedBackFunction(uint32_t count);

void InstallHandwritingRecognizerRoutines();
