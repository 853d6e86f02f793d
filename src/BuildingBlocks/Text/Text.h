// A simple Latin stand-in for the text class (251) and the text operations
// the kernel's collections need, entered under the system's numbers so that
// the full text module replaces it without its callers changing.
//
// A text keeps its characters in the short form of the system's text
// storage: 256 bytes of extra data, byte 0 0xFF, byte 1 the length (at most
// 127), then the 16-bit characters, most significant byte first. A text
// that would grow beyond 127 characters fails with iCannotUseParameters and
// stays as it was.
//
// Comparison knows Latin letters only: similarity and order ignore the case
// of A-Z and of the Latin-1 letters; nothing else is folded. Searches that
// pass search-mask bits 0-7 ignore case the same way; bit 12 anchors a
// search at the start of its range.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemClassRegistry.h"

class IntrinsicTable;

inline constexpr uint32_t kMaxTextCharacters = 127;

// A new transient text holding the bytes as characters (Latin-1).
RAMReference NewTextFromLiteral(const char* literal);
RAMReference NewText();
// The characters as Latin-1 bytes (those above 255 become '?').
std::string TextToString(RAMReference text);

// The operations of class Text (HasText's included), for whoever makes the
// class object, and the routines and intrinsics behind them.
std::span<const SystemMethod> TextClassOperations();
void InstallTextRoutines();
// Enters the text intrinsics in the table (numbers beyond it are left out).
void EnterTextIntrinsics(IntrinsicTable table);
