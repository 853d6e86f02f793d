/*
 * Converts 8-bit text to Unicode for operating-system code, and binds the class's operation names
 * to routine codes. EnterHostRoutines registers two tables: one pairs a code with a wrapper that
 * unpacks argument words and calls the plain function, the other pairs a name with a code. Names
 * with nothing to do here share the do-nothing code. CreateHostObject is separate from the tables
 * and fills the global iHost, through which other code sends its requests.
 */
#include "Environments/Windows/Host.h"

#include "Environments/Windows/WindowsHost.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"

// constinit demands a constant initial value, so no start-up initializer can run late and
// overwrite a reference already stored here.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iHost;

void CreateHostObject() {
  // A reference that is not nil is not enough: it can outlast its object, and then a new object is
  // made and iHost replaced. A second call while the object still exists changes nothing.
  if (!iHost.IsNil() && Object_HasObject(iHost.Value())) return;
  iHost = Object_NewTransient(kWindowsHostClass, 0);
}

// Writes exactly count characters and adds no terminator. The buffers must not overlap: each byte
// read becomes two bytes written, so the output would overrun source bytes still to be read.
void Host_RomanToUnicode(const uint8_t* source, char16_t* destination, uint32_t count, bool) {
  const char16_t* table = WindowsHost_RomanToUnicodeTable();
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t byte = source[i];
    // The table starts at byte 0x80, so 0x8A reads entry 10. Smaller bytes other than CR keep
    // their value.
    destination[i] = byte == '\r' ? u'\n' : byte < 0x80 ? char16_t(byte) : table[byte - 0x80];
  }
}

uint32_t Host_UnicodeToRoman(const char16_t*, uint8_t*, uint32_t count, bool) { return count; }

namespace {

using namespace native_routine_table;
using SystemRoutineCode::kObject_DoNothing;

// The entries hold the argument order: word 0 is the source, word 1 the destination, word 2 the
// count and word 3 the flag.
const Routine kRoutines[] = {
    {HostRoutineCode(kHostRomanToUnicodeRoutine),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       // Just the low byte of a flag word counts: 1 gives true, 0x100 gives false.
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

// The system image binds each native method by its "Class_Operation" name.
const RoutineName kRoutineNames[] = {
    {"Host_IsRomanFont", kObject_DoNothing},
    {"Host_MessageBox", kObject_DoNothing},
    {"Host_ShiftJISToUnicode", kObject_DoNothing},
    {"Host_RomanToUnicode", HostRoutineCode(kHostRomanToUnicodeRoutine)},
    {"Host_UnicodeToRoman", HostRoutineCode(kHostUnicodeToRomanRoutine)},
    {"Host_TextToString", kObject_DoNothing},
    {"Host_TextFromString", kObject_DoNothing},
    {"Host_RomanToUnicodeTable", kObject_DoNothing},
    {"Host_IsJapanesePresent", kObject_DoNothing},
    {"Host_GlyphTable", kObject_DoNothing},
    {"Host_CapsLockKeyDown", kObject_DoNothing},
    {"Host_ShiftKeyDown", kObject_DoNothing},
    {"Host_OptionKeyDown", kObject_DoNothing},
    {"Host_DrawPicture", kObject_DoNothing},
    {"Host_PictureSize", kObject_DoNothing},
    {"Host_CopyPicture", kObject_DoNothing},
    {"Host_DisposePicture", kObject_DoNothing},
    {"Host_IsKnownSoundFormat", kObject_DoNothing},
    {"Host_ParseSoundHeader", kObject_DoNothing},
    {"Host_ShouldPasteFont", kObject_DoNothing},
    {"Host_InitFont", kObject_DoNothing},
    {"Host_DrawChar", kObject_DoNothing},
    {"Host_BlackBitsBounds", kObject_DoNothing},
    {"Host_CopyCharBitMap", kObject_DoNothing},
    {"Host_DebugStr", kObject_DoNothing},
    {"Host_PictureDepth", kObject_DoNothing},
    {"Host_SaveDrawingContext", kObject_DoNothing},
    {"Host_NewDrawingContext", kObject_DoNothing},
    {"Host_CopyBitsToDrawingContext", kObject_DoNothing},
    {"Host_RestoreDrawingContext", kObject_DoNothing},
    {"Host_DisposeDrawingContext", kObject_DoNothing},
    {"Host_CopyTextToClipboard", kObject_DoNothing},
    {"Host_CopyImageToClipboard", kObject_DoNothing},
    {"Host_DisposeFont", kObject_DoNothing},
};

}  // namespace

// An operation that gets a body of its own needs its code in both tables, once with the function
// and once with the name.
void EnterHostRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
