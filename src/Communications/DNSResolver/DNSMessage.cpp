/*
 * Writes name-server queries into simulated memory and takes responses apart, working with byte
 * offsets into a message instead of copies. ValidResponse walks the questions and records with
 * ValidName and ReadRecord; ReadAnswer calls it first and then reads the same records again
 * without testing the results. The walk over labels behind NamesEqual, NameText, NameWire and
 * ReverseNameAddress expects names that ValidName accepts. AnswersQuery then ties an Answer to a
 * query by comparing their ids and questions. No state is kept between calls.
 */
#include "Communications/DNSResolver/DNSMessage.h"

#include <vector>

#include "Platform/Board/SimulatedMemory.h"

namespace dns_message {

namespace {

uint8_t Byte(const Message& m, uint32_t at) { return Board::Load8(m.base + at); }
uint16_t Half(const Message& m, uint32_t at) { return uint16_t(Byte(m, at) << 8 | Byte(m, at + 1)); }
uint32_t Word(const Message& m, uint32_t at) { return uint32_t(Half(m, at)) << 16 | Half(m, at + 2); }

uint8_t Lower(uint8_t c) { return c >= 'A' && c <= 'Z' ? uint8_t(c + ('a' - 'A')) : c; }

// Steps through the labels of a valid name, following its pointers.
class Labels {
 public:
  // Keeps a reference, so the message must outlive the walk.
  Labels(const Message& m, uint32_t offset) : m_(m), at_(offset) { Settle(); }
  bool AtEnd() const { return done_; }
  uint32_t Length() const { return Byte(m_, at_); }
  uint8_t At(uint32_t i) const { return Byte(m_, at_ + 1 + i); }
  void Next() {
    at_ += 1 + Length();
    Settle();
  }

 private:
  // Follows pointers until at_ rests on a plain length byte. The count bounds a loop of pointers,
  // and a label or pointer running past the message ends the walk just as the empty label does.
  void Settle() {
    for (uint32_t pointers = 0;; ++pointers) {
      if (at_ >= m_.length || pointers > kMostPointers) {
        done_ = true;
        return;
      }
      const uint8_t b = Byte(m_, at_);
      if ((b & 0xC0) != 0xC0) break;
      if (at_ + 1 >= m_.length) {
        done_ = true;
        return;
      }
      // The low 14 bits are an offset from the message's start: bytes C0 0C lead to offset 12, the
      // name right after the header.
      at_ = uint32_t(b & 0x3F) << 8 | Byte(m_, at_ + 1);
    }
    done_ = Byte(m_, at_) == 0 || at_ + 1 + Byte(m_, at_) > m_.length;
  }

