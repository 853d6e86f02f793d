#include "BuildingBlocks/Graphics/MaskRuns.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "Platform/Board/SimulatedMemory.h"

namespace {

// A list whose first elements stay in place: most rows have a few runs,
// and a row is built for every row a fill or a blit draws, so the host
// heap is taken only for long ones.
template <class T, size_t N>
class ShortList {
 public:
  explicit ShortList(size_t count = 0) { resize(count); }
  void resize(size_t count) {
    if (count > N) Spill(count);
    size_ = count;
  }
  void push_back(const T& value) {
    if (size_ < N && heap_.empty()) {
      local_[size_++] = value;
      return;
    }
    Spill(size_ + 1);
    heap_[size_++] = value;
  }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T& operator[](size_t i) { return data()[i]; }
  const T& operator[](size_t i) const { return data()[i]; }
  T& back() { return data()[size_ - 1]; }

 private:
  T* data() { return heap_.empty() ? local_.data() : heap_.data(); }
  const T* data() const { return heap_.empty() ? local_.data() : heap_.data(); }
  // Moves to the heap, with room for at least `count`.
  void Spill(size_t count) {
    if (heap_.empty()) heap_.assign(local_.begin(), local_.end());
    if (heap_.size() < count) heap_.resize(std::max(count, 2 * heap_.size()));
  }

  std::array<T, N> local_{};
  std::vector<T> heap_;
  size_t size_ = 0;
};

constexpr size_t kShortRow = 48;

// The row's words from the first to the last one touched, as a sequence of
// pieces: a partial word (its mask), a run of full words, or a run of
// empty words.
enum class Piece : uint8_t { partial, full, empty };

struct Item {
  Piece piece;
  uint32_t count;  // words
  uint32_t mask;   // of a partial word
};

// Bits first to last (inclusive, 0 the most significant) of one word.
uint32_t BitsOf(uint32_t first, uint32_t last) {
  uint32_t high = 0xFFFFFFFFu >> first;
  uint32_t low = last == 31 ? 0xFFFFFFFFu : ~(0xFFFFFFFFu >> (last + 1));
  return high & low;
}

class Items {
 public:
  ShortList<Item, kShortRow> items;

  void Add(uint32_t word, Piece piece, uint32_t count, uint32_t mask) {
    if (piece == Piece::partial && mask == 0xFFFFFFFFu) piece = Piece::full;
    if (!items.empty()) {
      Item& last = items.back();
      if (word < next_) {  // the same word as the last partial one: two spans in one word
        last.mask |= mask;
        if (last.mask == 0xFFFFFFFFu) last.piece = Piece::full;
        return;
      }
      if (word > next_) {
        items.push_back({Piece::empty, word - next_, 0});
      } else if (piece == Piece::full && last.piece == Piece::full) {
        // The full words of one span: its aligned ends and its middle.
        last.count += count;
        next_ = word + count;
        return;
      }
    }
    items.push_back({piece, count, mask});
    next_ = word + count;
  }

  // One pair's bits [b0, b1).
  void AddSpan(uint32_t b0, uint32_t b1) {
    uint32_t first = b0 >> 5, last = (b1 - 1) >> 5;
    if (first == last) {
      Add(first, Piece::partial, 1, BitsOf(b0 & 31, (b1 - 1) & 31));
      return;
    }
    Add(first, Piece::partial, 1, BitsOf(b0 & 31, 31));
    if (last > first + 1) Add(first + 1, Piece::full, last - first - 1, 0);
    Add(last, Piece::partial, 1, BitsOf(0, (b1 - 1) & 31));
  }

  uint32_t FirstWord() const { return first_; }
  void SetFirstWord(uint32_t word) { first_ = next_ = word; }

 private:
  uint32_t first_ = 0;
  uint32_t next_ = 0;
};

// Whether the item, by the encoder's rules, is a solid run, a skip, or part
// of a masked run.
enum class Kind : uint8_t { solid, skip, masked };

using ItemList = ShortList<Item, kShortRow>;
using KindList = ShortList<Kind, kShortRow>;

bool LongEmptyOrEnd(const ItemList& items, size_t i, int step) {
  if ((step < 0 && i == 0) || (step > 0 && i + 1 == items.size())) return true;
  const Item& side = items[i + step];
  return side.piece == Piece::empty && side.count >= 2;
}

KindList Classify(const ItemList& items) {
  KindList kinds(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    const Item& item = items[i];
    switch (item.piece) {
      case Piece::partial: kinds[i] = Kind::masked; break;
      case Piece::full:
        kinds[i] = item.count >= 2 || (LongEmptyOrEnd(items, i, -1) && LongEmptyOrEnd(items, i, +1)) ? Kind::solid
                                                                                                      : Kind::masked;
        break;
      case Piece::empty: kinds[i] = Kind::skip; break;
    }
  }
  // A lone empty word joins a masked neighbour; between two solid runs it
  // stays a skip.
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].piece == Piece::empty && items[i].count == 1 &&
        (kinds[i - 1] == Kind::masked || kinds[i + 1] == Kind::masked))
      kinds[i] = Kind::masked;
  return kinds;
}

class RunWriter {
 public:
  explicit RunWriter(Address at) : at_(at) {}
  void Word(uint32_t value) {
    Board::Store32(at_, value);
    at_ += 4;
  }

 private:
  Address at_;
};

uint32_t MasksOf(const Item& item) { return item.piece == Piece::partial ? item.mask : item.piece == Piece::full ? 0xFFFFFFFFu : 0; }

}  // namespace

void BuildMaskRuns(Address inversions, uint16_t pairs, Address runs, int16_t power) {
  Items items;
  for (uint16_t i = 0; i < pairs; ++i) {
    uint32_t x0 = uint32_t(int16_t(Board::Load16(inversions + 4 * i)));
    uint32_t x1 = uint32_t(int16_t(Board::Load16(inversions + 4 * i + 2)));
    uint32_t b0 = x0 << power, b1 = x1 << power;
    if (i == 0) items.SetFirstWord(b0 >> 5);
    items.AddSpan(b0, b1);
  }
  KindList kinds = Classify(items.items);
  RunWriter out(runs);
  out.Word(items.FirstWord() * 4);
  bool afterSkip = true;
  size_t i = 0;
  while (i < kinds.size()) {
    Kind kind = kinds[i];
    if (kind == Kind::skip) {
      out.Word(items.items[i].count * 4);
      afterSkip = true;
      ++i;
      continue;
    }
    // The run: this item and those of the same kind after it.
    size_t end = i;
    uint32_t words = 0;
    while (end < kinds.size() && kinds[end] == kind) words += items.items[end++].count;
    if (kind == Kind::solid) {
      out.Word(afterSkip ? words - 1 : 0xFFFF0000u + words - 1);
    } else {
      out.Word(0xFFFF0000u + words - 1);
      for (size_t k = i; k < end; ++k)
        for (uint32_t w = 0; w < items.items[k].count; ++w) out.Word(MasksOf(items.items[k]));
    }
    afterSkip = false;
    i = end;
  }
  out.Word(0);
}
