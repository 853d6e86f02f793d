// A counted word array, the form of most volume image records: word 0 holds
// the number of words that follow, word i (1 <= i <= count) is field i.
// A newer writer may append fields; the bounded reader of SimpleVolumeProxy
// reads the fields an older image lacks as 0. The getters of the views built
// on this one read the word as it stands: they are for records whose count
// the caller knows (the writer's own, or one checked first).
#pragma once

#include <cstdint>

#include "Platform/Board/RecordView.h"

class LimitedArray : public RecordView {
 public:
  static constexpr RecordField<uint32_t> countOffset{0};
  // Field i (1 <= i <= count) is the word at 4·i.
  static constexpr RecordField<uint32_t> firstFieldOffset{4};

  using RecordView::RecordView;

  uint32_t Count() const { return Word(countOffset); }
  void SetCount(uint32_t count) const { SetWord(countOffset, count); }
  uint32_t WordAt(uint32_t index) const { return Word(4 * index); }
  void SetWordAt(uint32_t index, uint32_t value) const { SetWord(4 * index, value); }
  Address WordAddress(uint32_t index) const { return address_ + 4 * index; }
};

static_assert(RecordFieldsFit(LimitedArray::firstFieldOffset.End(), LimitedArray::countOffset,
                              LimitedArray::firstFieldOffset) &&
              LimitedArray::firstFieldOffset == 4 * 1);
