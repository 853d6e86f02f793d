#include "Tools/CommonTools/Debugger/PeerglassInterface.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "Tools/CommonTools/Debugger/PeerglassCluster.h"
#include "Tools/CommonTools/Debugger/PeerglassDereference.h"
#include "Tools/CommonTools/Debugger/PeerglassField.h"
#include "Tools/CommonTools/Debugger/PeerglassHeap.h"
#include "Tools/CommonTools/Debugger/PeerglassLocator.h"
#include "Tools/CommonTools/Debugger/PeerglassPackageClusters.h"
#include "Tools/CommonTools/Debugger/PeerglassPackageTables.h"
#include "Tools/CommonTools/Debugger/PeerglassTarget.h"
#include "Tools/CommonTools/Debugger/PeerglassText.h"
#include "Tools/CommonTools/Debugger/PeerglassToolScope.h"

namespace {

constexpr std::size_t kObjectNameLength = 100;
constexpr PeerglassUint32 kStrongReferences = 13;
constexpr PeerglassUint32 kWeakReferences = 14;

unsigned long Hex(PeerglassUint32 value) { return static_cast<unsigned long>(value); }

bool SameCharacter(char a, char b, bool caseMatters) {
  return a == b || (!caseMatters && (a | 0x20) == (b | 0x20));
}

// A whole decimal or "0x" number of the text, with an optional sign.
bool WholeNumber(const char* text, long* value, int base = 10) {
  if (!text || !*text || std::isspace(static_cast<unsigned char>(*text))) return false;
  char* end = nullptr;
  *value = std::strtol(text, &end, base);
  return end != text && *end == 0;
}

// x × 256 (or 65536) rounded half away from zero.
PeerglassInt32 Scaled(double value, double scale) { return static_cast<PeerglassInt32>(std::lround(value * scale)); }

}  // namespace

// ---- objects

void PeerglassInterface::DumpObject(PeerglassUint32 reference, int flags) {
  if (reference == 0 || flags == 0) return;
  PeerglassDereference dereference(target, reference);
  std::vector<char> text(kPeerglassFormatBufferSize);
  if (dereference.Format(text.data(), flags & kMultiLine, flags & kNumeric) < 1) {
    target->ErrorMethod()("while formatting dereference.\n");
  } else {
    target->PrintMethod()("%s\n", text.data());
  }
  PeerglassInstance* object = dereference.Referent();
  if (!object) return;
  if (flags & kName) {
    char name[kObjectNameLength];
    object->Name(name, sizeof name);
    target->PrintMethod()("Object Name: %s\n", name);
  }
  PeerglassInt32 fixed = object->FixedFieldsLength();
  if (fixed < 0) {
    target->ErrorMethod()("can't dump object contents because class is unknown.\n");
  } else if (object->length() < static_cast<PeerglassUint32>(fixed)) {
    target->ErrorMethod()("0x%08lx: object is too small (should be at least %d bytes, is %d bytes)", Hex(reference),
                          static_cast<int>(fixed), static_cast<int>(object->length()));
  } else {
    if (flags & kFields) DumpFields(*object);
    if ((flags & kExtraData) && object->length() > static_cast<PeerglassUint32>(fixed)) DumpExtraData(*object);
  }
  target->PrintMethod()("\n");
  if (flags & kPackageTables) {
    int longest = object->MaxFieldNameLength();
    DumpPackageTables(*object, longest == 0 ? 21 : longest + 1);
  }
}

void PeerglassInterface::DumpFields(PeerglassInstance& object) {
  const auto* fields = object.Fields();
  if (!fields) return;
  int width = object.MaxFieldNameLength();
  const char* previousClass = nullptr;
  for (const auto& field : *fields) {
    if (target->UserWantsStop()) return;
    if (!previousClass || std::strcmp(previousClass, field->className()) != 0)
      target->PrintMethod()("%s %s:\n", std::string(width + 11, '-').c_str(), field->className());
    previousClass = field->className();
    char value[kPeerglassTextBufferSize];
    if (field->FormatValue(value, true) > 0)
      target->PrintMethod()("%0*lx: %*s: %s\n", 8, Hex(object.address() + field->firstByte()), width, field->name(),
                            value);
  }
}

