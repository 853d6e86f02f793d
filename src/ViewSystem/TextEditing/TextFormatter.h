// TextFormatter (class 107): breaks a content supplier's text into lines
// that fit a formatting box. Its list (the extra data, 12 bytes a record)
// holds one LineInfo per line and a sentinel whose start is the text
// length; Reformat rewrites the records after an edit in place, from the
// line the edit can reach back to until the new breaks meet the old ones,
// and spills surplus records into pooled line buffers.
//
// Fields after the list and the Cachable word: formatterFlags,
// contentSupplier, formatStyle (a shared copy near the formatter),
// formatBox, formatAlignment, lineHeight, formatAscent, formatDescent and
// mutex (a semaphore the callers hold while they use the formatter).
#pragma once

#include <cstdint>
#include <span>

#include "Platform/Board/Address.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

class IntrinsicTable;

#define TAVEL_GENERATED_HEADER "TextFormatter.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kTextFormatterClassNumber = TextFormatter_;

// formatterFlags bits.
inline constexpr uint32_t kFormatInvalid = 1;
inline constexpr uint32_t kBoxesFromSupplier = 2;
inline constexpr uint32_t kCacheLineMeasures = 4;
inline constexpr uint32_t kCentredVertically = 0x10000000;

// LineInfo flags: the line ends with a newline.
inline constexpr uint16_t kLineEndsWithNewline = 1;

// One line record, 12 bytes, big-endian: startPoint (u32), opticalWidth
// (s32), flags (u16), backupPoint (s16).
struct LineInfo {
  uint32_t startPoint = 0;
  int32_t opticalWidth = 0;
  uint16_t flags = 0;
  int16_t backupPoint = 0;
  friend bool operator==(const LineInfo&, const LineInfo&) = default;
};
inline constexpr uint32_t kLineInfoSize = 12;

// The typed view of a record at an address of the system's memory.
class LineInfoView {
 public:
  explicit LineInfoView(Address at) : at_(at) {}
  uint32_t StartPoint() const { return Board::Load32(at_); }
  int32_t OpticalWidth() const { return int32_t(Board::Load32(at_ + 4)); }
  uint16_t Flags() const { return Board::Load16(at_ + 8); }
  int16_t BackupPoint() const { return int16_t(Board::Load16(at_ + 10)); }
  LineInfo Read() const { return {StartPoint(), OpticalWidth(), Flags(), BackupPoint()}; }
  void SetStartPoint(uint32_t v) const { Board::Store32(at_, v); }
  void Write(const LineInfo& r) const {
    Board::Store32(at_, r.startPoint);
    Board::Store32(at_ + 4, uint32_t(r.opticalWidth));
    Board::Store16(at_ + 8, r.flags);
    Board::Store16(at_ + 10, uint16_t(r.backupPoint));
  }

 private:
  Address at_;
};

struct LineRange {
  uint32_t start = 0;
  uint32_t length = 0;
  friend bool operator==(const LineRange&, const LineRange&) = default;
};

// Init's parameters.
struct NewTextFormatterParameters {
  uint32_t supplier = 0;
  uint32_t baseStyle = 0;
  const Box* formatBox = nullptr;
  int16_t alignment = 0;
  uint8_t cacheLineMeasures = 0;
};

// A spill buffer of line records: a pooled 48-byte buffer at first.
struct LineBuffer {
  Address bufferPtr;
  uint32_t usedBytes = 0;
  uint32_t freeBytes = 0;
};

// The formatter that holds the text selection, and the cache that may
// purge every other formatter (nil until the text fields make them).
extern RAMReference iCurrentTextFormatter;
extern RAMReference iTextGeometryCache;

// The records of a formatter, the sentinel included.
uint32_t RecordCount(RAMReference formatter);
LineInfo RecordAt(RAMReference formatter, uint32_t index);
void WriteRecordAt(RAMReference formatter, uint32_t index, const LineInfo& record);

// The measures the geometry operations share, from the formatter's fields
// and its formatting boxes.
struct FormatParameters {
  int32_t lineHeight = 0;
  int32_t fontAscent = 0;
  int32_t lineAscent = 0;
  int32_t lineDescent = 0;
  int32_t left = 0;
  int32_t right = 0;
  int32_t firstBaseline = 0;
  Box box{};
  Box second{};
};
FormatParameters GetFormatParameters(RAMReference formatter);

uint32_t TextFormatter_InitialExtraSize(void* behest, const NewTextFormatterParameters* parameters);
void TextFormatter_Init(RAMReference self, const NewTextFormatterParameters* parameters);
void TextFormatter_Finalize(RAMReference self);
void SetUpFormatter(RAMReference self, const NewTextFormatterParameters* parameters);
void TextFormatter_SetTallestStyle(RAMReference self, RAMReference style);
void TextFormatter_UnpinnedLineRangeToBox(RAMReference self, const LineRange* range, Box* box);
bool TextFormatter_Reformat(RAMReference self, uint32_t changeStart, uint32_t inserted, uint32_t deleted, Box* changed);
void TextFormatter_TextFormattingBoxes(RAMReference self, Box* box, Box* second);
void TextFormatter_CacheLineMeasures(RAMReference self, bool flag);
void TextFormatter_InvalidateFormat(RAMReference self, RAMReference style, int16_t alignment);
void TextFormatter_TextPointToLineRange(RAMReference self, uint32_t point, LineRange* range);
void TextFormatter_LineRangeToTextRange(RAMReference self, const LineRange* range, TextRange* textRange);
void TextFormatter_Format(RAMReference self);
void TextFormatter_TextRangeToLineRange(RAMReference self, const TextRange* textRange, LineRange* range);
uint32_t TextFormatter_Lines(RAMReference self);
RAMReference FindTallestStyle(RAMReference self);
uint32_t GetLineStop(RAMReference self, uint32_t line);
uint32_t GetLineStart(RAMReference self, uint32_t line);
void DoLineRangeToTextRange(RAMReference self, const LineRange* range, TextRange* textRange);
void EnsureValidFormat(RAMReference self);

// The slot for the next new record of a reformat: the write position when
// a record fits before the end marker E (buffered records are flushed there
// first), which it advances, else a slot in the line buffer, which starts
// as a pooled buffer of three records and, when full, becomes a buffer 60
// bytes larger than the records it holds. The extra data is released while
// memory is allocated and the three pointers are taken again from their
// offsets; the caller holds it open for writing around the call.
Address GetNextFreeLine(RAMReference formatter, Address* base, Address* end, Address* write, LineBuffer* buffer);

// The format buffer pool: at most four 48-byte locked buffers.
Address NewFormatBuffer();
void DestroyFormatBuffer(Address buffer);
// Forgets the pool (its buffers were the heap's; a new heap has none).
void ResetFormatBuffers();
uint32_t FormatBuffersInPool();

std::span<const SystemMethod> TextFormatterOperations();
std::span<const SystemMethod> TextFormatterClassOperations();
void InstallTextFormatterRoutines();
void EnterTextFormatterIntrinsics(IntrinsicTable table);
