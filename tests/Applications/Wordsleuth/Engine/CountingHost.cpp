/*
 * Gives the spelling engine a flat byte space where addresses are plain offsets, together with
 * files held in memory. The spell_host functions at the end pass the engine's calls to the one
 * shared host, and their loads, stores and string work go through At, which throws on an address
 * outside the range handed out. Blocks come from a pointer that only moves up, so releasing one
 * changes the counts but frees no room until Reset. Files are known by numbers from 1, with 0
 * meaning none.
 */
#include "Applications/Wordsleuth/Engine/CountingHost.h"

#include <algorithm>
#include <stdexcept>

#include "Applications/Wordsleuth/Engine/SpellEngine.h"
#include "Applications/Wordsleuth/Engine/SpellHost.h"

CountingHost CountingHost::host_;

void CountingHost::Reset() {
  // Must come before next_ is set back, since next_ tells how much was used. The nonzero filler
  // keeps a later test from finding old contents or handy zeros in a new block.
  std::fill(memory_.begin(), memory_.begin() + next_, uint8_t(0xA5));
  // Starting above 0 leaves address 0 free to mean "nothing", as Strchr answers it.
  next_ = 0x1000;
  blocks_.clear();
  files_.clear();
  live_ = peak_ = liveOthers_ = peakOthers_ = reads_ = bytesRead_ = 0;
}

void CountingHost::AddFile(std::string name, std::vector<uint8_t> bytes) {
  files_.push_back(File{std::move(name), std::move(bytes)});
}

// The caller releases the block. "Zot" takes 4 bytes with its terminator, which is written out
// because new blocks are not cleared.
uint32_t CountingHost::Place(std::string_view text) {
  const uint32_t address = Allocate(uint32_t(text.size() + 1));
  for (size_t i = 0; i < text.size(); ++i) At(address + uint32_t(i)) = uint8_t(text[i]);
  At(address + uint32_t(text.size())) = 0;
  return address;
}

std::string CountingHost::StringAt(uint32_t address) const {
  std::string s;
  while (memory_.at(address) != 0) s.push_back(char(memory_.at(address++)));
  return s;
}

int32_t CountingHost::OpenCount(std::string_view name) const {
  const int32_t number = FileNamed(name);
  return number == 0 ? 0 : files_[size_t(number - 1)].openCount;
}

// The pointer holds only until AddFile or Reset changes the list of files.
CountingHost::File* CountingHost::FileNumbered(int32_t number) {
  if (number < 1 || size_t(number) > files_.size()) return nullptr;
  return &files_[size_t(number - 1)];
}

int32_t CountingHost::FileNamed(std::string_view name) const {
  for (size_t i = 0; i < files_.size(); ++i)
    if (files_[i].name == name) return int32_t(i + 1);
  return 0;
}

uint8_t& CountingHost::At(uint32_t address) {
  // A stray address is the engine's fault: fail the test loudly.
  if (address < 0x1000 || address >= next_) throw std::out_of_range("engine touched memory it was not given");
  return memory_[address];
}

uint32_t CountingHost::Allocate(uint32_t size) {
  // The 8 spare bytes cover the rounding below, which adds at most 7.
  if (next_ + size + 8 > memory_.size()) throw std::bad_alloc();
  const uint32_t address = (next_ + 7) & ~7u;
  // After Reset a block of 5 bytes lies at 0x1000 and the next one at 0x1008. An empty block still
  // takes one byte, so that no two blocks share an address, the key in blocks_.
  next_ = address + std::max<uint32_t>(size, 1);
  blocks_[address] = size;
  live_ += size;
  peak_ = std::max(peak_, live_);
  // A context is told by its size alone, so any block of just that size is left out of the other
  // count.
  if (size != spell_engine::kContextBlockSize) {
    liveOthers_ += size;
    peakOthers_ = std::max(peakOthers_, liveOthers_);
  }
  return address;
}

// Throws for an address that is not the start of a held block, which includes a second release of
// the same block.
void CountingHost::Release(uint32_t address) {
  const auto found = blocks_.find(address);
  if (found == blocks_.end()) throw std::logic_error("engine released a block it did not hold");
  live_ -= found->second;
  if (found->second != spell_engine::kContextBlockSize) liveOthers_ -= found->second;
  blocks_.erase(found);
}