void PeerglassInterface::HexDump(PeerglassAddress address, const unsigned char* bytes, PeerglassUint32 length) {
  for (PeerglassUint32 line = 0; line < length; line += 16) {
    std::string text;
    char piece[8];
    std::snprintf(piece, sizeof piece, "%02x ", 0);
    PeerglassUint32 count = length - line < 16 ? length - line : 16;
    for (PeerglassUint32 i = 0; i < count; ++i) {
      std::snprintf(piece, sizeof piece, "%02x ", bytes[line + i]);
      text += piece;
    }
    text += "| ";
    for (PeerglassUint32 i = 0; i < count; ++i) {
      unsigned char c = bytes[line + i];
      text += c < 128 && c > 31 ? static_cast<char>(c) : '.';
    }
    target->PrintMethod()("%0*lx: %s |\n", 8, Hex(address + line), text.c_str());
  }
}

void PeerglassInterface::DumpExtraData(PeerglassInstance& object) {
  PeerglassAddress address = object.ExtraDataAddress();
  PeerglassInt32 length = object.ExtraDataLength();
  if (address == 0 || length <= 0) return;
  int width = object.MaxFieldNameLength();
  target->PrintMethod()("%s ", std::string(width + 11, '-').c_str());
  PeerglassUint32 total = static_cast<PeerglassUint32>(length);
  PeerglassUint32 shown = total < kShownExtraBytes + 4 ? total : kShownExtraBytes + 4;
  std::unique_ptr<unsigned char[]> bytes(new (std::nothrow) unsigned char[shown]);
  if (!bytes) {
    target->ErrorMethod()("Not enough memory to dump the extra-data");
    return;
  }
  if (target->ReadMemory(address, bytes.get(), shown) != 0) return;
  if (object.ExtraIsList()) {
    DumpList(object, width, bytes.get(), total);
    return;
  }
  PeerglassUint32 raw = total < kShownExtraBytes ? total : kShownExtraBytes;
  target->PrintMethod()("Extra data:\n");
  target->PrintMethod()("\n");
  HexDump(address, bytes.get(), raw);
  if (total > raw)
    target->PrintMethod()("(%d bytes of extra data remaining but not displayed.)\n", static_cast<int>(total - raw));
}

void PeerglassInterface::DumpList(PeerglassInstance& object, int width, const unsigned char* bytes,
                                  PeerglassUint32 total) {
  PeerglassUint32 count = 0, kind = 0, size = 0;
  const char* kindText = "";
  if (object.ExtraListDetails(&count, &kind, &size, &kindText) != 0) {
    target->PrintMethod()("Can't read extra list header word.\n");
    return;
  }
  PeerglassAddress address = object.ExtraDataAddress();
  if (kind != 0 || count != 0)
    target->PrintMethod()("Extra list of %s, %d element%s:\n", kindText, static_cast<int>(count), count == 1 ? "" : "s");
  else
    target->PrintMethod()("Extra data at 0x%08lx:\n", Hex(address));
  PeerglassUint32 data = total - 4;
  PeerglassUint32 shown = data < kShownExtraBytes ? data : kShownExtraBytes;
  if (size == 0) count = 0;
  if (size && count > shown / size) count = shown / size;
  const char* label = object.classRecord().Implements("Viewable") ? "subview" : "entry";
  int labelWidth = width == 0 ? 10 : width;
  const unsigned char* elements = bytes + 4;
  for (PeerglassUint32 n = 0; n < count; ++n) {
    PeerglassAddress at = address + 4 + n * size;
    std::string labelText = label + std::to_string(n + 1);
    char value[kPeerglassTextBufferSize];
    if (kind == kStrongReferences || kind == kWeakReferences) {
      PeerglassUint32 reference = target->ConvertUnsigned(elements + n * size, 4);
      PeerglassDereference::FormatReferenceAsField(value, sizeof value, target, reference, false);
    } else if (size > 4) {
      // Elements wider than a word: all their bytes, in target order.
      unsigned long long word = 0;
      for (PeerglassUint32 i = 0; i < size; ++i) {
        PeerglassUint32 byte = elements[n * size + (target->littleEndian() ? size - 1 - i : i)];
        word = word << 8 | byte;
      }
      std::snprintf(value, sizeof value, "0x%016llx", word);
    } else {
      std::snprintf(value, sizeof value, "0x%0*lx", static_cast<int>(2 * size),
                    Hex(target->ConvertUnsigned(elements + n * size, size)));
    }
    target->PrintMethod()("%0*lx: %*s: %s\n", 8, Hex(at), labelWidth, labelText.c_str(), value);
  }
  PeerglassUint32 used = count * size;
  if (shown > used) {
    if (count) target->PrintMethod()("(%d additional bytes of unstructured extra data.)", static_cast<int>(shown - used));
    target->PrintMethod()("\n");
    HexDump(address + 4 + used, elements + used, shown - used);
  }
  if (data > shown)
    target->PrintMethod()("(%d bytes of extra data remaining but not displayed.)\n", static_cast<int>(data - shown));
}

