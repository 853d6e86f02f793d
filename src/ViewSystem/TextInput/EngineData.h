// What the two engine kinds share: the input and the result they keep
// from PMEGetReady to PMESleep and the target range PMEMatch records, each
// kind naming the places of its own fields.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "ViewSystem/TextInput/SegmentArray.h"

struct EngineDataPlaces {
  ClassNumber kind;
  uint32_t fieldsEnd;
  uint32_t input, result, targetStart, targetLength;
  // A new, empty input.
  RAMReference (*newInput)();
};

// The engine's object when it has the kind's fields; nil otherwise.
RAMReference EngineFields(RAMReference engine, const EngineDataPlaces& places);
RAMReference EngineInput(RAMReference engine, const EngineDataPlaces& places);
RAMReference EngineResult(RAMReference engine, const EngineDataPlaces& places);
InputPieceRange EngineTargetRange(RAMReference engine, const EngineDataPlaces& places);
// The superclass's answer to the operation.
bool EngineInherited(RAMReference engine, const EngineDataPlaces& places, OperationNumber operation,
                     const ArgumentWords& arguments);
// The old input and result destroyed, a new empty input and result array
// made and the target range cleared, whatever the inherited answer, which
// is the answer.
bool EngineGetReady(RAMReference engine, const EngineDataPlaces& places);
// With the inherited answer true, the hint's stretch (a SegmentationHint
// the first argument points to) becomes the target range.
bool EngineMatch(RAMReference engine, const EngineDataPlaces& places, const ArgumentWords& arguments);
// The input and the result destroyed.
bool EngineSleep(RAMReference engine, const EngineDataPlaces& places);
// The initial values: both references nil and the target range (0, 0).
void EngineInitData(RAMReference engine, const EngineDataPlaces& places);

struct SegmentationHint {
  uint16_t segHintType = 0, unused = 0;
  InputPieceRange inputPiece;
};
