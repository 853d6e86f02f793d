/*
 * Goes round the views of the field's container until one takes typing, moves out a level where
 * the group's flags ask for it, and otherwise names the view to confirm. It only returns a choice;
 * acting on it is left to the caller.
 */
#include "ViewSystem/TextEditing/NextFieldWalk.h"

namespace {

// More candidates than any screen's views: a damaged subview list that
// never comes round again ends the walk there.
constexpr uint32_t kStepLimit = 100000;

}  // namespace

NextFieldChoice ChooseNextField(RAMReference field, uint32_t flags, const NextFieldTree& tree) {
  RAMReference group = field, from = field, first = nilObject;
  const bool neverMovesOn = (flags & kFieldNeverMovesOn) != 0;
  const auto confirm = [&] {
    NextFieldChoice choice;
    choice.clearTyping = neverMovesOn;
    choice.confirmed = group;
    return choice;
  };
  for (uint32_t step = 0; step < kStepLimit; ++step) {
    const RAMReference container = tree.superview(group);
    const RAMReference candidate = container.IsNil() ? nilObject : tree.nextAcceptingTyping(container, from);
    // Meeting the first candidate again also ends a round that never comes back to the group
    // itself.
    if (candidate.IsNil() || candidate == group || candidate == first) {
      const bool outward = tree.isTextField(group) && (tree.fieldFlags(group) & kFieldNextFieldOutward) != 0;
      if (outward && !container.IsNil()) {
        group = from = container;
        // The first candidate belonged to the inner container and would not mark a full round of
        // the outer one.
        first = nilObject;
        continue;
      }
      return confirm();
    }
    if (first.IsNil()) first = candidate;
    if (!neverMovesOn && tree.takesTyping(candidate)) {
      NextFieldChoice choice;
      choice.target = candidate;
      return choice;
    }
    from = candidate;
  }
  return confirm();
}