void PeerglassInterface::DumpLocator(PeerglassUint32 reference, int flags) {
  if (reference == 0 || flags == 0) return;
  PeerglassDereference dereference(target, reference);
  std::vector<char> text(kPeerglassFormatBufferSize);
  int length = flags & kLocatorDetail ? dereference.FormatLocator(text.data())
                                      : dereference.Format(text.data(), flags & kMultiLine, flags & kNumeric);
  if (length < 1)
    target->ErrorMethod()("while formatting dereference.\n");
  else
    target->PrintMethod()("%s\n", text.data());
}

// ---- clusters and heaps

int PeerglassInterface::ListClusters() {
  target->PrintMethod()("Reference     Name\n");
  target->PrintMethod()("------------------\n");
  if (EachCluster(*target, nullptr, nullptr) != 0) return target->ErrorMethod()("encountered while listing clusters.\n");
  return 0;
}

namespace {

// A whole number's decimal digits at the text; where they end.
char* AppendDecimal(char* text, PeerglassUint32 value) {
  char digits[10];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (count > 0) *text++ = digits[--count];
  return text;
}

// What a listing keeps of one class number for its rows: the class
// record, the class column as the row shows it (the name, or
// "<unknown N>", cut to 21 characters and padded to 22), the fixed
// fields' length with the "+" that follows it (none for a class whose
// length is unknown) and, once a pattern asked, whether the name matches.
struct ListingClass {
  static constexpr std::size_t kColumn = 22;
  ListingClass(PeerglassTarget* target, PeerglassUint32 number) : record(target, number) {
    const char* name = record.name();
    char unknown[24];
    if (!name) {
      char* end = AppendDecimal(std::strcpy(unknown, "<unknown ") + 9, number);
      end[0] = '>';
      end[1] = 0;
      name = unknown;
    }
    std::size_t length = std::strlen(name);
    if (length > kColumn - 1) length = kColumn - 1;
    std::memcpy(column, name, length);
    std::memset(column + length, ' ', kColumn - length);
    if (record.fixedFieldsLength() >= 0) {
      char* end = AppendDecimal(fixed, static_cast<PeerglassUint32>(record.fixedFieldsLength()));
      *end++ = '+';
      fixedLength = static_cast<std::size_t>(end - fixed);
    }
    percent = std::memchr(column, '%', kColumn) != nullptr;
  }
  PeerglassClass record;
  char column[kColumn];
  char fixed[12];
  std::size_t fixedLength = 0;
  signed char matches = -1;
  // Whether the class column holds a "%".
  bool percent = false;
};

// The listing's filters, its count of rows, the generation column (each
// generation's text padded to 12) and the classes met so far, in a small
// open table: a number is sought from its slot a few slots on, and one
// that finds them all taken by others takes its own slot's place.
struct ClusterDump {
  ClusterDump(PeerglassTarget* target, PeerglassAddress lowest, const char* pattern, PeerglassUint32 classNumber,
              bool lockedOnly, bool purgeableOnly)
      : target(target), lowest(lowest), pattern(pattern && *pattern ? pattern : nullptr), classNumber(classNumber),
        lockedOnly(lockedOnly), purgeableOnly(purgeableOnly) {
    pool.reserve(kClassSlots);
    for (PeerglassUint32 generation = 0; generation < 4; ++generation) {
      const char* text = PeerglassLocator(target, 0, generation << 28, 0).GenerationText();
      std::size_t length = std::min(std::strlen(text), kGenerationColumn);
      std::memcpy(generations[generation], text, length);
      std::memset(generations[generation] + length, ' ', kGenerationColumn - length);
      percent[generation] = std::memchr(text, '%', length) != nullptr;
    }
  }

