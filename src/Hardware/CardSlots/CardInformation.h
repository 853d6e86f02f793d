// The walk over a PC card's information structure: the chain of tuples in
// the card's attribute memory, continued in common memory through link
// tuples. In attribute memory only the even addresses carry data, so each
// byte of a tuple there takes two address steps.
//
// The walk reads the card through a CardSpace, which knows the slot's two
// windows. Every search ends without a result rather than failing: a damaged
// chain (a loop, a link out of the window, a link target of the wrong kind,
// a run of nulls) answers "not found", and a read past a window's end sees
// 0xFF, what an empty bus gives.
#pragma once

#include <cstdint>

namespace CardSlots {

// Tuple codes the walk interprets.
inline constexpr uint8_t kTupleNull = 0x00;
inline constexpr uint8_t kTupleDevice = 0x01;
inline constexpr uint8_t kTupleLongLinkAttribute = 0x11;
inline constexpr uint8_t kTupleLongLinkCommon = 0x12;
inline constexpr uint8_t kTupleLinkTarget = 0x13;
inline constexpr uint8_t kTupleNoLink = 0x14;
inline constexpr uint8_t kTupleEnd = 0xFF;

// A search gives up after this many tuples (a chain that loops), and a run
// of more than this many null tuples ends it.
inline constexpr uint32_t kMaximumTuples = 1000;
inline constexpr uint32_t kMaximumNullTuples = 255;

// One slot's card as the walk reads it: the two windows, each `windowSize`
// bytes from its base, and a byte read (made in supervisor mode on the
// device).
class CardSpace {
 public:
  virtual ~CardSpace() = default;
  virtual uint32_t CommonAddress() const = 0;
  virtual uint32_t AttributeAddress() const = 0;
  virtual uint32_t WindowSize() const = 0;
  // The byte at `address`, which lies in one of the two windows.
  virtual uint8_t ReadByte(uint32_t address) = 0;

  bool InCommonWindow(uint32_t address) const;
  bool InAttributeWindow(uint32_t address) const;
  bool InWindow(bool inAttributeSpace, uint32_t address) const;
  // The byte at `address`, 0xFF when it lies outside that space's window.
  uint8_t ReadInWindow(bool inAttributeSpace, uint32_t address);
};

// Where the tuple after `tuple` starts; *endOfChain tells whether the
// tuple's link byte was 0xFF.
uint32_t NextTupleAddress(CardSpace &space, bool inAttributeSpace, uint32_t tuple, bool *endOfChain);

// Where a long link tuple at `tuple` points, before its space's base is
// added: four bytes after the code and link bytes, least significant first.
uint32_t LinkDestinationAddress(CardSpace &space, bool inAttributeSpace, uint32_t tuple);

struct FoundTuple {
  uint32_t body = 0;  // the tuple's body
  bool inAttributeSpace = false;
  uint32_t next = 0;  // where a following search goes on
};

// Searches the chain from `start` for a tuple with `code`.
bool FindTuple(CardSpace &space, uint32_t start, uint8_t code, FoundTuple *found);

// A search record, as card servers hand it in.
struct TupleSearchInfo {
  uint32_t desiredTuple = 0;
  uint8_t *buffer = nullptr;  // nil: find without copying
  uint32_t bufferLength = 0;
  uint32_t reserved = 0;  // where NextTuple goes on
};

// The searches of one slot's card, with the slot's valid-structure mark.
class CardInformation {
 public:
  explicit CardInformation(CardSpace &space) : space_(space) {}

  bool ValidCIS() const { return validCIS_; }
  void SetValidCIS(bool valid) { validCIS_ = valid; }

  // False while the structure is not marked valid; else searches from the
  // start of attribute memory, or from where the last search left off.
  bool FirstTuple(TupleSearchInfo &info);
  bool NextTuple(TupleSearchInfo &info);
  // Searches from `start`, leaving the next address in the record; a found
  // tuple's body is copied into the buffer, bufferLength bytes whatever the
  // tuple's own length (bytes past the window read 0xFF).
  bool GetTuple(uint32_t start, TupleSearchInfo &info);

  // Checks the chain and sets or clears the valid mark to match.
  bool CheckForValidCIS();

  // The access time in nanoseconds the card's device tuple asks for; 250
  // for a card inserted with the option held (its tuples are not read) or
  // one without a device tuple.
  uint32_t SlotSpeed(bool cardOptionInserted);

 private:
  void ReadTuple(const FoundTuple &found, uint8_t *buffer, uint32_t length);

  CardSpace &space_;
  bool validCIS_ = false;
};

}  // namespace CardSlots
