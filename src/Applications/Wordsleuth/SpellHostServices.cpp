/*
 * Gives the spelling engine files, memory blocks and C-style strings on top of system objects. A
 * file number leads through iFileSystem to a DictionaryFile, whose fields hold the position, open
 * count and mode; reading and seeking need a non-zero open count. Reads copy from the data
 * object's extra bytes into simulated memory and move the position. Block and string calls work on
 * 32-bit addresses in that same memory, and one context buffer is kept for reuse in
 * iContextMemory.
 */
#include "Applications/Wordsleuth/SpellHostServices.h"

#include <algorithm>
#include <string>

#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/Text.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"

#define TAVEL_GENERATED_HEADER "DictionaryFile.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ContextMemory.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kDictionaryFileClass == DictionaryFile_);
static_assert(kContextMemoryClass == ContextMemory_);

TAVEL_SYSTEM_GLOBAL constinit RAMReference iFileSystem;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iContextMemory;

namespace {

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

int32_t Position(RAMReference file) { return int32_t(ReadWordField(file, _DictionaryFile_fPos_fixedOffset_)); }
void SetPosition(RAMReference file, int32_t p) { WriteWordField(file, _DictionaryFile_fPos_fixedOffset_, uint32_t(p)); }
int32_t OpenCount(RAMReference file) { return int32_t(ReadWordField(file, _DictionaryFile_fOpenCount_fixedOffset_)); }
void SetOpenCount(RAMReference file, int32_t n) {
  WriteWordField(file, _DictionaryFile_fOpenCount_fixedOffset_, uint32_t(n));
}
int32_t Mode(RAMReference file) { return int32_t(ReadWordField(file, _DictionaryFile_fMode_fixedOffset_)); }
void SetMode(RAMReference file, int32_t m) { WriteWordField(file, _DictionaryFile_fMode_fixedOffset_, uint32_t(m)); }

// Without a live data object the file serves as its own, so its bytes can lie in its own extra
// data, as those of the main dictionary do.
RAMReference DataOf(RAMReference file) {
  const RAMReference data = ReadReferenceField(file, _DictionaryFile_dataObject_fixedOffset_);
  return Exists(data) ? data : file;
}

// The file of a number, when it is open.
RAMReference OpenFile(int32_t number) {
  const RAMReference file = DictionaryFileNumbered(number);
  return Exists(file) && OpenCount(file) != 0 ? file : nilObject;
}

// Without iContextMemory this answers 0 and the setter does nothing, so context buffers are then
// made and destroyed like other blocks.
uint32_t CachedBuffer() {
  return Exists(iContextMemory) ? ReadWordField(iContextMemory, _ContextMemory_bufferPointer_fixedOffset_) : 0;
}
void SetCachedBuffer(uint32_t address) {
  if (Exists(iContextMemory)) WriteWordField(iContextMemory, _ContextMemory_bufferPointer_fixedOffset_, address);
}

std::string StringAt(uint32_t address) {
  std::string s;
  if (address == 0) return s;
  for (uint8_t c; (c = Board::Load8(Address(address + uint32_t(s.size())))) != 0;) s.push_back(char(c));
  return s;
}

const ImageIndexical kIndexicals[] = {
    {"iFileSystem", &iFileSystem},
    {"iContextMemory", &iContextMemory},
};

}  // namespace

RAMReference DictionaryFileNumbered(int32_t number) {
  // Numbers below 1 are refused before the cast, which would turn a negative one into a large
  // unsigned number.
  if (number < 1 || !Exists(iFileSystem) || uint32_t(number) > list_calls::Count(iFileSystem)) return nilObject;
  const RAMReference file = list_calls::At(iFileSystem, uint32_t(number));
  return Exists(file) ? file : nilObject;
}

uint32_t DictionaryFileSize(RAMReference file) { return Object_ExtraSize(DataOf(file)); }

void InstallSpellHostServicesRoutines() { RegisterImageIndexicals(kIndexicals); }

