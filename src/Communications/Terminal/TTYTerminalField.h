// TTYTerminalField (class 10): the text field a terminal writes into.
//   HandleTerminalBytes  shows received bytes by their low 7 bits: a
//                    carriage return ends the line, a line feed is
//                    dropped, a backspace takes back the last character
//                    not yet shown (the field's last one when none is
//                    waiting). Characters go to the text in batches of at
//                    most 256, and after each batch the first lines go
//                    while there are more than maxLines. A scrolling
//                    window round the field is scrolled to the bottom, and
//                    the field is redrawn once a call.
//   TypeKeys         sends each typed character below 0x80 to the
//                    terminal as a byte (a carriage return as CR LF with
//                    useCRLF or the option key); nothing typed is shown.
//   AboutToShow, AboutToHide  clear the text; hiding also closes the
//                    terminal, which ends its receive loop.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kTTYTerminalFieldClass{10};
inline constexpr uint32_t kTerminalBatchSize = 256;

void TTYTerminalField_HandleTerminalBytes(RAMReference field, const uint8_t* bytes, uint32_t count);
uint32_t TTYTerminalField_TypeKeys(RAMReference field, const char16_t* characters, uint32_t count);
void TTYTerminalField_AboutToShow(RAMReference field);
void TTYTerminalField_AboutToHide(RAMReference field);
uint32_t TTYTerminalField_MaxLines(RAMReference field);
void TTYTerminalField_SetMaxLines(RAMReference field, uint32_t lines);
void TTYTerminalField_SetUseCRLF(RAMReference field, bool on);

// Called by InstallTTYTerminalRoutines.
void InstallTTYTerminalFieldRoutines();
