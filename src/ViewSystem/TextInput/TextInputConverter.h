// TextInputConverter (class 738): the engine kind that takes text to
// convert. Between PMEGetReady and PMESleep it keeps the text typed so far
// (a new Text, each PMEInput appended) and a SegmentArray for its subclass
// to fill; PMEMatch records the stretch of text to convert.
#pragma once

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "ViewSystem/TextInput/SegmentArray.h"

inline constexpr ClassNumber kTextInputConverterClass{738};

RAMReference TextInputConverter_InputData(RAMReference engine);
RAMReference TextInputConverter_ConvertedData(RAMReference engine);
InputPieceRange TextInputConverter_TargetRange(RAMReference engine);

void InstallTextInputConverterRoutines();