namespace spell_host {

// Answers the file's 1-based place in iFileSystem, or 0 when it cannot be opened. The text made
// for the lookup is destroyed as soon as the search has answered.
int32_t OpenDictFile(uint32_t name, int32_t mode, int32_t) {
  if (!Exists(iFileSystem)) return 0;
  const std::string key = StringAt(name);
  const RAMReference text = NewTextFromLiteral(key.c_str());
  const RAMReference file =
      RAMReference(uint32_t(ObjectMethod(iFileSystem.Value(), kFindByNameOperation, Arguments(text.Value()))));
  Object_Destroy(text);
  if (!Exists(file)) return 0;
  const int32_t flag = mode != 0 ? 1 : 0;
  // A file already open can be opened again only in the same mode, where all non-zero modes count
  // as one.
  if (OpenCount(file) != 0 && Mode(file) != flag) return 0;
  // Every opener shares the one position.
  SetOpenCount(file, OpenCount(file) + 1);
  SetMode(file, flag);
  // Opening again also rewinds the file for those who already have it open.
  SetPosition(file, 0);
  return int32_t(list_calls::Search(iFileSystem, file));
}

int32_t CreateFile(uint32_t) { return 0; }

int32_t CloseFile(int32_t number) {
  const RAMReference file = DictionaryFileNumbered(number);
  // A closed file stays closed rather than counting below zero.
  if (Exists(file) && OpenCount(file) > 0) SetOpenCount(file, OpenCount(file) - 1);
  return 0;
}

// Answers the number of bytes copied, which may be fewer than asked for: at position 900 of 1000,
// a request for 384 copies 100 and leaves the position at 1000, and the next read answers 0.
int32_t ReadFile(int32_t number, uint32_t buffer, int32_t count) {
  const RAMReference file = OpenFile(number);
  if (file.IsNil() || count <= 0) return 0;
  const RAMReference data = DataOf(file);
  const int64_t size = Object_ExtraSize(data);
  // The stored position is brought within the present size, so the remaining count cannot be
  // negative.
  const int64_t p = std::clamp<int64_t>(Position(file), 0, size);
  const int64_t n = std::min<int64_t>(count, size - p);
  SetPosition(file, int32_t(p + n));
  const Address from = Object_PeekExtra(data) + uint32_t(p);
  for (int64_t i = 0; i < n; ++i)
    Board::Store8(Address(buffer + uint32_t(i)), Board::Load8(from + uint32_t(i)));
  IntrinsicIfEntered(kDriveBusyCursorIntrinsic);
  return int32_t(n);
}

// Reads up to `maximum` bytes at once and then seeks back to just after the first line end. From
// position 100, "cat" and a return put a zero at buffer + 4 and leave the position at 104. When it
// answers 0 after reading, the position stays where ReadFile left it.
int32_t ReadALine(int32_t number, uint32_t buffer, int32_t maximum) {
  if (OpenFile(number).IsNil()) return 0;
  int32_t p = GetFilePos(number);
  const int32_t read = ReadFile(number, buffer, maximum);
  for (int32_t i = 0; i < read; ++i) {
    const uint8_t c = Board::Load8(Address(buffer + uint32_t(i)));
    ++p;
    if (c != 13 && c != 10) continue;
    // The line keeps its end; a line that fills the buffer has no room for
    // the terminator.
    if (i + 1 >= read) return 0;
    Board::Store8(Address(buffer + uint32_t(i + 1)), 0);
    SeekFile(number, p, 0);
    return 1;
  }
  return 0;
}

int32_t WriteFile(int32_t, uint32_t, int32_t) { return 0; }

// Origin 1 counts from the current position, 2 backwards from the end, and others from the start:
// with 1000 bytes, offset 10 and origin 2 give 990. The sum is made in 64 bits so it cannot
// overflow before it is clamped to the file. A file that is not open answers 0, as does a seek to
// the start.
int32_t SeekFile(int32_t number, int32_t offset, int32_t origin) {
  const RAMReference file = OpenFile(number);
  if (file.IsNil()) return 0;
  const int64_t size = Object_ExtraSize(DataOf(file));
  int64_t position = origin == 1 ? int64_t(Position(file)) + offset : origin == 2 ? size - offset : int64_t(offset);
  position = std::clamp<int64_t>(position, 0, size);
  SetPosition(file, int32_t(position));
  return int32_t(position);
}

int32_t GetFilePos(int32_t number) { return SeekFile(number, 0, 1); }

void InitializeMemoryBlocks() {}

void DestroyMemoryBlocks() {
  const uint32_t cached = CachedBuffer();
  if (cached == 0) return;
  // The field is cleared before the buffer goes, so it never refers to a destroyed one.
  SetCachedBuffer(0);
  DestroyLockedBuffer(Address(cached));
}

// The size alone picks the cached buffer, so any two requests for 336 bytes share it, and reuse
// does not clear what it held.
uint32_t NewMemoryBlock(uint32_t size) {
  if (size != kContextBufferSize) return NewLockedBufferWithoutReferences(size).Value();
  uint32_t cached = CachedBuffer();
  if (cached == 0) {
    cached = NewLockedBufferWithoutReferences(kContextBufferSize).Value();
    SetCachedBuffer(cached);
  }
  return cached;
}

void DisposeMemory(uint32_t address) {
  // The cached buffer outlives its disposal and is destroyed only by DestroyMemoryBlocks.
  if (address != 0 && address != CachedBuffer()) DestroyLockedBuffer(Address(address));
}

// A block's handle is its address, so locking has nothing to convert.
uint32_t LockMemory(uint32_t address) { return address; }
void UnlockMemory(uint32_t) {}

uint8_t LoadByte(uint32_t address) { return Board::Load8(Address(address)); }
void StoreByte(uint32_t address, uint8_t value) { Board::Store8(Address(address), value); }
uint32_t LoadWord(uint32_t address) {
  // Byte by byte: the engine's words need not be aligned.
  uint32_t value = 0;
  for (uint32_t i = 0; i < 4; ++i) value = value << 8 | LoadByte(address + i);
  return value;
}
// The highest byte goes first, the order in which LoadWord puts them together.
void StoreWord(uint32_t address, uint32_t value) {
  for (uint32_t i = 0; i < 4; ++i) StoreByte(address + i, uint8_t(value >> (24 - 8 * i)));
}

// The end is tested before the match, so a search for the zero byte answers 0, where C's strchr
// would find the terminator.
uint32_t Strchr(uint32_t string, int32_t character) {
  for (uint32_t at = string;; ++at) {
    const uint8_t c = LoadByte(at);
    if (c == 0) return 0;
    if (c == uint8_t(character)) return at;
  }
}

uint32_t StrLen(uint32_t string) {
  uint32_t n = 0;
  while (LoadByte(string + n) != 0) ++n;
  return n;
}

uint32_t Strcpy(uint32_t destination, uint32_t source) {
  for (uint32_t i = 0;; ++i) {
    const uint8_t c = LoadByte(source + i);
    StoreByte(destination + i, c);
    if (c == 0) return destination;
  }
}

// Bytes compare as signed, unlike in C's strncmp: 0xE9 counts as -23 and sorts before "a".
int32_t Strncmp(uint32_t a, uint32_t b, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) {
    const int8_t x = int8_t(LoadByte(a + i)), y = int8_t(LoadByte(b + i));
    if (x != y) return int32_t(x) - int32_t(y);
    if (x == 0) return 0;
  }
  return 0;
}

// The largest count serves as no limit; the comparison ends at a difference or a shared
// terminator.
int32_t Strcmp(uint32_t a, uint32_t b) { return Strncmp(a, b, 0xFFFFFFFFu); }

uint32_t Strcat(uint32_t destination, uint32_t source) {
  // The copy begins on the destination's terminator, so the caller must have room for both strings
  // and one zero byte.
  Strcpy(destination + StrLen(destination), source);
  return destination;
}

// Fills all `n` bytes: "cat" with 5 gives two zeros after it, but with 3 no terminator. The source
// is not read beyond its own end.
uint32_t Strncpy(uint32_t destination, uint32_t source, uint32_t n) {
  bool ended = false;
  for (uint32_t i = 0; i < n; ++i) {
    const uint8_t c = ended ? 0 : LoadByte(source + i);
    ended = ended || c == 0;
    StoreByte(destination + i, c);
  }
  return destination;
}

}  // namespace spell_host