  ListingClass* ClassOf(PeerglassUint32 number) {
    // Objects of one class often come one after another.
    if (last && last->record.number() == number) return last;
    last = Find(number);
    return last;
  }
  ListingClass* Find(PeerglassUint32 number) {
    const std::size_t home = (number * 2654435761u) >> 24;
    for (std::size_t probe = 0; probe < kProbes; ++probe) {
      ListingClass*& slot = classes[(home + probe) % kClassSlots];
      if (!slot) return slot = Make(number, nullptr);
      if (slot->record.number() == number) return slot;
    }
    return classes[home] = Make(number, classes[home]);
  }
  // A new entry in the pool; once the pool is full, the entry the slot
  // held (or one the number picks) takes the number. Every lookup compares
  // numbers, so a slot left pointing at a replaced entry only misses.
  ListingClass* Make(PeerglassUint32 number, ListingClass* replaced) {
    if (pool.size() < pool.capacity()) return &pool.emplace_back(target, number);
    if (!replaced) replaced = &pool[number % pool.size()];
    *replaced = ListingClass(target, number);
    return replaced;
  }

  static constexpr std::size_t kClassSlots = 256;
  static constexpr std::size_t kProbes = 8;
  static constexpr std::size_t kGenerationColumn = 12;
  PeerglassTarget* target;
  PeerglassAddress lowest;
  const char* pattern;
  PeerglassUint32 classNumber;
  bool lockedOnly;
  bool purgeableOnly;
  int shown = 0;
  char generations[4][kGenerationColumn];
  bool percent[4] = {};
  // The entries, in one allocation that never grows: the slots point into it.
  std::vector<ListingClass> pool;
  ListingClass* classes[kClassSlots] = {};
  ListingClass* last = nullptr;
};

// The two lower-case hexadecimal digits of each byte.
struct HexPairs {
  char pairs[256][2];
};
constexpr HexPairs MakeHexPairs() {
  HexPairs table{};
  for (unsigned byte = 0; byte < 256; ++byte) {
    table.pairs[byte][0] = "0123456789abcdef"[byte >> 4];
    table.pairs[byte][1] = "0123456789abcdef"[byte & 0xF];
  }
  return table;
}
constexpr HexPairs kHexPairs = MakeHexPairs();

// One row of the cluster listing, laid out as the format
// "0x%08lx  0x%08lx  %-22.21s%-9s%-12s%s\n" would lay it out, written
// without the formatter: a listing writes a row for every object, and
// formatting each field through printf was most of its cost. Every column
// but the length has a fixed width (the class column is kept whole per
// class, the generation column per generation, the flags are 13
// letters), so the row is laid out by copying whole pieces; the room
// holds the widest row.
class ListingRow {
 public:
  // Each piece goes through a local cursor: a cursor kept only in the
  // row would be read again after every character, which may alias it.
  void Hex(PeerglassUint32 value) {
    char* at = out;
    at[0] = '0';
    at[1] = 'x';
    for (int i = 0; i < 4; ++i) std::memcpy(at + 2 + 2 * i, kHexPairs.pairs[(value >> (24 - 8 * i)) & 0xFF], 2);
    out = at + 10;
  }
  void Blanks(std::size_t count) {
    char* at = out;
    std::memset(at, ' ', count);
    out = at + count;
  }
  void Copy(const char* piece, std::size_t count) {
    char* at = out;
    std::memcpy(at, piece, count);
    out = at + count;
  }
  void Number(PeerglassUint32 value) { out = AppendDecimal(out, value); }
  void Flags(const PeerglassInstance::BlockHeader& header) {
    char* at = out;
    out = at + header.FormatFlags(at);
  }
  std::size_t Used() const { return static_cast<std::size_t>(out - buffer); }
  // The row with its newline and terminator.
  const char* Finish() {
    char* at = out;
    at[0] = '\n';
    at[1] = 0;
    return buffer;
  }

