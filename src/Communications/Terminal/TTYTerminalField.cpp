/*
 * Bridges a terminal and a text field in both directions. Received bytes gather in a stack buffer,
 * and Flush moves them into the text and trims the oldest lines; typed characters go straight to
 * the terminal and leave the text alone, so an echo has to come back as received bytes. The
 * terminal is looked up through the field at each use. The table at the end adapts these functions
 * to the dispatcher's argument words.
 */
#include "Communications/Terminal/TTYTerminalField.h"

#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/HasTextSections.h"
#include "Communications/Terminal/TTYTerminal.h"
#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Input/TouchInput.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/Idle.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/TextEditing/TextFieldEditing.h"
#include "ViewSystem/ViewFramework/HasScrolling.h"
#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "TTYTerminalField.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

// The code words of the field's routines: 27700 to 27709 of the system's
// index space.
constexpr CodeWord kTTYTerminalFieldFirst = SystemCode(27700);

constexpr char16_t kCarriageReturn = 13, kLineFeedByte = 10, kBackspace = 8;

// Dispatched afresh on each call, so a changed terminal takes effect at once. The result can be
// nil, and callers test it before use.
RAMReference TerminalOf(RAMReference field) {
  return RAMReference(uint32_t(ObjectMethod(field.Value(), operation_Terminal)));
}

bool UseCRLF(RAMReference field) { return ReadBitField(field, TAVEL_BIT_FIELD(_TTYTerminalField_useCRLF_fixedOffset_)) != 0; }

// Appends the waiting characters, then drops first lines beyond maxLines.
// An empty text stops the dropping: its one line can never go.
void Flush(RAMReference field, const char16_t* buffer, uint32_t& n) {
  // The count is passed by reference and zeroed here, so the caller goes on filling the buffer
  // from its start.
  if (n > 0) AppendCharacters(field, buffer, n);
  n = 0;
  const uint32_t most = TTYTerminalField_MaxLines(field);
  while (Lines(field) > most && HasText_TextLength(field) > 0) DeleteLine(field, 1);
}

void ClearText(RAMReference field) {
  if (HasText_TextLength(field) > 0) ReplaceTextWithCharacters(field, nullptr, 0);
}

}  // namespace

uint32_t TTYTerminalField_MaxLines(RAMReference field) {
  return ReadWordField(field, _TTYTerminalField_maxLines_fixedOffset_);
}
void TTYTerminalField_SetMaxLines(RAMReference field, uint32_t lines) {
  WriteWordField(field, _TTYTerminalField_maxLines_fixedOffset_, lines);
}
void TTYTerminalField_SetUseCRLF(RAMReference field, bool on) {
  WriteBitField(field, TAVEL_BIT_FIELD(_TTYTerminalField_useCRLF_fixedOffset_), on ? 1 : 0);
}

void TTYTerminalField_HandleTerminalBytes(RAMReference field, const uint8_t* bytes, uint32_t count) {
  // Cannot overrun: a pass stores at most one character, and a full buffer is flushed at the end
  // of that same pass.
  char16_t buffer[kTerminalBatchSize];
  uint32_t n = 0;
  for (uint32_t i = 0; i < count; ++i) {
    // The top bit goes before any comparison, so 0x8D is handled as a carriage return.
    const char16_t c = bytes[i] & 0x7F;
    if (c == kCarriageReturn) {
      // The text's line end is a line feed. Since received line feeds are dropped, CR LF gives one
      // new line, not two.
      buffer[n++] = kLineFeedByte;
      Flush(field, buffer, n);
    } else if (c == kBackspace) {
      // Taking back an unflushed character costs no text edit. Right after a carriage return the
      // buffer is empty, so the deletion falls on the field's own text.
      if (n > 0)
        --n;
      else
        TextField_DeleteKey(field);
    } else if (c != kLineFeedByte) {
      buffer[n++] = c;
    }
    if (n == kTerminalBatchSize) Flush(field, buffer, n);
  }
  // Also runs with nothing waiting, in which case it still applies the line limit.
  Flush(field, buffer, n);
  // A window that scrolls keeps the newest line in sight.
  const RAMReference window(uint32_t(ObjectMethod(field.Value(), operation_EnclosingWindow)));
  if (!window.IsNil() && Object_Implements(window, kHasScrollingClass))
    ObjectMethod(window.Value(), operation_ScrollToBottom);
  ObjectMethod(field.Value(), system_services::kDirtyContentOperation);
  PermitRedraw();
}

uint32_t TTYTerminalField_TypeKeys(RAMReference field, const char16_t* characters, uint32_t count) {
  const RAMReference terminal = TerminalOf(field);
  // Without a terminal the keys are reported as handled and go nowhere.
  if (terminal.IsNil()) return count;
  for (uint32_t i = 0; i < count; ++i) {
    const char16_t c = characters[i];
    // Skipped characters still count in the result, which is the full count whatever was sent.
    if (c >= 0x80) continue;
    if (c == kCarriageReturn && (UseCRLF(field) || OptionKey())) {
      const uint8_t crlf[2] = {13, 10};
      TTYTerminal_SendTerminalBytes(terminal, crlf, 2);
    } else {
      const uint8_t byte = uint8_t(c);
      TTYTerminal_SendTerminalBytes(terminal, &byte, 1);
    }
  }
  return count;
}

void TTYTerminalField_AboutToShow(RAMReference field) {
  ClearText(field);
  InheritedObjectMethod(kTTYTerminalFieldClass, field.Value(), operation_AboutToShow, Arguments());
}

void TTYTerminalField_AboutToHide(RAMReference field) {
  ClearText(field);
  const RAMReference terminal = TerminalOf(field);
  if (!terminal.IsNil()) TTYTerminal_CloseTerminal(terminal);
  InheritedObjectMethod(kTTYTerminalFieldClass, field.Value(), operation_AboutToHide, Arguments());
}

namespace {

using namespace native_routine_table;
using hardware_server_code_words::InstallNamedRoutines;
using hardware_server_code_words::NamedRoutine;

const NamedRoutine kRoutines[] = {
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The first argument word carries the buffer's address and the second its length.
       TTYTerminalField_HandleTerminalBytes(Ref(s), reinterpret_cast<const uint8_t*>(a.words[0]), W(a.words[1]));
       return 0;
     },
     "TTYTerminalField_HandleTerminalBytes"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return TTYTerminalField_TypeKeys(Ref(s), reinterpret_cast<const char16_t*>(a.words[0]), W(a.words[1]));
     },
     "TTYTerminalField_TypeKeys"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       TTYTerminalField_AboutToShow(Ref(s));
       return 0;
     },
     "TTYTerminalField_AboutToShow"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       TTYTerminalField_AboutToHide(Ref(s));
       return 0;
     },
     "TTYTerminalField_AboutToHide"},
};

}  // namespace

void InstallTTYTerminalFieldRoutines() { InstallNamedRoutines(kRoutines, kTTYTerminalFieldFirst); }
