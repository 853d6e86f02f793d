#include "Environments/Windows/Host.h"

#include "Environments/Windows/WindowsHost.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iHost;

void CreateHostObject() {
  if (!iHost.IsNil() && Object_HasObject(iHost.Value())) return;
  iHost = Object_NewTransient(kWindowsHostClass, 0);
}

void Host_RomanToUnicode(const uint8_t* source, char16_t* destination, uint32_t count, bool) {
  const char16_t* table = WindowsHost_RomanToUnicodeTable();
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t byte = source[i];
    destination[i] = byte == '\r' ? u'\n' : byte < 0x80 ? char16_t(byte) : table[byte - 0x80];
  }
}

uint32_t Host_UnicodeToRoman(const char16_t*, uint8_t*, uint32_t count, bool) { return count; }

namespace {

using namespace native_routine_table;

const Routine kRoutines[] = {
    {HostRoutineCode(kHostRomanToUnicodeRoutine),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       Host_RomanToUnicode(HostPointer<const uint8_t*>(a.words[0]), HostPointer<char16_t*>(a.words[1]), W(a.words[2]),
                           (W(a.words[3]) & 0xFF) != 0);
       return 0;
     }},
    {HostRoutineCode(kHostUnicodeToRomanRoutine),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       return Host_UnicodeToRoman(HostPointer<const char16_t*>(a.words[0]), HostPointer<uint8_t*>(a.words[1]),
                                  W(a.words[2]), (W(a.words[3]) & 0xFF) != 0);
     }},
};

}  // namespace

void EnterHostRoutines() { RegisterSystemRoutines(kRoutines); }