 private:
  // Two addresses with their gaps (24), the class (22), the widest length
  // "4294967295+4294967295" (21), the generation (12), the flags (13),
  // the newline and the terminator.
  char buffer[24 + ListingClass::kColumn + 21 + ClusterDump::kGenerationColumn + PeerglassInstance::kFlagLetters + 2];
  char* out = buffer;
};

int DumpClusterLocator(PeerglassLocator* locator, void* userData) {
  auto& dump = *static_cast<ClusterDump*>(userData);
  if (dump.target->UserWantsStop()) return 0;
  if (!locator->Resolves()) return 1;
  ListingClass* listed = dump.ClassOf(locator->ClassNumber());
  if (!listed) return 1;
  // What a row shows of its object: the class record the listing keeps
  // and the block header, read as the object's instance would read it.
  const PeerglassClass& record = listed->record;
  const PeerglassAddress address = locator->second();
  const PeerglassInstance::BlockHeader header = PeerglassInstance::ReadBlockHeader(*dump.target, address);
  if (dump.lowest && address < dump.lowest) return 1;
  if (dump.pattern && record.name()) {
    if (listed->matches < 0) listed->matches = PeerglassInterface::WildcardMatch(dump.pattern, record.name(), true);
    if (!listed->matches) return 1;
  }
  if (dump.classNumber && record.number() != dump.classNumber) return 1;
  if (dump.lockedOnly && !header.IsLocked()) return 1;
  if (dump.purgeableOnly && !header.IsPurgeable()) return 1;
  ListingRow row;
  row.Hex(locator->AsReference());
  row.Blanks(2);
  row.Hex(address);
  row.Blanks(2);
  row.Copy(listed->column, ListingClass::kColumn);
  // "%ld+%ld" with the fixed and extra lengths, or "%ld" with the length
  // when either is unknown; padded to 9.
  const PeerglassInt32 extra = header.ExtraLength(record.fixedFieldsLength());
  const std::size_t lengthAt = row.Used();
  if (listed->fixedLength == 0 || extra < 0) {
    row.Number(header.length);
  } else {
    row.Copy(listed->fixed, listed->fixedLength);
    row.Number(PeerglassUint32(extra));
  }
  const std::size_t lengthWidth = row.Used() - lengthAt;
  if (lengthWidth < 9) row.Blanks(9 - lengthWidth);
  row.Copy(dump.generations[locator->Generation()], ClusterDump::kGenerationColumn);
  row.Flags(header);
  // A row without a "%" is its own format, which the host's formatter
  // copies without looking for an argument. Only the class and generation
  // columns could hold one.
  const char* text = row.Finish();
  if (listed->percent || dump.percent[locator->Generation()])
    dump.target->PrintMethod()("%s", text);
  else
    dump.target->PrintMethod()(text);
  ++dump.shown;
  return 1;
}

}  // namespace

void PeerglassInterface::DumpCluster(PeerglassUint32 clusterReference, PeerglassAddress lowest, const char* pattern,
                                     PeerglassUint32 classNumber, bool lockedOnly, bool purgeableOnly) {
  PeerglassDereference dereference(target, clusterReference);
  PeerglassCluster* cluster = dereference.Referent() ? dereference.Referent()->AsCluster() : nullptr;
  if (!cluster) {
    target->PrintMethod()("0x%08lx does not refer to a valid Cluster object.\n", Hex(clusterReference));
    return;
  }
  target->PrintMethod()("Reference   Address     Class                 Length   Generation  Flags\n");
  // One run of the tool foundation for the whole listing's class records.
  PeerglassToolScope scope;
  ClusterDump dump(target, lowest, pattern, classNumber, lockedOnly, purgeableOnly);
  int walked = cluster->EachLocator(true, DumpClusterLocator, &dump);
  target->PrintMethod()("%d objects displayed.\n", dump.shown);
  if (walked != 0) target->ErrorMethod()("encountered while dumping cluster  0x%08lx\n", Hex(clusterReference));
}

