/*
 * Converts 16- and 32-bit values to and from bytes in either byte order, over a stdio file or a
 * memory buffer, and keeps the records an object writer gathers. The file stream builds its wider
 * reads from getByte, while the memory stream sends each read through one bounds check in take.
 * Both share the passedEnd flag, which nothing here clears, so a reader may test it once after a
 * run of reads. The object file base owns its stream, its name and its dictionaries, and a writer
 * has to call makeDictionaries before it keeps a relocation.
 */
#include "Tools/CommonTools/ObjectFiles/NativeObjectFile.h"

#include "Tools/CommonTools/Shared/ToolFrame.h"
#include "Underpinnings/DataStructures/StringUtilities.h"

// ---- the file stream ----

ObjectFileStream::ObjectFileStream(std::FILE* openFile, bool little) : file(openFile), littleEndian(little) {
  if (!file) fatalError("Assertion failed: fd");
}

ObjectFileStream::ObjectFileStream(bool little) : littleEndian(little) {}

// The bytes 12 34 56 78 (hex) give 0x78563412 when little is set and 0x12345678 otherwise. Each
// byte is widened to uint32_t before the shift, since a plain uint8_t promotes to int and a top
// byte of 0x80 or more would be shifted into the sign bit.
uint32_t ObjectFileStream::assembleWord(const uint8_t bytes[4], bool little) const {
  if (little)
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
  return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | uint32_t(bytes[3]);
}

uint16_t ObjectFileStream::assembleHalf(const uint8_t bytes[2], bool little) const {
  return little ? uint16_t(bytes[0] | bytes[1] << 8) : uint16_t(bytes[0] << 8 | bytes[1]);
}

uint8_t ObjectFileStream::getByte() {
  // The result stays an int until it is compared: narrowed first, a real 0xFF byte could not be
  // told from EOF. A read error and a stream with no file take the same path as the end of the
  // file.
  int c = file ? std::fgetc(file) : EOF;
  if (c == EOF) {
    passedEnd = true;
    return 0;
  }
  return static_cast<uint8_t>(c);
}

uint32_t ObjectFileStream::getWord() {
  uint8_t bytes[4];
  // A file that ends inside the word gives zeros for the missing bytes alone: 12 34 and then the
  // end reads as 0x12340000 in big-endian order. The memory stream gives 0 for the whole word
  // instead.
  for (uint8_t& b : bytes) b = getByte();
  return assembleWord(bytes, littleEndian);
}

uint16_t ObjectFileStream::getHalf() {
  uint8_t bytes[2];
  for (uint8_t& b : bytes) b = getByte();
  return assembleHalf(bytes, littleEndian);
}

uint32_t ObjectFileStream::getBigEndianWord() {
  uint8_t bytes[4];
  for (uint8_t& b : bytes) b = getByte();
  return assembleWord(bytes, false);
}

uint16_t ObjectFileStream::getBigEndianHalf() {
  uint8_t bytes[2];
  for (uint8_t& b : bytes) b = getByte();
  return assembleHalf(bytes, false);
}

void ObjectFileStream::putByte(uint8_t value) {
  if (file) std::fputc(value, file);
}

void ObjectFileStream::putWord(uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    // The shifts run 0, 8, 16, 24 for little-endian and 24, 16, 8, 0 for big-endian; the cast to
    // uint8_t drops the higher bits.
    int shift = littleEndian ? 8 * i : 24 - 8 * i;
    ObjectFileStream::putByte(static_cast<uint8_t>(value >> shift));
  }
}

void ObjectFileStream::putHalf(uint16_t value) {
  if (littleEndian) {
    ObjectFileStream::putByte(static_cast<uint8_t>(value));
    ObjectFileStream::putByte(static_cast<uint8_t>(value >> 8));
  } else {
    ObjectFileStream::putByte(static_cast<uint8_t>(value >> 8));
    ObjectFileStream::putByte(static_cast<uint8_t>(value));
  }
}

void ObjectFileStream::skip(uint32_t count) {
  if (file) std::fseek(file, static_cast<long>(count), SEEK_CUR);
}

void ObjectFileStream::seek(uint32_t position) {
  if (file) std::fseek(file, static_cast<long>(position), SEEK_SET);
}

uint32_t ObjectFileStream::tell() {
  // A failed ftell and a missing file both come back as 0, which looks the same as the start of
  // the file.
  long position = file ? std::ftell(file) : 0;
  return position < 0 ? 0 : static_cast<uint32_t>(position);
}

void ObjectFileStream::putString(const char* text) {
  // The terminator is written too, so an empty string still takes one byte.
  for (const char* p = text; *p; ++p) putByte(static_cast<uint8_t>(*p));
  putByte(0);
}

void ObjectFileStream::putZeros(uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) putByte(0);
}

void ObjectFileStream::discard(uint32_t count) {
  // Reads the bytes rather than seeking over them, so running past the end sets passedEnd at once;
  // skip would show it only at a later read.
  for (uint32_t i = 0; i < count; ++i) getByte();
}

// Fills in a field whose value is known only after later data is written. With the stream at 200,
// a patch at 16 overwrites the field there and returns to 200, so writing goes on as if nothing
// had happened.
void ObjectFileStream::patchOffset(uint32_t position, uint32_t value) {
  uint32_t here = tell();
  seek(position);
  putOffset(value);
  seek(here);
}

void ObjectFileStream::patchHalf(uint32_t position, uint16_t value) {
  uint32_t here = tell();
  seek(position);
  putHalf(value);
  seek(here);
}

void ObjectFileStream::patchWord(uint32_t position, uint32_t value) {
  uint32_t here = tell();
  seek(position);
  putWord(value);
  seek(here);
}

