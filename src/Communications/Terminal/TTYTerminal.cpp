/*
 * Runs a terminal session between a stream and a client view. OpenTerminal stays in a loop for the
 * whole session, polling the stream and handing its bytes to the client, while SendTerminalBytes
 * carries bytes the other way. The closed bit and the closing exception link the two: whoever ends
 * the session sets them, and the loop then stops and raises the exception, if there is one.
 * OpenTerminalWindow wraps such a session in showing and hiding the terminal window, which it
 * leaves to the user actor.
 */
#include "Communications/Terminal/TTYTerminal.h"
#include "Communications/Terminal/TTYTerminalField.h"

#include <algorithm>

#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/SchedulerCalls.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"
#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "TTYTerminal.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

// The code words of the terminal's routines: 24990 to 24999 of the
// system's index space.
constexpr CodeWord kTTYTerminalFirst = SystemCode(24990);
// OpenTerminalWindow and the steps it asks of the user actor: 27710 to
// 27713.
constexpr CodeWord kTTYTerminalWindowFirst = SystemCode(27710);
// These three must match the positions of the steps in kWindowRoutines, where OpenTerminalWindow
// has position 0: show is 27711, hide 27712 and present 27713.
constexpr CodeWord kShowWindowCode = kTTYTerminalWindowFirst + 1;
constexpr CodeWord kHideWindowCode = kTTYTerminalWindowFirst + 2;
constexpr CodeWord kPresentCode = kTTYTerminalWindowFirst + 3;

// A nil view counts as not on screen, which lets OpenTerminalWindow be given no announcement.
bool OnScreen(RAMReference view) {
  return !view.IsNil() && (ObjectMethod(view.Value(), operation_OnScreen) & 0xFF) != 0;
}
// Only asks for the step. Its effect comes later, so a caller that depends on it has to yield
// until it shows.
void OnUserActor(CodeWord step, RAMReference object) {
  Semaphore_RunSoon(true, TransitionVector{step, 0}, object.Value());
}

void SetStream(RAMReference self, RAMReference stream) {
  WriteReferenceField(self, _TTYTerminal_stream_fixedOffset_, stream);
}
RAMReference Stream(RAMReference self) { return ReadReferenceField(self, _TTYTerminal_stream_fixedOffset_); }
void SetClosingException(RAMReference self, RAMReference exception) {
  WriteReferenceField(self, _TTYTerminal_closingException_fixedOffset_, exception);
}
void SetClosed(RAMReference self, bool closed) {
  WriteBitField(self, TAVEL_BIT_FIELD(_TTYTerminal_closed_fixedOffset_), closed ? 1 : 0);
}
void SetClientTerminal(RAMReference client, RAMReference terminal) {
  ObjectMethod(client.Value(), operation_SetTerminal, Arguments(terminal.Value()));
}

}  // namespace

bool TTYTerminal_Closed(RAMReference self) { return ReadBitField(self, TAVEL_BIT_FIELD(_TTYTerminal_closed_fixedOffset_)) != 0; }

// Returns only when the session is over. The exception and the closed bit are cleared before the
// loop, or what an earlier session left would end this one at once or be raised at its end.
void TTYTerminal_OpenTerminal(RAMReference self, RAMReference stream, RAMReference client) {
  SetStream(self, stream);
  SetClosingException(self, nilObject);
  SetClosed(self, false);
  SetClientTerminal(client, self);
  uint8_t buffer[kTerminalReadSize];
  while (!TTYTerminal_Closed(self)) {
    const uint32_t pending = uint32_t(ObjectMethod(stream.Value(), operation_CountReadPending)) & 0xFFFF;
    if (pending > 0) {
      // Asks for no more than is pending and no more than the local buffer holds; the client gets
      // the count that was really read.
      const uint32_t count = uint32_t(ObjectMethod(
          stream.Value(), operation_Read, Arguments(HostWord(buffer), std::min(pending, kTerminalReadSize))));
      ObjectMethod(client.Value(), operation_HandleTerminalBytes, Arguments(HostWord(buffer), count));
    }
    // Yields on every pass, with or without data, because the close can come from another actor.
    RunNext();
  }
  // Fetched first and raised last: the stream and the client are detached before the failure
  // leaves, so the terminal can be opened again.
  const RAMReference closing = ReadReferenceField(self, _TTYTerminal_closingException_fixedOffset_);
  SetStream(self, nilObject);
  SetClosed(self, false);
  SetClientTerminal(client, nilObject);
  if (!closing.IsNil()) Fail(closing);
}