void PeerglassInterface::DumpHeap(PeerglassAddress address, const char* letters, const char* range,
                                  const char* pattern, const char* sizeExpression, bool showDataAddress,
                                  bool enterSubheaps) {
  unsigned long low = 0, high = 0;
  bool ranged = range && *range;
  if (ranged) {
    if (range[0] == '0' || range[0] == 'x') {
      std::sscanf(range, "0x%lx-0x%lx", &low, &high);
    } else if (range[0] == 'X') {
      std::sscanf(range, "0X%lx-0X%lx", &low, &high);
    } else {
      target->ErrorMethod()("the block range must be given in as hex numbers es: 0x100404c2-0x100406c4 with no extra "
                            "spaces (0x100404c2 - 0x100406c4 is wrong)");
      return;
    }
  }
  // The size comparison: the first operator the text holds, then a whole
  // number right after it.
  enum Comparison { none, atLeast, atMost, equal, above, below } comparison = none;
  long size = 0;
  if (sizeExpression && *sizeExpression) {
    const struct {
      const char* text;
      Comparison comparison;
    } operators[] = {{">=", atLeast}, {"<=", atMost}, {"=", equal}, {">", above}, {"<", below}};
    for (const auto& each : operators) {
      const char* found = std::strstr(sizeExpression, each.text);
      if (!found) continue;
      if (found == sizeExpression && WholeNumber(found + std::strlen(each.text), &size)) comparison = each.comparison;
      break;
    }
    if (comparison == none) {
      target->ErrorMethod()("the size expression must be something like <134 or [< <= = >= >]134 with no extra "
                            "spaces (< 134 is wrong)");
      return;
    }
  }
  std::unique_ptr<PeerglassHeap> heap(PeerglassHeap::Construct(target, address));
  if (!heap) return;
  PeerglassToolScope scope;
  std::vector<char> line(kPeerglassFormatBufferSize);
  if (heap->FormatHeap(line.data()) > 0) target->PrintMethod()("%s\n", line.data());
  target->PrintMethod()("%s\n", std::string(79, '-').c_str());
  PeerglassUint32 total = 0;
  for (PeerglassAddress block = heap->GetNextBlock(0, enterSubheaps); block;
       block = heap->GetNextBlock(block, enterSubheaps)) {
    if (ranged && (block < low || block > high)) continue;
    if (target->UserWantsStop()) return;
    if (!heap->IsSubheap(block)) {
      long length = static_cast<long>(heap->BlockLength(block));
      total += static_cast<PeerglassUint32>(length);
      bool kept = comparison == none || (comparison == atLeast && length >= size) ||
                  (comparison == atMost && length <= size) || (comparison == equal && length == size) ||
                  (comparison == above && length > size) || (comparison == below && length < size);
      if (!kept) continue;
    }
    char flags[13];
    heap->FormatBlockFlags(block, flags);
    bool lettersHeld = true;
    for (const char* c = letters ? letters : ""; *c; ++c)
      if (!std::strchr(flags, *c)) lettersHeld = false;
    if (!lettersHeld) continue;
    int length = heap->FormatBlockHeader(block, line.data(), showDataAddress);
    if (pattern && *pattern && !WildcardMatch(pattern, length > 25 ? line.data() + 25 : "", false)) continue;
    target->PrintMethod()("%s\n", line.data());
  }
  target->PrintMethod()("Total Dimension : %u\n", total);
}

// ---- expressions