void LittleEndianObjectFileStream::putBigEndianHalf(uint16_t value) {
  ObjectFileStream::putByte(static_cast<uint8_t>(value >> 8));
  ObjectFileStream::putByte(static_cast<uint8_t>(value));
}

// ---- the memory stream ----

ObjectMemoryStream::ObjectMemoryStream(uint8_t* bytes, uint32_t length, bool little)
    : ObjectFileStream(little), buffer(bytes), bufferLength(bytes ? length : 0) {}

const uint8_t* ObjectMemoryStream::take(uint32_t count) {
  uint32_t from = position;
  // The position moves even when the read is refused. With 10 bytes and the position at 8, a read
  // of 4 returns null and leaves the position at 12, so later reads are refused as well until a
  // seek.
  position += count;
  if (!holds(from, count)) {
    passedEnd = true;
    return nullptr;
  }
  return buffer + from;
}

uint32_t ObjectMemoryStream::getWord() {
  const uint8_t* bytes = take(4);
  return bytes ? assembleWord(bytes, littleEndian) : 0;
}

uint16_t ObjectMemoryStream::getHalf() {
  const uint8_t* bytes = take(2);
  return bytes ? assembleHalf(bytes, littleEndian) : 0;
}

uint8_t ObjectMemoryStream::getByte() {
  const uint8_t* bytes = take(1);
  return bytes ? *bytes : 0;
}

uint32_t ObjectMemoryStream::getBigEndianWord() {
  const uint8_t* bytes = take(4);
  return bytes ? assembleWord(bytes, false) : 0;
}

uint16_t ObjectMemoryStream::getBigEndianHalf() {
  const uint8_t* bytes = take(2);
  return bytes ? assembleHalf(bytes, false) : 0;
}

void ObjectMemoryStream::putByte(uint8_t value) {
  uint32_t at = position++;
  if (holds(at, 1))
    buffer[at] = value;
  else
    passedEnd = true;
}

// A pointer outside the buffer leaves the stream at its end, overrun.
void ObjectMemoryStream::seekToPointer(const uint8_t* pointer) {
  // Compared as integers because ordering pointers from unrelated arrays is not defined. The test
  // against start comes before the subtraction, which would otherwise wrap. A pointer just past
  // the last byte is accepted: in a 16-byte buffer it gives position 16, and only the next read
  // overruns.
  auto at = reinterpret_cast<uintptr_t>(pointer), start = reinterpret_cast<uintptr_t>(buffer);
  if (!buffer || at < start || at - start > bufferLength) {
    position = bufferLength;
    passedEnd = true;
    return;
  }
  position = static_cast<uint32_t>(at - start);
}

const uint8_t* ObjectMemoryStream::currentPointer() {
  // A count of 0 lets the position equal the length, so the result may point one past the last
  // byte and must not be read without a further check.
  return holds(position, 0) ? buffer + position : nullptr;
}

// ---- records and the object file ----

NativeObjectRecord::NativeObjectRecord(const char* recordName) : name(copyString(recordName)) {}

NativeObjectRecord::~NativeObjectRecord() { delete[] name; }

NativeObjectRelocation::~NativeObjectRelocation() {
  for (NativeObjectRelocation* r = next; r;) {
    NativeObjectRelocation* following = r->next;
    // Cutting the link first means each deleted record finds no chain of its own, so a long chain
    // is freed by this loop and not by recursion as deep as the chain.
    r->next = nullptr;
    delete r;
    r = following;
  }
}

NativeObjectFile::NativeObjectFile(std::FILE* file, const char* fileName)
    : object(new ObjectFileStream(file)), name(copyString(fileName)) {}

NativeObjectFile::NativeObjectFile(uint8_t* contents, uint32_t length, const char* fileName)
    : object(new ObjectMemoryStream(contents, length)), name(copyString(fileName)) {}

namespace {
void deleteRecords(NameDictionary<NativeObjectRecord*>* dictionary) {
  if (!dictionary) return;
  // The keys are the records' own names: collect first, then free.
  for (NameDictionaryNode* node = dictionary->firstNode(); node;) {
    // The successor is fetched while the node and its record are still whole, and the key is
    // cleared because its storage goes away with the record.
    NameDictionaryNode* next = node->next();
    NativeObjectRecord* record = NameDictionary<NativeObjectRecord*>::valueOf(node);
    node->key = nullptr;
    delete record;
    node = next;
  }
  delete dictionary;
}
}  // namespace

NativeObjectFile::~NativeObjectFile() {
  // This closes no file and frees no input buffer: the stream's destructor releases neither, so
  // both stay with the caller.
  delete object;
  delete[] name;
  deleteRecords(symbols);
  deleteRecords(relocations);
}

void NativeObjectFile::makeDictionaries() {
  // A second call keeps the dictionaries already made, along with their records.
  if (!symbols) symbols = new NameDictionary<NativeObjectRecord*>;
  if (!relocations) relocations = new NameDictionary<NativeObjectRecord*>;
}

void NativeObjectFile::keepRelocation(const char* target, uint32_t offset, uint8_t kind, uint32_t section) {
  auto* relocation = new NativeObjectRelocation(target, offset, kind, section);
  auto* first = static_cast<NativeObjectRelocation*>(relocations->lookup(target));
  if (!first) {
    // The key is the record's own copy of the name, so the caller's target string need not outlive
    // the call.
    relocations->add(relocation->name, relocation);
    return;
  }
  // Only the first record's last pointer is kept up to date, which makes appending a constant-time
  // step. Adding A, B and C against one name links A to B to C, with A.last moving from A to B to
  // C.
  first->last->next = relocation;
  first->last = relocation;
}

void NativeObjectFile::beginPreassignedLocators() {
  reportError("object file format does not support preassigned locator addresses");
}