// The services, as the system gives them, over this host.
namespace spell_host {

namespace {
CountingHost& H() { return CountingHost::Get(); }
}  // namespace

int32_t OpenDictFile(uint32_t name, int32_t mode, int32_t) {
  const int32_t number = H().FileNamed(H().StringAt(name));
  CountingHost::File* file = H().FileNumbered(number);
  if (!file) return 0;
  const int32_t flag = mode != 0 ? 1 : 0;
  // A file may be open several times, but only in one mode, and all openings share one position,
  // which each new opening sets back to 0.
  if (file->openCount != 0 && file->mode != flag) return 0;
  ++file->openCount;
  file->mode = flag;
  file->position = 0;
  return number;
}

int32_t CreateFile(uint32_t) { return 0; }

int32_t CloseFile(int32_t number) {
  if (CountingHost::File* file = H().FileNumbered(number)) --file->openCount;
  return 0;
}

int32_t ReadFile(int32_t number, uint32_t buffer, int32_t count) {
  CountingHost::File* file = H().FileNumbered(number);
  if (!file || file->openCount == 0 || count <= 0) return 0;
  const int32_t size = int32_t(file->bytes.size());
  // A read past the end is cut short: at position 48 of 51 bytes, asking for 8 gives 3. At the
  // very end it gives 0 and still counts as a read.
  if (file->position + count > size) count = size - file->position;
  for (int32_t i = 0; i < count; ++i) H().At(buffer + uint32_t(i)) = file->bytes[size_t(file->position + i)];
  file->position += count;
  H().CountRead(uint32_t(count));
  return count;
}

int32_t ReadALine(int32_t, uint32_t, int32_t) { return 0; }
int32_t WriteFile(int32_t, uint32_t, int32_t) { return 0; }

int32_t SeekFile(int32_t number, int32_t offset, int32_t origin) {
  CountingHost::File* file = H().FileNumbered(number);
  if (!file || file->openCount == 0) return 0;
  const int64_t size = int64_t(file->bytes.size());
  // Origin 2 counts back from the end, so offset 10 in 100 bytes gives 90. The sum is made in 64
  // bits and then held between 0 and the size.
  int64_t position = origin == 1 ? file->position + int64_t(offset) : origin == 2 ? size - offset : offset;
  position = std::clamp<int64_t>(position, 0, size);
  file->position = int32_t(position);
  return file->position;
}

int32_t GetFilePos(int32_t number) { return SeekFile(number, 0, 1); }

void InitializeMemoryBlocks() {}
void DestroyMemoryBlocks() {}
uint32_t NewMemoryBlock(uint32_t size) { return H().Allocate(size); }
void DisposeMemory(uint32_t address) { H().Release(address); }
// Blocks never move here, so the address itself serves as the locked pointer.
uint32_t LockMemory(uint32_t address) { return address; }
void UnlockMemory(uint32_t) {}

uint32_t Strchr(uint32_t s, int32_t c) {
  for (;; ++s) {
    // The end is tested first, so a search for 0 answers 0 and not the terminator's address,
    // unlike the C function.
    if (H().At(s) == 0) return 0;
    if (H().At(s) == uint8_t(c)) return s;
  }
}
uint32_t StrLen(uint32_t s) {
  uint32_t n = 0;
  while (H().At(s + n) != 0) ++n;
  return n;
}
uint32_t Strcpy(uint32_t d, uint32_t s) {
  uint32_t i = 0;
  do H().At(d + i) = H().At(s + i);
  while (H().At(s + i++) != 0);
  return d;
}
int32_t Strncmp(uint32_t a, uint32_t b, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) {
    // Bytes compare as signed: 0xE9 counts as -23 and sorts before every ASCII letter.
    const int8_t x = int8_t(H().At(a + i)), y = int8_t(H().At(b + i));
    if (x != y) return x - y;
    if (x == 0) return 0;
  }
  return 0;
}
int32_t Strcmp(uint32_t a, uint32_t b) { return Strncmp(a, b, 0xFFFFFFFFu); }
uint32_t Strcat(uint32_t d, uint32_t s) {
  Strcpy(d + StrLen(d), s);
  return d;
}
uint32_t Strncpy(uint32_t d, uint32_t s, uint32_t n) {
  bool ended = false;
  for (uint32_t i = 0; i < n; ++i) {
    // Once the terminator is met the source is no longer read and zeros fill the rest. A source of
    // n bytes or more leaves no terminator.
    const uint8_t c = ended ? 0 : H().At(s + i);
    ended = ended || c == 0;
    H().At(d + i) = c;
  }
  return d;
}

uint8_t LoadByte(uint32_t address) { return H().At(address); }
void StoreByte(uint32_t address, uint8_t value) { H().At(address) = value; }
uint32_t LoadWord(uint32_t a) {
  // Words are stored with the high byte first, whatever the order of the machine running the
  // tests.
  return uint32_t(H().At(a)) << 24 | uint32_t(H().At(a + 1)) << 16 | uint32_t(H().At(a + 2)) << 8 | H().At(a + 3);
}
void StoreWord(uint32_t a, uint32_t v) {
  for (uint32_t i = 0; i < 4; ++i) H().At(a + i) = uint8_t(v >> (24 - 8 * i));
}

}  // namespace spell_host