  const Message& m_;
  uint32_t at_;
  bool done_ = false;
};

struct Record {
  uint32_t owner, type, klass, ttl, data, dataLength, end;
};

// The record at the offset, its name valid and its header and data inside.
bool ReadRecord(const Message& m, uint32_t offset, Record* r) {
  uint32_t at = 0;
  if (!ValidName(m, offset, &at)) return false;
  // The fixed part is type 2, class 2, TTL 4 and data length 2 bytes; it must lie inside before
  // any of it is read.
  if (at + 10 > m.length) return false;
  r->owner = offset;
  r->type = Half(m, at);
  r->klass = Half(m, at + 2);
  r->ttl = Word(m, at + 4);
  r->dataLength = Half(m, at + 8);
  r->data = at + 10;
  r->end = r->data + r->dataLength;
  return r->end <= m.length;
}

// The name inside the record's data at the offset, ending at `end` when
// given.
bool NameIn(const Message& m, uint32_t offset, uint32_t limit, uint32_t* after) {
  if (offset >= limit) return false;
  // A compressed name ends, for this test, after its first pointer, so the pointer's target may
  // lie outside the record's data.
  return ValidName(m, offset, after) && *after <= limit;
}

bool ValidRecordData(const Message& m, const Record& r) {
  uint32_t after = 0;
  switch (r.type) {
    case kTypeA:
      return r.dataLength == 4;
    case kTypeNS:
    case kTypeCNAME:
    case kTypePTR:
      return NameIn(m, r.data, r.end, &after) && after == r.end;
    case kTypeSOA: {
      uint32_t second = 0;
      // Two names, then five 32-bit fields: the 20 bytes. ReadAnswer relies on this when it takes
      // the last four bytes of the data.
      return NameIn(m, r.data, r.end, &after) && NameIn(m, after, r.end, &second) && second + 20 == r.end;
    }
    case kTypeMX:
      return r.dataLength >= 2 && NameIn(m, r.data + 2, r.end, &after) && after == r.end;
    default:
      return true;
  }
}

}  // namespace

uint32_t BuildQuery(Address buffer, std::string_view name, uint16_t type, uint16_t id) {
  if (name.empty() || name.size() > kMostNameText) return 0;
  // The labels first checked, so that nothing is written for a bad name.
  std::vector<std::string_view> labels;
  // A final dot leaves start at the size and ends the loop, so "a.b." and "a.b" give the same
  // labels; "." and "a..b" meet an empty label and return 0.
  for (size_t start = 0; start < name.size();) {
    const size_t dot = name.find('.', start);
    const size_t end = dot == std::string_view::npos ? name.size() : dot;
    if (end == start || end - start >= 64) return 0;
    labels.push_back(name.substr(start, end - start));
    start = end + 1;
  }
  uint32_t at = 0;
  auto put8 = [&](uint32_t v) { Board::Store8(buffer + at++, uint8_t(v)); };
  auto put16 = [&](uint32_t v) {
    put8(v >> 8);
    put8(v);
  };
  put16(id);
  put16(kFlagRecursionDesired);
  put16(1);
  put16(0);
  put16(0);
  put16(0);
  for (std::string_view label : labels) {
    put8(uint32_t(label.size()));
    for (char c : label) put8(uint8_t(c));
  }
  put8(0);
  put16(type);
  put16(kClassIN);
  return at;
}

std::string ReverseLookupName(uint32_t address) {
  std::string name;
  for (int shift = 0; shift < 32; shift += 8) name += std::to_string((address >> shift) & 0xFF) + ".";
  return name + "in-addr.arpa";
}

bool ValidName(const Message& m, uint32_t offset, uint32_t* after) {
  std::vector<bool> followed;
  uint32_t at = offset, total = 0, pointers = 0;
  bool jumped = false;
  for (;;) {
    if (at >= m.length) return false;
    const uint8_t b = Byte(m, at);
    if ((b & 0xC0) == 0xC0) {
      if (at + 1 >= m.length) return false;
      const uint32_t target = uint32_t(b & 0x3F) << 8 | Byte(m, at + 1);
      // Only the first pointer sets `after`: the rest of the name is stored elsewhere, while the
      // caller goes on right behind these two bytes.
      if (!jumped) *after = at + 2;
      jumped = true;
      if (followed.empty()) followed.resize(m.length);
      if (++pointers > kMostPointers || target >= m.length || followed[target]) return false;
      followed[target] = true;
      at = target;
      continue;
    }
    if (b >= 64) return false;
    if (b == 0) {
      if (!jumped) *after = at + 1;
      return true;
    }
    // The total runs on across pointers and leaves out the final zero byte. Each label adds at
    // least 2, so this also bounds the number of labels.
    total += 1 + b;
    if (total >= 256) return false;
    if (at + 1 + b > m.length) return false;
    at += 1 + b;
  }
}

bool ValidResponse(const Message& m) {
  if (m.length < kHeaderSize) return false;
  const uint16_t flags = Half(m, 2);
  const uint16_t needed = kFlagResponse | kFlagRecursionDesired | kFlagRecursionAvailable;
  if ((flags & needed) != needed) return false;
  uint32_t at = kHeaderSize;
  for (uint32_t q = Half(m, 4); q > 0; --q) {
    uint32_t after = 0;
    if (!ValidName(m, at, &after) || after + 4 > m.length) return false;
    at = after + 4;
  }
  // The three record sections are walked as one run. A count larger than the message can hold ends
  // in a failed ReadRecord, not in a read past the end.
  const uint32_t records = uint32_t(Half(m, 6)) + Half(m, 8) + Half(m, 10);
  for (uint32_t i = 0; i < records; ++i) {
    Record r{};
    if (!ReadRecord(m, at, &r) || r.klass != kClassIN || !ValidRecordData(m, r)) return false;
    at = r.end;
  }
  return true;
}

bool NamesEqual(const Message& a, uint32_t aOffset, const Message& b, uint32_t bOffset) {
  Labels x(a, aOffset), y(b, bOffset);
  for (uint32_t count = 0; count < 256; ++count) {
    if (x.AtEnd() || y.AtEnd()) return x.AtEnd() && y.AtEnd();
    if (x.Length() != y.Length()) return false;
    for (uint32_t i = 0; i < x.Length(); ++i)
      if (Lower(x.At(i)) != Lower(y.At(i))) return false;
    x.Next();
    y.Next();
  }
  return false;
}

std::string NameText(const Message& m, uint32_t offset) {
  std::string text;
  for (Labels l(m, offset); !l.AtEnd() && text.size() < 256; l.Next()) {
    for (uint32_t i = 0; i < l.Length(); ++i) text += char(l.At(i));
    text += '.';
  }
  return text.empty() ? "." : text;
}

std::string NameWire(const Message& m, uint32_t offset) {
  std::string wire;
  for (Labels l(m, offset); !l.AtEnd() && wire.size() < 256; l.Next()) {
    wire += char(l.Length());
    for (uint32_t i = 0; i < l.Length(); ++i) wire += char(l.At(i));
  }
  // Adding a char, not a string literal, appends a real zero byte that counts in the size: the
  // empty label.
  return wire + '\0';
}

uint32_t ReverseNameAddress(const Message& m, uint32_t offset) {
  uint32_t address = 0;
  Labels l(m, offset);
  // The labels 1, 0, 0, 10 give 1 | 10 << 24, which is 0x0A000001. At most three digits keep the
  // value below 1000, so it cannot overflow before the range test.
  for (int shift = 0; shift < 32; shift += 8, l.Next()) {
    if (l.AtEnd() || l.Length() == 0 || l.Length() > 3) return 0;
    uint32_t value = 0;
    for (uint32_t i = 0; i < l.Length(); ++i) {
      const uint8_t c = l.At(i);
      if (c < '0' || c > '9') return 0;
      value = value * 10 + (c - '0');
    }
    if (value >= 256) return 0;
    address |= value << shift;
  }
  return address;
}

bool ReadAnswer(const Message& m, Answer* a) {
  // On false the caller's Answer stays as it was. After this test the names and records are known
  // to be well formed, which is why later results of ValidName and ReadRecord are dropped.
  if (!ValidResponse(m) || Half(m, 4) != 1) return false;
  *a = Answer{};
  a->id = Half(m, 0);
  a->flags = Half(m, 2);
  a->authoritative = (a->flags & kFlagAuthoritative) != 0;
  a->questionOffset = kHeaderSize;
  uint32_t at = 0;
  ValidName(m, kHeaderSize, &at);
  a->questionType = Half(m, at);
  a->questionClass = Half(m, at + 2);
  at += 4;
  const uint32_t answers = Half(m, 6), authorities = Half(m, 8);
  a->rcode = uint8_t(a->flags & 0x0F);
  // The code sent has 4 bits, 0 to 15, so 0xFF cannot clash with one.
  if (a->rcode == 0 && answers == 0) a->rcode = kNoAnswer;
  if (a->rcode != 0) {
    // The authority records follow the answers.
    uint32_t r = at;
    Record record{};
    for (uint32_t i = 0; i < answers; ++i, r = record.end) ReadRecord(m, r, &record);
    if (a->authoritative && a->rcode != kServerFailure) {
      for (uint32_t i = 0; i < authorities; ++i, r = record.end) {
        ReadRecord(m, r, &record);
        if (record.type == kTypeSOA) {
          a->negativeTTL = Word(m, record.end - 4);
          break;
        }
      }
    }
    return true;
  }
  Record record{};
  ReadRecord(m, at, &record);
  a->ownerOffset = record.owner;
  uint32_t current = record.owner;
  for (uint32_t i = 0; i < answers; ++i, at = record.end) {
    ReadRecord(m, at, &record);
    if (!NamesEqual(m, record.owner, m, current)) break;
    if (record.type == kTypeCNAME) {
      current = record.data;
    } else if (record.type == kTypeA) {
      a->found = true;
      a->address = Word(m, record.data);
      a->ttl = record.ttl;
      break;
    } else if (record.type == kTypePTR) {
      a->found = true;
      a->isPointer = true;
      // Read from the first owner, not this record's, so a PTR reached through a CNAME still gives
      // the address whose name began the chain.
      a->address = ReverseNameAddress(m, a->ownerOffset);
      a->ptrNameOffset = record.data;
      a->ttl = record.ttl;
      break;
    } else {
      break;
    }
  }
  return true;
}

bool AnswersQuery(const Message& response, const Answer& a, const Message& query) {
  uint32_t after = 0;
  // ReadAnswer has checked only the response, so the query's length and name are tested here
  // before its fields are read.
  if (query.length < kHeaderSize || Half(query, 0) != a.id) return false;
  if (!ValidName(query, kHeaderSize, &after) || after + 4 > query.length) return false;
  return Half(query, after) == a.questionType && Half(query, after + 2) == a.questionClass &&
         NamesEqual(response, a.questionOffset, query, kHeaderSize);
}

}  // namespace dns_message
