/*
 * Turns a clique table in target memory into sorted text lines. DumpPackageTables picks the kind
 * of table from the object's class; a name table is printed directly, and the others go through a
 * TableDump. Its Run finds the hash entries and the names, checks the count and stride against the
 * length of the data, and only then walks the entries. Each live entry becomes one or more lines
 * with sort keys, and these are printed after the whole walk, so messages about unreadable entries
 * come before the sorted lines.
 */
#include "Tools/CommonTools/Debugger/PeerglassPackageTables.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Tools/CommonTools/Debugger/PeerglassDereference.h"
#include "Tools/CommonTools/Debugger/PeerglassInstance.h"
#include "Tools/CommonTools/Debugger/PeerglassTarget.h"

namespace {

constexpr PeerglassUint32 kMostEntries = 10000;
constexpr int kWidestTitle = 100;

// The order matters: Run uses the value as the index into its titles.
enum class TableKind { plain, interchange, exportTable, romImport, ramImport };

// Each text is nine characters wide, padded on the left, so that the columns after it line up.
const char* KindText(PeerglassUint32 kind) {
  switch (kind) {
    case 1: return "reference";
    case 2: return "    class";
    case 3: return "operation";
    case 4: return " class-op";
    case 5: return "intrinsic";
    default: return " bad kind";
  }
}

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The text is cut at 511 characters. The longest name a length byte allows, 255 characters, still
// fits in the plain table's line.
std::string Format(const char* format, ...) {
  char text[512];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  return text;
}

// References advance by 8 for each component, other kinds by 1: three components from 0x00001000
// end at 0x00001010, three from 10 end at 12. The forms for one and for several are equally wide,
// which keeps the clique column in place.
std::string ComponentRange(PeerglassUint32 kind, PeerglassInt32 first, PeerglassInt32 count) {
  if (count == 0) return "{                      }";
  if (kind == 1) {
    std::string text = Format("{0x%.8X", static_cast<unsigned>(first));
    return text + (count == 1 ? "            }"
                              : Format("..0x%.8X}", static_cast<unsigned>(first + 8 * count - 8)));
  }
  std::string text = Format("{%10d", first);
  return text + (count == 1 ? "            }" : Format("..%10d}", first + count - 1));
}

// Clique indices are consecutive, and the last one is included: first 0 and count 4 print as 0 to
// 3.
std::string CliqueRange(PeerglassInt32 first, PeerglassInt32 count) {
  if (count == 0) return "[            ]";
  return Format("[%5d", first) + (count == 1 ? "       ]" : Format("..%5d]", first + count - 1));
}

// One output line and the numbers it is sorted by, most significant first.
struct Entry {
  std::vector<long long> keys;
  std::string line;
};

// The object a reference field of the instance leads to.
std::unique_ptr<PeerglassInstance> FieldObject(PeerglassInstance& instance, const char* field) {
  PeerglassUint32 reference = 0;
  if (instance.ReadFieldUnsigned(field, &reference) != 0) return nullptr;
  PeerglassDereference dereference(instance.getTarget(), reference);
  if (!dereference.Referent()) return nullptr;
  return std::unique_ptr<PeerglassInstance>(dereference.Referent()->Clone());
}

// Dumps one table, once. EntryWord depends on stride, and CliqueName on names and namesLength, so
// Run sets all three before it reads the first entry.
class TableDump {
 public:
  TableDump(PeerglassInstance& table, TableKind kind) : table(table), target(*table.getTarget()), kind(kind) {}
  void Run(int width);

