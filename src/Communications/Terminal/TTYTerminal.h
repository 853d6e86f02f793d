// TTYTerminal (class 8) and the TTYTerminalClient mixin (class 9) of the
// views it writes into.
//   OpenTerminal     binds the stream and the client (the client's
//                    terminal is this one) and, until CloseTerminal, reads
//                    what the stream has (at most 256 bytes a time, after
//                    asking how many are pending; it never waits on the
//                    stream) into HandleTerminalBytes of the client, and
//                    yields after each pass. Closed, it forgets the stream,
//                    clears the flag, unbinds the client (so the terminal
//                    can be opened again) and raises the closing exception
//                    when one was recorded.
//   SendTerminalBytes  writes the bytes to the stream; a write aborted
//                    with iServerAborted records it as the closing
//                    exception and closes the terminal.
//   CloseTerminal    sets closed; the loop sees it at its next pass.
//   OpenTerminalWindow  shows iTTYTerminalWindow (on the user actor,
//                    waiting with yields until it is on screen), runs the
//                    terminal into the window's first terminal client until
//                    the window is hidden, hides it, presents the
//                    announcement again when it was on screen, and raises
//                    what the terminal failed with. Without the window or a
//                    client in it the terminal could never be closed: it
//                    fails at once with iServerAborted, showing nothing.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kTTYTerminalClass{8};
inline constexpr ClassNumber kTTYTerminalClientClass{9};
inline constexpr uint32_t kTerminalReadSize = 256;

void TTYTerminal_OpenTerminal(RAMReference self, RAMReference stream, RAMReference client);
void TTYTerminal_SendTerminalBytes(RAMReference self, const uint8_t* bytes, uint32_t count);
void TTYTerminal_CloseTerminal(RAMReference self);
bool TTYTerminal_Closed(RAMReference self);
void TTYTerminal_OpenTerminalWindow(RAMReference self, RAMReference stream, RAMReference announcement);

// The terminal's window; nil while the image has none.
extern RAMReference iTTYTerminalWindow;

void InstallTTYTerminalRoutines();
