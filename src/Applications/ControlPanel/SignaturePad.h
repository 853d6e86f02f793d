// The signature pad (class 163, a Box): the owner signs in it with the pen.
// Each stroke refreshes a half-size example of the first scribble in the
// pad's example view; when the pad hides, a copy of the example becomes a
// stamp among the message scene's local stamps, placed at browserPos and
// bound to the indexical whose.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kSignaturePadClass{163};

// The pen the pad chooses when it shows (nil while the image has none).
// The signature scene and its two pads are the controls' indexicals
// (iSignatureScene, iGivenNameSignaturePad, iFullNameSignaturePad).
extern RAMReference iTwoByTwoBlackPenTool;

// Where the example goes inside a scribble's content box: inset by a
// quarter of the width on the left and right and a quarter of the height
// at the top and bottom (half the size, the same centre).
Box SignatureExampleBox(const Box& content);

// The pad's label: its top-left corner this far right of and below the
// pad's content box's.
inline constexpr Dot kSignatureLabelInset{1024, 512};

// The fields, as they stand.
RAMReference SignaturePad_BrowserScribble(RAMReference self);
RAMReference SignaturePad_ExampleScribble(RAMReference self);
RAMReference SignaturePad_ExampleView(RAMReference self);
Dot SignaturePad_BrowserPos(RAMReference self);

void SignaturePad_AboutToShow(RAMReference self);
RAMReference SignaturePad_Touch(RAMReference self, RAMReference touchInput);
void SignaturePad_EraseRecent(RAMReference self);
void SignaturePad_Clear(RAMReference self);
void SignaturePad_ConstrainToolTarget(RAMReference self, RAMReference touchInput, RAMReference* tool,
                                      RAMReference* target);
bool SignaturePad_CalcLabelBox(RAMReference self, Box* box);
void SignaturePad_AboutToHide(RAMReference self);
// Makes the example again from the pad's first scribble (nil when there
// is none) and marks the example view's content dirty.
void SignaturePad_RefreshExample(RAMReference self);

std::span<const SystemMethod> SignaturePadOperations();
// The pad's routines and the indexical it reads from the image.
void EnterSignaturePadRoutines();
