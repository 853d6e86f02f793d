// An object list's ReplaceAt of a word within its count, as the hash
// tables store a side word: ReplaceAt forwards to ReplaceElementAt, which
// asks the count and stores the element's bytes in a modify bracket. While
// all three sends reach the lists' own routines (KnownSends.h), the stride
// cache knows the list's stride of one word, and the list is in RAM with
// neither hitch, the word is stored directly, with the bracket opened and
// closed on the block found and the count read from its header word once.
//
// Each storing site keeps its own check, as a grower does.
#pragma once

#include <cstdint>

#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/KnownSends.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/Kernel/KernelCodeWords.h"

namespace list_word_replacement_detail {
inline constexpr KnownSend kReplaceSends[] = {
    {kReplaceAtOperation, SystemRoutineCode::ObjectListCode(5)},
    {kReplaceElementAtOperation, SystemRoutineCode::FixedListCode(17)},
    {kCountOperation, SystemRoutineCode::FixedListCode(0)},
};
}  // namespace list_word_replacement_detail

class ListWordReplacement {
 public:
  constexpr ListWordReplacement() : sends_(list_word_replacement_detail::kReplaceSends) {}

  // Stores `word` at `index` (from 1) when the sends are known and the
  // index is within the count; false, with nothing done, otherwise (the
  // caller sends ReplaceAt).
  bool Replace(RAMReference list, uint32_t index, uint32_t word);

 private:
  KnownSends sends_;
};