bool PeerglassInterface::WildcardMatch(const char* pattern, const char* text, bool caseMatters) {
  if (!pattern || !text) return !pattern && !text;
  while (*pattern) {
    if (*pattern == '*') {
      ++pattern;
      if (!*pattern) return true;
      for (; *text; ++text)
        if (WildcardMatch(pattern, text, caseMatters)) return true;
      return false;
    }
    if (!*text) return false;
    if (*pattern != '?' && !SameCharacter(*pattern, *text, caseMatters)) return false;
    ++pattern;
    ++text;
  }
  return *text == 0;
}

int PeerglassInterface::SeparateExpression(const char* text, char* package, char* name) {
  if (!text || !package || !name) return -1;
  package[0] = name[0] = 0;
  while (*text == ' ') ++text;
  std::string packageText, nameText;
  if (*text == '<') {
    const char* close = std::strchr(text + 1, '>');
    if (!close || close[1] != '.') return -1;
    packageText.assign(text + 1, close);
    text = close + 2;
  }
  while (static_cast<unsigned char>(*text) >= '!') nameText += *text++;
  PeerglassCopyText(package, packageText.c_str());
  PeerglassCopyText(name, nameText.c_str());
  return 0;
}

int PeerglassInterface::EvaluateExpression(const char* text, PeerglassUint32* value) {
  if (!text || !value) return -1;
  if (std::strspn(text, "0123456789") == std::strlen(text)) {
    *value = static_cast<PeerglassUint32>(std::strtoul(text, nullptr, 10));
    return 0;
  }
  if ((text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) && text[2] &&
      std::strspn(text + 2, "0123456789abcdefABCDEF") == std::strlen(text + 2)) {
    *value = static_cast<PeerglassUint32>(std::strtoul(text + 2, nullptr, 16));
    return 0;
  }
  if (target->GlobalAddress(text) != 0) return target->ReadGlobal(text, 4, value);
  char package[kPeerglassTextBufferSize], name[kPeerglassTextBufferSize];
  if (SeparateExpression(text, package, name) != 0) return -1;
  // A package named in the expression is searched alone, so that a name
  // an earlier file also holds does not give that file's object instead.
  PeerglassUint32 reference = 0;
  if (package[0]) {
    reference = target->objectNames().ReferenceInPackage(package, name);
  } else {
    reference = target->objectNames().ReferenceOfIndexical(name, package);
    if (!reference) reference = target->objectNames().ReferenceOfObject(name, package);
  }
  if (!reference) return -1;
  *value = reference;
  return 0;
}

// ---- setting fields

namespace {

bool ParseReference(const char* text, PeerglassUint32* value) {
  long number = 0;
  if (std::strcmp(text, "nilObject") == 0) {
    *value = 0;
    return true;
  }
  if (std::strncmp(text, "0x", 2) == 0 && WholeNumber(text + 2, &number, 16)) {
    *value = static_cast<PeerglassUint32>(number);
    return true;
  }
  if (WholeNumber(text, &number)) {
    *value = static_cast<PeerglassUint32>(number);
    return true;
  }
  return false;
}

// "<a,b,...>" of count numbers, each × scale (fixed-point) or whole.
bool ParseTuple(const char* text, int count, double scale, bool fractions, PeerglassInt32* out) {
  std::string body = text;
  if (body.size() < 2 || body.front() != '<' || body.back() != '>') return false;
  body = body.substr(1, body.size() - 2);
  for (int i = 0; i < count; ++i) {
    std::size_t comma = body.find(',');
    std::string part = i + 1 < count ? body.substr(0, comma) : body;
    if ((i + 1 < count) == (comma == std::string::npos)) return false;
    char* end = nullptr;
    if (part.empty()) return false;
    if (fractions) {
      double number = std::strtod(part.c_str(), &end);
      if (*end) return false;
      out[i] = Scaled(number, scale);
    } else {
      long number = std::strtol(part.c_str(), &end, 10);
      if (*end) return false;
      out[i] = static_cast<PeerglassInt32>(number * static_cast<long>(scale));
    }
    if (i + 1 < count) body = body.substr(comma + 1);
  }
  return true;
}

void PutWord(PeerglassTarget& target, unsigned char* bytes, PeerglassUint32 value, PeerglassUint32 width) {
  for (PeerglassUint32 i = 0; i < width; ++i)
    bytes[i] = static_cast<unsigned char>(value >> (8 * (target.littleEndian() ? i : width - 1 - i)));
}

}  // namespace