void TTYTerminal_SendTerminalBytes(RAMReference self, const uint8_t* bytes, uint32_t count) {
  const RAMReference stream = Stream(self);
  // Only iServerAborted is caught. The sender sees no failure; it surfaces from OpenTerminal in
  // the actor that runs the session.
  const RAMReference aborted = CatchException(iServerAborted, [&] {
    ObjectMethod(stream.Value(), operation_Write, Arguments(HostWord(bytes), count));
  });
  if (aborted.IsNil()) return;
  // Recorded before the close, so that the loop cannot stop without finding the reason.
  SetClosingException(self, iServerAborted);
  TTYTerminal_CloseTerminal(self);
}

// Only sets the bit. The loop notices it at its next test, and bytes still pending in the stream
// are not read. Without a recorded exception OpenTerminal then returns normally.
void TTYTerminal_CloseTerminal(RAMReference self) { SetClosed(self, true); }

TAVEL_SYSTEM_GLOBAL constinit RAMReference iTTYTerminalWindow;

void TTYTerminal_OpenTerminalWindow(RAMReference self, RAMReference stream, RAMReference announcement) {
  // Noted before the terminal window is shown, since afterwards the announcement may no longer be
  // on screen.
  const bool announced = OnScreen(announcement);
  const RAMReference window = iTTYTerminalWindow;
  const RAMReference field =
      window.IsNil() ? nilObject
                     : RAMReference(uint32_t(ObjectMethod(window.Value(), operation_FirstSubviewOfClass,
                                                          Arguments(kTTYTerminalClientClass.Value()))));
  // Covers both a missing window and a window without a client field, and comes before anything on
  // the screen is changed.
  if (field.IsNil()) Fail(iServerAborted);
  // The session starts only once the window is really on screen; the request alone does not show
  // it.
  OnUserActor(kShowWindowCode, window);
  while (!OnScreen(window)) RunNext();
  // The failure is held back so that the window is hidden and the announcement restored before the
  // caller sees it.
  const RAMReference failure = Try([&] { TTYTerminal_OpenTerminal(self, stream, field); });
  OnUserActor(kHideWindowCode, window);
  while (OnScreen(window)) RunNext();
  if (announced) {
    // Yields once to give the user actor a turn, but unlike the show and hide steps does not wait
    // for the result.
    OnUserActor(kPresentCode, announcement);
    RunNext();
  }
  if (!failure.IsNil()) Fail(failure);
}

namespace {

using namespace native_routine_table;
using hardware_server_code_words::InstallNamedRoutines;
using hardware_server_code_words::NamedRoutine;

const NamedRoutine kRoutines[] = {
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TTYTerminal_OpenTerminal(Ref(s), Ref(a.words[0]), Ref(a.words[1]));
       return 0;
     },
     "TTYTerminal_OpenTerminal"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TTYTerminal_SendTerminalBytes(Ref(s), reinterpret_cast<const uint8_t*>(a.words[0]), W(a.words[1]));
       return 0;
     },
     "TTYTerminal_SendTerminalBytes"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       TTYTerminal_CloseTerminal(Ref(s));
       return 0;
     },
     "TTYTerminal_CloseTerminal"},
};

// The window's routines: 27710 on.
const NamedRoutine kWindowRoutines[] = {
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TTYTerminal_OpenTerminalWindow(Ref(s), Ref(a.words[0]), Ref(a.words[1]));
       return 0;
     },
     "TTYTerminal_OpenTerminalWindow"},
    {[](ArgumentWord window, A, uint32_t) -> ArgumentWord {
       // This step and the two after it are reached through OnUserActor, which passes the window
       // or the announcement as the object, so the first argument here is not a terminal.
       ObjectMethod(window, operation_Show);
       return 0;
     },
     nullptr},
    {[](ArgumentWord window, A, uint32_t) -> ArgumentWord {
       ObjectMethod(window, operation_Hide);
       return 0;
     },
     nullptr},
    {[](ArgumentWord announcement, A, uint32_t) -> ArgumentWord {
       ObjectMethod(announcement, operation_Present);
       return 0;
     },
     nullptr},
};

}  // namespace

// The two tables go to separate ranges. kRoutines has ten code words, 24990 to 24999, and the
// window's four entries fill 27710 to 27713.
void InstallTTYTerminalRoutines() {
  InstallNamedRoutines(kRoutines, kTTYTerminalFirst);
  InstallNamedRoutines(kWindowRoutines, kTTYTerminalWindowFirst);
  InstallTTYTerminalFieldRoutines();
}