 private:
  void Title(int width, const char* title) {
    int dashes = std::min(width, kWidestTitle);
    target.PrintMethod()(" %s %s:\n", std::string(dashes > 0 ? dashes : 0, '-').c_str(), title);
  }
  // A word of the entry at the offset, in target order or big-endian;
  // false past the entry's stride.
  bool EntryWord(PeerglassAddress entry, PeerglassUint32 offset, bool bigEndian, PeerglassInt32* out) {
    PeerglassUint32 value = 0;
    // With a stride of 16 the last readable offset is 12; a kind of table that needs a word at 16
    // then fails here instead of reading into the next entry.
    if (offset + 4 > stride) return false;
    int read = bigEndian ? target.ReadUnsignedBigEndian(entry + offset, 4, &value)
                         : target.ReadUnsigned(entry + offset, 4, &value);
    *out = static_cast<PeerglassInt32>(value);
    return read == 0;
  }
  std::string CliqueName(PeerglassUint32 offset);
  bool ReadEntries(PeerglassAddress entry, PeerglassUint32 componentKind, const std::string& name,
                   std::vector<Entry>& entries);

  PeerglassInstance& table;
  PeerglassTarget& target;
  TableKind kind;
  PeerglassUint32 stride = 0;
  PeerglassAddress names = 0;
  PeerglassUint32 namesLength = 0;
};

std::string TableDump::CliqueName(PeerglassUint32 offset) {
  PeerglassUint32 length = 0;
  // The offset is tested first so that the subtraction below cannot wrap. With 10 bytes of names
  // and offset 6, the length byte is at 6 and at most 3 characters can follow.
  if (offset >= namesLength || target.ReadUnsigned(names + offset, 1, &length) != 0 ||
      length > namesLength - offset - 1)
    return "????";
  std::string text(length, '\0');
  if (length && target.ReadMemory(names + offset + 1, text.data(), length) != 0) return "????";
  return "\"" + text + "\"";
}

// Adds the lines of the entry at a, with component kind k and clique name q. All words are read
// before the first line is added, so a false answer leaves the entries as they were.
bool TableDump::ReadEntries(PeerglassAddress a, PeerglassUint32 k, const std::string& q, std::vector<Entry>& entries) {
  PeerglassInt32 i = 0, n = 0, c = 0;
  // Going through the signed 32-bit type makes these keys sort as signed numbers, like the
  // component numbers beside them.
  long long kindKey = static_cast<PeerglassInt32>(k), address = static_cast<PeerglassInt32>(a);
  switch (kind) {
    case TableKind::plain:
      entries.push_back({{static_cast<long long>(a)}, Format("0x%.8X:  %s %s\n", a, KindText(k), q.c_str())});
      return true;
    case TableKind::interchange: {
      if (!EntryWord(a, 8, false, &i) || !EntryWord(a, 12, false, &n) || !EntryWord(a, 16, false, &c)) return false;
      // An index other than -1 means an import. With -1, a nonzero component number makes it an
      // export and zero a tentative entry; the status is the first key, so the lines are grouped
      // in that order.
      int status = i != -1 ? 0 : c != 0 ? 1 : 2;
      const char* statusText[] = {"   Import", "   Export", "Tentative"};
      std::string line = Format("0x%.8X: %s %s  ", a, statusText[status], KindText(k));
      // A tentative entry has no component numbers; 24 blanks fill the width of a range.
      line += status == 2 ? std::string(24, ' ') : ComponentRange(k, c, n);
      // Exports and tentative entries hold -1 as their index, so their cliques are counted from 0.
      line += " <=> " + CliqueRange(status == 0 ? i : 0, n) + "  " + q + "\n";
      entries.push_back({{status, kindKey, c, address}, line});
      return true;
    }
    case TableKind::exportTable:
      // The count is read big-endian here, unlike the component number after it and the counts of
      // the other tables.
      if (!EntryWord(a, 8, true, &n) || !EntryWord(a, 12, false, &c)) return false;
      entries.push_back({{kindKey, c, address}, Format("0x%.8X:  %s  ", a, KindText(k)) + ComponentRange(k, c, n) +
                                                     " <=> " + CliqueRange(0, n) + "  " + q + "\n"});
      return true;
    case TableKind::romImport:
      if (!EntryWord(a, 8, false, &i) || !EntryWord(a, 16, false, &n) || !EntryWord(a, 20, false, &c)) return false;
      entries.push_back({{kindKey, c, address}, Format("0x%.8X:  %s  ", a, KindText(k)) + ComponentRange(k, c, n) +
                                                     " <=> " + CliqueRange(i, n) + "  " + q + "\n"});
      return true;
    // One entry can give up to three lines, one for each nonzero first component. The third
    // range's count is the difference of the first two: with w16 = 10, w24 = 4, w20 = 100, w28 = 0
    // and w32 = 200, the lines cover 100 to 109 and 200 to 205.
    case TableKind::ramImport: {
      PeerglassInt32 w16 = 0, w20 = 0, w24 = 0, w28 = 0, w32 = 0;
      if (!EntryWord(a, 8, false, &i) || !EntryWord(a, 16, false, &w16) || !EntryWord(a, 20, false, &w20) ||
          !EntryWord(a, 24, false, &w24) || !EntryWord(a, 28, false, &w28) || !EntryWord(a, 32, false, &w32))
        return false;
      std::vector<std::pair<PeerglassInt32, PeerglassInt32>> ranges;  // (n, c)
      if (w20 != 0) ranges.push_back({w16, w20});
      if (w28 != 0) ranges.push_back({w24, w28});
      if (w32 != 0) ranges.push_back({w16 - w24, w32});
      // An entry without any range still gets a line, with empty brackets.
      if (ranges.empty()) ranges.push_back({0, 0});
      for (const auto& [count, first] : ranges)
        entries.push_back({{kindKey, first, address}, Format("0x%.8X:  %s  ", a, KindText(k)) +
                                                           ComponentRange(k, first, count) + " <=> " +
                                                           CliqueRange(i, count) + "  " + q + "\n"});
      return true;
    }
  }
  return false;
}

// Objects or fields that are missing end the dump silently, before the title; from the title on,
// each problem is reported by a message.
void TableDump::Run(int width) {
  static const char* const titles[] = {"CliqueTable contents", "DynamicInterchangeTable contents",
                                       "PackageExportTable contents", "ROMVolumeImportTable contents",
                                       "RAMVolumeImportTable contents"};
  std::unique_ptr<PeerglassInstance> hashEntries = FieldObject(table, "hashEntries");
  std::unique_ptr<PeerglassInstance> nameTable = FieldObject(table, "cliqueNameTable");
  if (!hashEntries || !nameTable || !hashEntries->ExtraIsList() || hashEntries->ExtraDataLength() < 4) return;
  if (hashEntries->classRecord().Implements("PackageExportHashEntries"))
    stride = 16;
  else if (hashEntries->ReadFieldUnsigned("stride", &stride) != 0)
    return;
  PeerglassUint32 count = 0;
  if (hashEntries->ExtraListDetails(&count, nullptr, nullptr, nullptr) != 0) return;
  // The entries start after the list word, so both the address and the length leave out its 4
  // bytes.
  PeerglassAddress start = hashEntries->ExtraDataAddress() + 4;
  PeerglassUint32 length = static_cast<PeerglassUint32>(hashEntries->ExtraDataLength()) - 4;
  names = nameTable->ExtraDataAddress();
  namesLength = nameTable->ExtraDataLength() > 0 ? static_cast<PeerglassUint32>(nameTable->ExtraDataLength()) : 0;
  PeerglassPrintMethod print = target.PrintMethod();
  Title(width, titles[static_cast<int>(kind)]);
  print(kind == TableKind::plain ? "hash entry:  kind      clique name\n"
        : kind == TableKind::interchange
            ? "hash entry:           kind        component numbers       <=> clique indices  clique name\n"
            : "hash entry:  kind        component numbers       <=> clique indices  clique name\n");
  if (count > kMostEntries) {
    print("%d elements in the clique table seems too many\n", static_cast<int>(count));
    return;
  }
  // Each entry must at least hold the two words read in the loop below.
  if (stride < 8 || stride % 4 != 0) {
    print("Bad entry stride %d\n", static_cast<int>(stride));
    return;
  }
  // The entries must fill the data exactly: 3 entries of 16 bytes need 48 bytes after the list
  // word.
  if (count * stride != length) {
    print("Hash table element size mismatch: %d*%d!=%d\n", static_cast<int>(count), static_cast<int>(stride),
          static_cast<int>(length));
    return;
  }
  std::vector<Entry> entries;
  for (PeerglassUint32 number = 1; number <= count; ++number) {
    PeerglassAddress a = start + (number - 1) * stride;
    PeerglassUint32 link = 0, kindAndName = 0;
    // An unreadable entry costs only its own line; the walk goes on with the next.
    if (target.ReadUnsignedBigEndian(a, 4, &link) != 0 || target.ReadUnsignedBigEndian(a + 4, 4, &kindAndName) != 0) {
      print("Error reading entry %d\n", static_cast<int>(number));
      continue;
    }
    if (link & 0x80000000u) continue;
    // The top byte is the kind and the low 24 bits are the name's offset: 0x02000010 is a class
    // whose name is at offset 16.
    if (!ReadEntries(a, kindAndName >> 24, CliqueName(kindAndName & 0xFFFFFF), entries))
      print("Error reading entry at %.8X\n", a);
  }
  // Keys are compared from left to right. Lines with equal keys, such as two ranges of one RAM
  // import entry with the same first component, keep the order in which they were added.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& x, const Entry& y) { return x.keys < y.keys; });
  // The line goes through "%s" because a clique name may itself contain a percent sign.
  for (const Entry& entry : entries) print("%s", entry.line.c_str());
}

// Walks the counted texts from the start. The offset printed with each name is the one that hash
// entries use to refer to it.
void DumpNames(PeerglassInstance& table, int width) {
  PeerglassTarget& target = *table.getTarget();
  PeerglassPrintMethod print = target.PrintMethod();
  print(" %s %s:\n", std::string(std::max(0, std::min(width, kWidestTitle)), '-').c_str(), "CliqueNameTable names");
  PeerglassAddress names = table.ExtraDataAddress();
  PeerglassInt32 length = table.ExtraDataLength();
  if (names == 0 || length < 0) return;
  print("offset: name\n");
  PeerglassUint32 end = static_cast<PeerglassUint32>(length);
  for (PeerglassUint32 at = 0; at < end;) {
    PeerglassUint32 count = 0;
    if (target.ReadUnsigned(names + at, 1, &count) != 0) return;
    // A length that runs past the end prints nothing and also ends the loop: with end 10, at 6 and
    // count 9, the next position would be 16.
    if (count <= end - at - 1) {
      std::string text(count, '\0');
      if (count == 0 || target.ReadMemory(names + at + 1, text.data(), count) == 0)
        print("%6d: \"%s\"\n", static_cast<int>(at), text.c_str());
    }
    // The length byte counts too: after a name of 5 characters at offset 0, the next one begins at
    // 6.
    at += 1 + count;
  }
}

}  // namespace

void DumpPackageTables(PeerglassInstance& table, int width) {
  PeerglassClass& record = table.classRecord();
  if (record.Implements("CliqueNameTable")) {
    DumpNames(table, width);
    return;
  }
  if (!record.Implements("CliqueTable")) return;
  // The specific kinds are asked for first; a clique table that is none of them is dumped as
  // plain, with kind and name only.
  TableKind kind = record.Implements("DynamicInterchangeTable") ? TableKind::interchange
                   : record.Implements("PackageExportTable")    ? TableKind::exportTable
                   : record.Implements("ROMVolumeImportTable")  ? TableKind::romImport
                   : record.Implements("RAMVolumeImportTable")  ? TableKind::ramImport
                                                                : TableKind::plain;
  TableDump(table, kind).Run(width);
}