int PeerglassInterface::SetListEntry(PeerglassInstance& object, const char* fieldName, const char* text) {
  const char* number = nullptr;
  if (std::strncmp(fieldName, "subview", 7) == 0)
    number = fieldName + 7;
  else if (std::strncmp(fieldName, "entry", 5) == 0)
    number = fieldName + 5;
  PeerglassUint32 count = 0, value = 0;
  long element = 0;
  if (!number || !object.ExtraIsList() || !WholeNumber(number, &element) ||
      object.ExtraListDetails(&count, nullptr, nullptr, nullptr) != 0 || element < 1 ||
      static_cast<PeerglassUint32>(element) > count || !ParseReference(text, &value))
    return -1;
  unsigned char bytes[4];
  PutWord(*target, bytes, value, 4);
  return target->WriteMemory(object.ExtraDataAddress() + 4 * static_cast<PeerglassUint32>(element), bytes, 4);
}

int PeerglassInterface::SetObjectField(PeerglassUint32 reference, const char* fieldName, const char* text) {
  if (!reference || !fieldName || !text) return -1;
  PeerglassDereference dereference(target, reference);
  PeerglassInstance* object = dereference.Referent();
  if (!object) return -1;
  PeerglassField* field = object->FieldNamed(fieldName);
  if (!field) return SetListEntry(*object, fieldName, text);
  long number = 0;
  double real = 0;
  PeerglassUint32 value = 0;
  PeerglassInt32 tuple[4];
  unsigned char bytes[16];
  char* end = nullptr;
  // The numbers in target order over their own bytes only.
  auto raw = [&](int count, PeerglassUint32 width) {
    PeerglassUint32 total = static_cast<PeerglassUint32>(count) * width;
    if (total > field->span()) return -1;
    for (int i = 0; i < count; ++i) PutWord(*target, bytes + i * width, static_cast<PeerglassUint32>(tuple[i]), width);
    return target->WriteMemory(object->address() + field->firstByte(), bytes, total);
  };
  switch (field->kind()) {
    case 1: return ParseReference(text, &value) ? field->SetInteger(value) : -1;
    case 2: {
      bool on = std::strcmp(text, "true") == 0 || std::strcmp(text, "1") == 0;
      if (!on && std::strcmp(text, "false") != 0 && std::strcmp(text, "0") != 0) return -1;
      return field->SetInteger(on ? 1 : 0);
    }
    case 4:
      real = std::strtod(text, &end);
      return *text && !*end ? field->SetDouble(real) : -1;
    case 5:
      if (!ParseTuple(text, 2, 256, true, tuple)) return -1;
      return raw(2, 4);
    case 6:
      if (!ParseTuple(text, 4, 256, true, tuple)) return -1;
      return raw(4, 4);
    case 7:
      if (!ParseTuple(text, 2, 1, false, tuple)) return -1;
      return raw(2, 2);
    case 8:
      if (!ParseTuple(text, 4, 1, false, tuple)) return -1;
      return raw(4, 2);
    case 9: case 10: case 12:
      return WholeNumber(text, &number) ? field->SetInteger(static_cast<PeerglassUint32>(number)) : -1;
    case 14:
      real = std::strtod(text, &end);
      return *text && !*end ? field->SetInteger(static_cast<PeerglassUint32>(Scaled(real, 65536))) : -1;
    case 15: case 16: case 17:
      if (std::strncmp(text, "0x", 2) == 0) return WholeNumber(text + 2, &number, 16) ? field->SetInteger(static_cast<PeerglassUint32>(number)) : -1;
      return WholeNumber(text, &number) ? field->SetInteger(static_cast<PeerglassUint32>(number)) : -1;
    case 18:
      if (WholeNumber(text, &number)) return field->SetInteger(static_cast<PeerglassUint32>(number));
      return *text ? field->SetInteger(static_cast<unsigned char>(text[0])) : -1;
    default: return -1;
  }
}
