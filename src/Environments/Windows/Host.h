// Host (class 1288): the class through which operating-system code of the
// simulator reaches what only the host has (its fonts, clipboard, keyboard
// state, message boxes, debugger output and 8-bit character set). Every
// operation has a neutral default here; WindowsHost (WindowsHost.h) serves
// them from the host. iHost names the host object: a transient WindowsHost
// made at every boot.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"
#include "Underpinnings/ObjectFramework/HostNumbers.h"
#include "Underpinnings/ObjectFramework/References.h"

extern RAMReference iHost;

// Makes iHost a new transient WindowsHost unless it names one already.
void CreateHostObject();

// Host's two defaults that do something. RomanToUnicode ignores fold: every
// CR becomes LF and nothing after it is consumed; bytes from 0x80 go
// through the Roman-to-Unicode table. UnicodeToRoman converts nothing and
// answers count.
void Host_RomanToUnicode(const uint8_t* source, char16_t* destination, uint32_t count, bool fold);
uint32_t Host_UnicodeToRoman(const char16_t* source, uint8_t* destination, uint32_t count, bool expand);

// Sound data handed to the sound operations: the bytes' address and how
// many there are. ParseSoundHeader moves it to the samples.
struct HostSoundData {
  Address data;
  uint32_t size = 0;
};

// Enters Host's routines (its two real defaults).
void EnterHostRoutines();
