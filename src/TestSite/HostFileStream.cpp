/*
 * Gives simulated objects access to host files by keeping the host's FILE pointers in a table and
 * a slot number in the object. A transfer runs from the object's handle field through FileOf to
 * the table entry and then to the C library. Opening fills a free slot and closing empties it, so
 * the table and the handle fields have to change together. The routines at the end unpack argument
 * words and pass them to the same functions that native callers use.
 */
#include "TestSite/HostFileStream.h"

#include <cstdio>
#include <string>

#include "Platform/Board/SystemGlobals.h"
#include "TestSite/TestSiteCodeWords.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

namespace {

constexpr uint32_t kHandle = _HostFileStream_filePointer_fixedOffset_;

// The host's open files; a stream's handle is its slot's index plus 1.
TAVEL_SYSTEM_GLOBAL constinit std::FILE* openHostFiles[kHostFileStreamOpenFiles] = {};

// Both bounds guard the table index: 0 means no file, and a value above 32 would reach past the
// table. Handle 32 reads slot 31.
std::FILE* FileOf(RAMReference self) {
  const uint32_t handle = HostFileStream_Handle(self);
  if (handle == 0 || handle > kHostFileStreamOpenFiles) return nullptr;
  return openHostFiles[handle - 1];
}

// The name as the host reads it: each character's low byte (characters
// beyond Latin-1 as '?'); nothing when it does not fit the buffer.
bool HostName(RAMReference name, std::string& out) {
  const std::u16string characters = TextCharacters(name);
  // Room is kept for the terminating zero, so 255 characters fit and 256 do not.
  if (characters.size() >= kHostFileStreamNameBytes) return false;
  out.clear();
  for (const char16_t c : characters) out.push_back(c < 0x100 ? char(c) : '?');
  // fopen stops at the first zero, so a name with a zero inside would open a different, shorter
  // name.
  return !out.empty() && out.find('\0') == std::string::npos;
}

void ReportNotFound(const std::string& name) {
  ReportComplaint(__FILE__, __LINE__, "File not found : %s ", name.c_str());
}

}  // namespace

uint32_t HostFileStream_Handle(RAMReference self) { return ReadWordField(self, kHandle); }

void HostFileStream_Open(RAMReference self, RAMReference name, bool forWriting) {
  // A stream opened again gives its earlier file back first.
  HostFileStream_Close(self);
  std::string hostName;
  if (!HostName(name, hostName)) {
    // The refused name is still shown in the complaint, cut to its first 255 characters.
    std::u16string characters = TextCharacters(name);
    std::string shown;
    for (size_t i = 0; i < characters.size() && i + 1 < kHostFileStreamNameBytes; ++i)
      shown.push_back(characters[i] < 0x100 ? char(characters[i]) : '?');
    ReportNotFound(shown);
    return;
  }
  // Takes the lowest free slot. With all 32 in use the search ends at 32, fopen is not called, and
  // the failure is reported like a missing file.
  uint32_t slot = 0;
  while (slot < kHostFileStreamOpenFiles && openHostFiles[slot] != nullptr) ++slot;
  // Opening for writing creates the file or empties an existing one.
  std::FILE* file = slot < kHostFileStreamOpenFiles ? std::fopen(hostName.c_str(), forWriting ? "wb" : "rb") : nullptr;
  if (file == nullptr) {
    ReportNotFound(hostName);
    return;
  }
  openHostFiles[slot] = file;
  WriteWordField(self, kHandle, slot + 1);
}

uint32_t HostFileStream_Read(RAMReference self, uint8_t* buffer, uint32_t count) {
  std::FILE* file = FileOf(self);
  if (file == nullptr || buffer == nullptr || count == 0) return 0;
  // The result is below count at the end of the file or after a read error.
  return uint32_t(std::fread(buffer, 1, count, file));
}

uint32_t HostFileStream_Write(RAMReference self, const uint8_t* buffer, uint32_t count) {
  std::FILE* file = FileOf(self);
  if (file == nullptr || buffer == nullptr || count == 0) return 0;
  return uint32_t(std::fwrite(buffer, 1, count, file));
}

uint32_t HostFileStream_Close(RAMReference self) {
  std::FILE* file = FileOf(self);
  if (file == nullptr) return 0;
  // The slot is cleared while the handle still names it; with the handle zeroed first, the index
  // would wrap around below 0.
  openHostFiles[HostFileStream_Handle(self) - 1] = nullptr;
  WriteWordField(self, kHandle, 0);
  std::fclose(file);
  return 0;
}

namespace {

using namespace native_routine_table;
using test_site_code_words::kHostFileStreamFirst;

const Routine kRoutines[] = {
    {kHostFileStreamFirst + 0,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return HostFileStream_Read(Ref(s), HostPointer<uint8_t*>(a.words[0]), W(a.words[1]));
     }},
    {kHostFileStreamFirst + 1,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return HostFileStream_Write(Ref(s), HostPointer<const uint8_t*>(a.words[0]), W(a.words[1]));
     }},
    {kHostFileStreamFirst + 2,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The flag is the low byte of its word: 0x100 counts as false. The comma supplies 0 as the
       // result of a call that returns nothing.
       return HostFileStream_Open(Ref(s), Ref(a.words[0]), (a.words[1] & 0xFF) != 0), 0;
     }},
    {kHostFileStreamFirst + 3, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return HostFileStream_Close(Ref(s)); }},
};
const RoutineName kRoutineNames[] = {
    {"HostFileStream_Read", kHostFileStreamFirst + 0},
    {"HostFileStream_Write", kHostFileStreamFirst + 1},
    {"HostFileStream_Open", kHostFileStreamFirst + 2},
    {"HostFileStream_Close", kHostFileStreamFirst + 3},
};

}  // namespace

void InstallHostFileStreamRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
