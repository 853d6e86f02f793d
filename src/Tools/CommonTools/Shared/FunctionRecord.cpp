/*
 * Holds a function's name and parts and converts them from and to record bytes. Name offsets count
 * from the record's first byte, so reading and writing both note that place before they handle the
 * count. The part array and the name in each part belong to the record and go with it.
 */
#include "Tools/CommonTools/Shared/FunctionRecord.h"

#include <cstring>

#include "Tools/CommonTools/Shared/ByteWeb.h"
#include "Tools/CommonTools/Shared/RecordCursor.h"
#include "Tools/CommonTools/Shared/ReferenceList.h"

namespace {
char* copyOf(const char* text) {
  if (!text) return nullptr;
  char* copy = new char[std::strlen(text) + 1];
  std::strcpy(copy, text);
  return copy;
}
// Bytes of a part's three words: kind, value and name offset.
constexpr uint32_t kPartWords = 12;
}  // namespace

FunctionRecord::FunctionRecord(const char* name, uint32_t partKind, const char* partName)
    : partCount(1), parts(new Part[1]) {
  setName(name);
  parts[0].kind = partKind;
  parts[0].name = copyOf(partName);
  parts[0].present = true;
}

FunctionRecord::FunctionRecord(uint32_t index, RecordCursor& record) : Item(index) {
  const uint8_t* recordStart = record.position();
  partCount = readCount(record, kPartWords);
  parts = new Part[partCount];
  for (uint32_t i = 0; i < partCount; ++i) {
    Part& part = parts[i];
    part.kind = record.readWord();
    part.value = record.readWord();
    uint32_t nameOffset = record.readWord();
    // Kind 3 gets a name, kind 33 (bit 5 set) is present without one, and kind 17 keeps its words
    // but stays absent, so emit skips it.
    if (part.kind < 16) {
      RecordCursor name = record.atOffset(recordStart, nameOffset);
      part.name = name.readText();
      part.present = true;
    } else if (part.kind & 32) {
      part.present = true;
    }
  }
}

FunctionRecord::~FunctionRecord() {
  for (uint32_t i = 0; i < partCount; ++i) delete[] parts[i].name;
  delete[] parts;
}

bool FunctionRecord::isSimple() const { return partCount == 1 && parts[0].present && parts[0].kind == 1; }

void FunctionRecord::emit(const EmitContext&, ByteWeb& web) {
  uint32_t recordStart = web.bytesWritten();
  web.emitWord(partCount);
  for (uint32_t i = 0; i < partCount; ++i) {
    const Part& part = parts[i];
    if (!part.present || part.kind >= 16) continue;
    web.emitWord(part.kind);
    web.emitWord(part.value);
    ByteWebPosition nameOffset;
    web.reserveWord(nameOffset);
    // With one part the name starts at 16: four bytes of count and twelve of part words.
    web.patchWord(nameOffset, web.bytesWritten() - recordStart);
    emitText(web, part.name);
  }
}
