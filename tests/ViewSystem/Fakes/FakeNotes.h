// What sticky notes and signature proxies lean on: an annotation window
// (class 173, a gadget window, so it keeps a target) with a notes field
// of its own, which Show puts on the screen and Hide takes off, recording
// "annotation shown", "annotation hidden" and "annotation activated for
// typing"; and a signature pad (class 163, a box) whose first own field is
// the signature it keeps.
#pragma once

#include "ClassWorldFixture/ClusterWorld.h"
#include "Underpinnings/ObjectFramework/References.h"

namespace fakes {

inline constexpr ClassNumber kFakeAnnotationClass{173};
inline constexpr ClassNumber kFakeSignaturePadClass{163};

// Defines both classes: the annotation over the gadget window
// (EnterFakeWindows first), the pad over the box with the box's fixed
// words given. The recorder must be entered too.
void EnterFakeNotes(ClusterWorld& world, uint32_t viewWords, uint32_t boxWords);
RAMReference AnnotationNotesField(RAMReference annotation);
void SetAnnotationNotesField(RAMReference annotation, RAMReference notes);
void SetPadSignature(RAMReference pad, RAMReference signature);

}  // namespace fakes
