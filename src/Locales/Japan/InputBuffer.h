// InputBuffer (class 2554, provisional): the Japanese input buffer. A text
// field whose display shows the reading (inputText, a text with
// handwriting candidates) or, during a conversion, the converter's current
// candidates of the displayed segments followed by the unconverted rest of
// the reading; and a kana-kanji controller that owns the converter and
// holds its segment array. Every edit of the display or the reading keeps
// the text fields' flags word as it was.
#pragma once

#include <cstdint>

#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kInputBufferClass{2554};

// The list shows no valid segment.
inline constexpr uint32_t kCandidatesChangedSegment = 0;
// Fixed or typed-out text up to this length goes through a buffer of the
// command's own; longer text through a locked buffer.
inline constexpr uint32_t kOwnCopyCharacters = 32;
// The open buffer's colour word.
inline constexpr uint32_t kOpenInputBufferColor = 0xFF000000;

// The one input buffer, the candidates list window (its first subview a
// list view) and the border of the open buffer; nil when the package has
// none.
extern RAMReference iInputBuffer;
extern RAMReference iCandidatesListWindow;
extern RAMReference iBorderBlack2;

// The buffer's fields as the commands leave them.
struct InputBufferState {
  uint32_t listSegmentIndex = 0, insertionPoint = 0;
  uint32_t targetStart = 0, targetLength = 0;
  uint32_t candidatesDisplayStart = 0, candidatesDisplayLength = 0;
  uint32_t inputDisplayStart = 0, inputDisplayLength = 0;
  uint32_t beforeCandidates = 0;
  bool converting = false, allStyleMade = false;
  uint32_t currentSegment = 0, selectNumber = 0;
  friend bool operator==(const InputBufferState&, const InputBufferState&) = default;
};
InputBufferState InputBuffer_State(RAMReference buffer);

// The buffer made empty, as at every start: a new reading in iBook14, no
// converter, no conversion, no list, the caret at 0; the styles are kept.
void InputBuffer_Reinitialize(RAMReference buffer);
// The invariants between the fields, the reading and the display; failed
// ones are reported.
void InputBuffer_CheckDisplay(RAMReference buffer);

void InstallInputBufferRoutines();
