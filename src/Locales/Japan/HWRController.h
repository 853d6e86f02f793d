// HWRController (class 2430, provisional): the controller of handwriting
// recognizers. The class mixing it in answers RecognizerList (an
// ObjectList of recognizers, or nil) and RunningRecognizerNumber (how many
// leading entries keep candidates); a segment array is held when one of
// those running recognizers made it, that recognizer its creator.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kHWRControllerClass{2430};

// The first running recognizer whose recognized data is the array; nil for
// none.
RAMReference FindCandidatesRecognizer(RAMReference controller, RAMReference segments);

void InstallHWRControllerRoutines();
