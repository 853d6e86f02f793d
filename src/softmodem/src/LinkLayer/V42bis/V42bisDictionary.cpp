#include "softmodem/src/LinkLayer/V42bis/V42bisDictionary.h"

#include "softmodem/src/LinkLayer/V42bis/V42bis.h"
#include "softmodem/src/Main/Context/SoftModemRoutines.h"

using namespace softmodem_block;
using namespace v42bis;

namespace {
constexpr uint32_t kNextShift = 8, kChildShift = 19, kLinkMask = 0x7FF;
constexpr uint32_t kNoChildren = 1u << 30, kLastSibling = 1u << 31;

uint32_t Next(uint32_t e) { return (e >> kNextShift) & kLinkMask; }
uint32_t Child(uint32_t e) { return (e >> kChildShift) & kLinkMask; }
uint32_t Make(uint8_t c, uint32_t next, uint32_t child, uint32_t flags) {
  return c | next << kNextShift | child << kChildShift | flags;
}
uint32_t WithNext(uint32_t e, uint32_t next) { return (e & ~(kLinkMask << kNextShift)) | next << kNextShift; }
uint32_t WithChild(uint32_t e, uint32_t child) {
  return (e & ~(kLinkMask << kChildShift)) | child << kChildShift;
}

uint32_t EntryOffset(uint32_t d, uint32_t i) { return d + kDictEntries + 4 * (i & kLinkMask); }
void SetEntry(uint32_t d, uint32_t i, uint32_t e) { SetWord(EntryOffset(d, i), e); }
uint32_t N2(uint32_t d) { return Half(d + kDictN2); }

// The child of p holding c, or 0.
uint32_t FindChild(uint32_t d, uint32_t p, uint8_t c) {
  uint32_t e = v42bis_dictionary::Entry(d, p);
  if (e & kNoChildren) return 0;
  uint32_t j = Child(e);
  for (uint32_t steps = 0; steps < kDictCapacity && j != 0; ++steps) {
    uint32_t f = v42bis_dictionary::Entry(d, j);
    if (f == 0) return 0;
    if (v42bis_dictionary::Character(f) == c) return j;
    if (f & kLastSibling) return 0;
    j = Next(f);
  }
  return 0;
}

// Entry n becomes string p + c, the last of p's children.
void AddChild(uint32_t d, uint32_t p, uint8_t c, uint32_t n) {
  SetEntry(d, n, Make(c, p, p, kNoChildren | kLastSibling));
  uint32_t e = v42bis_dictionary::Entry(d, p);
  if (e & kNoChildren) {
    SetEntry(d, p, WithChild(e & ~kNoChildren, n));
    return;
  }
  uint32_t j = Child(e);
  for (uint32_t steps = 0; steps < kDictCapacity; ++steps) {
    uint32_t f = v42bis_dictionary::Entry(d, j);
    if (f & kLastSibling) {
      SetEntry(d, j, WithNext(f & ~kLastSibling, n));
      return;
    }
    j = Next(f);
  }
}

// Takes the childless entry n out of its parent's list and empties it.
void Unlink(uint32_t d, uint32_t n) {
  uint32_t e = v42bis_dictionary::Entry(d, n);
  uint32_t p = v42bis_dictionary::Parent(d, n);
  uint32_t pe = v42bis_dictionary::Entry(d, p);
  if (Child(pe) == n) {
    if (e & kLastSibling)
      SetEntry(d, p, WithChild(pe | kNoChildren, v42bis_dictionary::Parent(d, p)));
    else
      SetEntry(d, p, WithChild(pe, Next(e)));
  } else {
    uint32_t j = Child(pe);
    for (uint32_t steps = 0; steps < kDictCapacity; ++steps) {
      uint32_t f = v42bis_dictionary::Entry(d, j);
      if (Next(f) == n && !(f & kLastSibling)) {
        f = WithNext(f, Next(e));
        if (e & kLastSibling) f |= kLastSibling;
        SetEntry(d, j, f);
        break;
      }
      if (f & kLastSibling) break;
      j = Next(f);
    }
  }
  SetEntry(d, n, 0);
}

// The next entry to fill after `used`: upward, wrapping from N2 - 1 to 259,
// the first empty or childless one; a childless one in use is recovered.
uint32_t NextFree(uint32_t d, uint32_t used) {
  uint32_t n2 = N2(d), j = used;
  for (uint32_t steps = 0; steps < n2; ++steps) {
    j = j + 1 >= n2 ? kN5 : j + 1;
    if (j == used) break;
    uint32_t e = v42bis_dictionary::Entry(d, j);
    if (e == 0) return j;
    if (e & kNoChildren) {
      Unlink(d, j);
      return j;
    }
  }
  return used;  // cannot happen in a tree: its deepest entries are childless
}
}  // namespace

uint32_t v42bis_dictionary::Entry(uint32_t d, uint32_t i) { return Word(EntryOffset(d, i)); }

uint32_t v42bis_dictionary::Parent(uint32_t d, uint32_t i) {
  uint32_t j = i;
  for (uint32_t steps = 0; steps < kDictCapacity; ++steps) {
    uint32_t e = Entry(d, j);
    if (e == 0) return 0;
    if (e & kLastSibling) return Next(e);
    j = Next(e);
  }
  return 0;
}

void InitDictionary(uint32_t d) {
  for (uint32_t i = 0; i < kDictCapacity; ++i) SetEntry(d, i, 0);
  for (uint32_t c = 0; c < 256; ++c)
    SetEntry(d, kFirstCharacter + c, Make(uint8_t(c), 0, 0, kNoChildren | kLastSibling));
  SetHalf(d + kDictC1, kN5);
  SetHalf(d + kDictLength, 0);
  SetHalf(d + kDictLastCreated, 0);
  SetHalf(d + kDictString, 0);
}

int32_t MatchString(int32_t count, const uint8_t* bytes, uint32_t codewords, uint32_t d) {
  uint32_t s = Half(d + kDictString), length = Half(d + kDictLength);
  uint32_t n7 = Half(d + kDictN7), last = Half(d + kDictLastCreated);
  int32_t produced = 0;
  for (int32_t i = 0; i < count; ++i) {
    uint8_t c = bytes[i];
    // The entry created last may not be matched at once: the peer's
    // decoder adds it only on the codeword that follows its creation.
    uint32_t created = 0;
    if (s != 0 && length < n7) {
      uint32_t x = FindChild(d, s, c);
      if (x != 0 && x != last) {
        s = x;
        ++length;
        continue;
      }
      if (x == 0) {
        created = Half(d + kDictC1);
        AddChild(d, s, c, created);
        SetHalf(d + kDictC1, uint16_t(NextFree(d, created)));
      }
    }
    if (s != 0) {
      SetHalf(codewords + 2 * uint32_t(produced++), uint16_t(s));
      last = created;  // after this codeword the peer knows the entry before
    }
    s = kFirstCharacter + c;
    length = 1;
  }
  SetHalf(d + kDictString, uint16_t(s));
  SetHalf(d + kDictLength, uint16_t(length));
  SetHalf(d + kDictLastCreated, uint16_t(last));
  return produced;
}
