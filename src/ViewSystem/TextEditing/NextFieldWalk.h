// Where Return or Tab takes the typing from a text field: the walk over
// the field's containers for the next view that accepts typing, with the
// view tree reached through the calls given, so that the walk itself holds
// no view code.
#pragma once

#include <cstdint>
#include <functional>

#include "Underpinnings/ObjectFramework/References.h"

inline constexpr uint32_t kFieldNextFieldOutward = 0x800;
inline constexpr uint32_t kFieldNeverMovesOn = 0x400;

struct NextFieldTree {
  std::function<RAMReference(RAMReference view)> superview;
  // The next view after `from` among the container's subviews that accepts
  // typing, going round to the first (nil for none).
  std::function<RAMReference(RAMReference container, RAMReference from)> nextAcceptingTyping;
  std::function<bool(RAMReference view)> isTextField;
  std::function<uint32_t(RAMReference textField)> fieldFlags;
  // An AcceptsTyping view that is editable.
  std::function<bool(RAMReference view)> takesTyping;
};

struct NextFieldChoice {
  RAMReference target;     // becomes the typing target (nil: none)
  RAMReference confirmed;  // is sent Confirm (nil: none)
  bool clearTyping = false;
};

// From the field with the flags: the first candidate that takes typing
// (never one with 0x400); when the search has gone all the way round, one
// level out while the group is a text field with 0x800 (a container that is
// not a text field has no such flag), else the group confirms, the typing
// target first cleared with 0x400. A walk longer than any sound tree allows
// ends at the group it reached.
NextFieldChoice ChooseNextField(RAMReference field, uint32_t flags, const NextFieldTree& tree);
