/*
 * Turns held bytes into quoted-printable lines and writes them to the target. WriteLines calls
 * QuotedPrintableLine repeatedly, moving on by the number of bytes each line covers, until the
 * bytes are used up or the rest makes no complete line. Each input byte becomes one Piece, so a
 * number of pieces is also a number of bytes, and whatever a break leaves out is encoded again for
 * the next line.
 */
#include "Communications/Streams/QuotedPrintableEncoder.h"

#include <vector>

#include "Communications/Streams/StreamCodeWords.h"
#include "Communications/Streams/TransferEncodingTables.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

// 76 characters plus CR LF make 78, so a line of exactly 76 still gets its LF read: the loop goes
// on at 77.
constexpr uint32_t kFullLine = 78;   // characters built before a line is broken
constexpr uint32_t kLongestLine = 76;
// 75 columns and the "=" of a soft break make the longest line of 76.
constexpr uint32_t kBreakColumn = 75;

// One input byte as it is written.
struct Piece {
  char text[3];
  uint8_t size;
  bool whitespace;  // a literal space or TAB
};

Piece Escape(uint8_t b) {
  return {{'=', transfer_encoding::kHexDigits[b >> 4], transfer_encoding::kHexDigits[b & 15]}, 3, false};
}

Piece PieceOf(uint8_t b) {
  if (b == '\r' || b == '\n' || b == ' ' || b == '\t' || (b >= 0x21 && b <= 0x7E && b != '='))
    return {{char(b), 0, 0}, 1, b == ' ' || b == '\t'};
  return Escape(b);
}

std::string Text(const std::vector<Piece>& pieces, size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) text.append(pieces[i].text, pieces[i].size);
  return text;
}

// Breaks the pieces with a soft line break; answers how many it keeps.
size_t SoftBreak(const std::vector<Piece>& pieces) {
  std::vector<uint32_t> at(pieces.size());
  uint32_t column = 0;
  for (size_t i = 0; i < pieces.size(); ++i) {
    at[i] = column;
    column += pieces[i].size;
  }
  // The white space stays on this line, where the "=" after it keeps it from being the last
  // character. A space at column 74 fills 75 columns, and the "=" is the 76th.
  for (size_t i = pieces.size(); i-- > 0;)
    if (pieces[i].whitespace && at[i] < kBreakColumn) return i + 1;
  // An escape starting at 73 would end at 76 and leave no column for the "=".
  for (size_t i = pieces.size(); i-- > 0;)
    if (pieces[i].size == 3 && at[i] >= 73 && at[i] <= kBreakColumn) return i;
  size_t kept = 0;
  while (kept < pieces.size() && at[kept] + pieces[kept].size <= kBreakColumn) ++kept;
  return kept;
}

uint32_t Broken(const std::vector<Piece>& pieces, std::string& line) {
  const size_t kept = SoftBreak(pieces);
  line = Text(pieces, kept) + "=\r\n";
  return uint32_t(kept);
}

void WriteLines(RAMReference self, bool flushing) {
  const std::vector<uint8_t> held = Writer_PendingBytes(self);
  const RAMReference target = ReadReferenceField(self, writer_fields::kTarget);
  uint32_t at = 0;
  std::string line;
  while (at < held.size()) {
    const uint32_t used = QuotedPrintableLine(held.data() + at, uint32_t(held.size()) - at, flushing, line);
    // 0 means an incomplete line while not flushing. A break keeps at least one piece, so a flush
    // runs until no byte is left.
    if (used == 0) break;
    ObjectMethod(target.Value(), kStreamWriteOperation, Arguments(HostWord(line.data()), uint32_t(line.size())));
    at += used;
  }
  // The held bytes begin at low, so low + at is the position of the first byte not yet written.
  Writer_KeepFrom(self, ReadWordField(self, writer_fields::kLow) + at);
}

}  // namespace

uint32_t QuotedPrintableLine(const uint8_t* bytes, uint32_t count, bool flushing, std::string& line) {
  std::vector<Piece> pieces;
  uint32_t columns = 0;
  uint32_t i = 0;
  line.clear();
  while (i < count && columns < kFullLine) {
    const uint8_t b = bytes[i++];
    if ((b == '\r' || b == '\n') && !pieces.empty() && pieces.back().whitespace) {
      // White space before a line end would be lost on the way: escaped.
      columns += 2;
      // "a", space, LF becomes "a=20", LF: the one column counted for the space is now three.
      pieces.back() = Escape(uint8_t(pieces.back().text[0]));
    }
    pieces.push_back(PieceOf(b));
    columns += pieces.back().size;
    if (b == '\n') {
      const bool crlf = pieces.size() >= 2 && pieces[pieces.size() - 2].text[0] == '\r' && pieces[pieces.size() - 2].size == 1;
      // The line end itself is not counted. 77 literals without a space and an LF give 78 - 1 =
      // 77, which is too long: 75 go out before the "=", and the last two come back with the LF in
      // the next call.
      if (columns - (crlf ? 2 : 1) > kLongestLine) {
        pieces.resize(pieces.size() - (crlf ? 2 : 1));
        return Broken(pieces, line);
      }
      line = Text(pieces, pieces.size());
      return i;
    }
  }
  if (columns < kFullLine) {
    // The bytes ran out in the middle of a line.
    if (!flushing) return 0;
    // A short remainder goes out as it is, with no line end added; 76 or 77 columns fall through
    // to a soft break.
    if (columns < kLongestLine) {
      line = Text(pieces, pieces.size());
      return i;
    }
  }
  return Broken(pieces, line);
}

void QuotedPrintableEncoder_DoSeekWriter(RAMReference self) { WriteLines(self, false); }

void QuotedPrintableEncoder_DoFlushWriter(RAMReference self) { WriteLines(self, true); }

namespace {

using namespace native_routine_table;
using stream_code_words::kQuotedPrintableEncoderFirst;

const Routine kRoutines[] = {
    {kQuotedPrintableEncoderFirst + 0,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return QuotedPrintableEncoder_DoSeekWriter(Ref(s)), 0; }},
    {kQuotedPrintableEncoderFirst + 1,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return QuotedPrintableEncoder_DoFlushWriter(Ref(s)), 0; }},
};
const RoutineName kRoutineNames[] = {
    {"QuotedPrintableEncoder_DoSeekWriter", kQuotedPrintableEncoderFirst + 0},
    {"QuotedPrintableEncoder_DoFlushWriter", kQuotedPrintableEncoderFirst + 1},
};
constexpr SystemMethod kOperations[] = {
    {kDoFlushWriterOperation.Value(), kNativeMethodKind, kQuotedPrintableEncoderFirst + 1},
    {kDoSeekWriterOperation.Value(), kNativeMethodKind, kQuotedPrintableEncoderFirst + 0},
};

}  // namespace

std::span<const SystemMethod> QuotedPrintableEncoderOperations() { return kOperations; }

void InstallQuotedPrintableEncoderRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
