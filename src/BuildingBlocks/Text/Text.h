// Class Text (251): the one text object. Its characters and style changes
// live in the object's extra data, in one of two forms:
//   the short form   exactly 256 bytes, no extra list: byte 0 is 0xFF,
//                    byte 1 the length (0 to 127), then the 16-bit
//                    characters, most significant byte first
//   the stream form  the style list (the extra list: one storable reference
//                    to a TextStyle, or 0, per slot) followed by the byte
//                    stream of chunks (TextChunk.h); a text without styles
//                    has no extra list
// Style index 0 is the caller's default style; index i designates list slot
// i - 1. Positions and lengths count characters; a nil range is the whole
// text. A short text goes to the stream form when it would exceed 127
// characters, takes a style other than 0, or is copied out of a transient
// cluster; it never comes back.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/TextChunk.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

class IntrinsicTable;

inline constexpr uint32_t kMaxCharactersFormat2 = 127;
inline constexpr uint32_t kFormat2ExtraSize = 256;
// The style list's class-specific bits: no character is in style 0.
inline constexpr uint32_t kDefaultStyleUnused = 8;

// The style that means "the style in effect where the characters go"
// (bound by the system image; nil until then).
extern RAMReference iMarkSameAsContextConstant;

using EachStyleFunction = uint32_t (*)(RAMReference style, void* parameter);

// Operations of Text, by their numbers; those marked provisional stand
// until the system's own are known.
inline constexpr OperationNumber kEachStyleOperation{0xf41};
inline constexpr OperationNumber kEachTextRunInRangeOperation{0x1031};
inline constexpr OperationNumber kTextRangeMarkOperation{0x1032};
inline constexpr OperationNumber kReplaceTextDataOperation{0x1f00};    // provisional
inline constexpr OperationNumber kMarkTextRangeOperation{0x1f01};      // provisional
inline constexpr OperationNumber kFormDataOperation{0x1029};
inline constexpr OperationNumber kSetFormDataOperation{0x102a};
inline constexpr OperationNumber kFormDataInfoOperation{0x102b};
inline constexpr OperationNumber kAppendStringToTextOperation{0x1f06};  // provisional

// The form of a text.
bool IsFormat2(RAMReference text);

// The core operations (the dispatched ones call these).
uint32_t Text_TextLength(RAMReference text);
bool Text_HasCharacters(RAMReference text);
// Replaces the range by the characters in the style (0, a TextStyle, or
// iMarkSameAsContextConstant). Fails with the out-of-memory exception,
// leaving the text as it was, when the text cannot grow.
void Text_ReplaceTextData(RAMReference text, const TextRange* range, const char16_t* characters, uint32_t count,
                          RAMReference style);
void Text_MarkTextRange(RAMReference text, const TextRange* range, RAMReference style);
uint32_t Text_EachTextRunInRange(RAMReference text, const TextRange* range, RAMReference defaultStyle,
                                 TextRunFunction function, void* parameter);
// The style at the range's start (nil for index 0 or no style) and, when
// asked, the extent of that style from the start.
RAMReference Text_TextRangeMark(RAMReference text, const TextRange* range, TextRange* extent);
uint32_t Text_EachStyle(RAMReference text, RAMReference defaultStyle, EachStyleFunction function, void* parameter);
// The stored form: the styles are appended to the list (when given) and the
// stream bytes copied to the buffer (when given).
void Text_FormData(RAMReference text, RAMReference styleList, uint8_t* buffer);
void Text_FormDataInfo(RAMReference text, uint32_t* numStyles, uint32_t* byteCount);
// Replaces the whole content by a stored form (a chunk running past the
// stream's end is cut there).
void Text_SetFormData(RAMReference text, RAMReference styleList, const uint8_t* bytes, uint32_t count);
void Text_Stabilize(RAMReference text);
// Normalises the stream (see the invariants in TextStorage below); without
// force a text without styles is left alone.
void CleanUpText(RAMReference text, bool force);
uint32_t Text_ExtraSizeActuallyUsed(RAMReference text);
void Text_AppendStringToText(RAMReference text, const uint8_t* countedString);

// Writes the style change (1 or 3 bytes) unless the destination is null;
// answers its size.
uint32_t WriteStyleChangeChunk(uint8_t* destination, uint32_t index);

// Creation. New texts are ephemeral objects of the running actor, from the
// text pool.
RAMReference NewTextFromCharacters(const char16_t* characters, uint32_t count);
RAMReference NewText();
// Init's parameters: the characters of the new text (host order).
struct NewTextParameters {
  uint32_t length = 0;
  const char16_t* characters = nullptr;
};
// After the inherited Init: the characters, in the short form when there
// are at most 127 and the text is transient.
void Text_Init(RAMReference text, const NewTextParameters* parameters);
// On a fresh copy, before the inherited Copying: a short-form text outside
// a transient cluster takes the stream form.
void Text_Copying(RAMReference copy);
RAMReference NewTextIfNil(RAMReference text);
// Each byte a character; a byte >= 0x80 becomes '?'.
RAMReference NewTextFromLiteral(const char* literal);
// A counted string (length byte, then bytes in the system 8-bit set); nil
// when empty.
RAMReference StringToText(const uint8_t* countedString);

// TextCharacters, the characters of a text, all of them, is the kernel's
// (Underpinnings/Kernel/TextCharacters.h).
// The characters as Latin-1 bytes (those above 255 become '?').
std::string TextToString(RAMReference text);

// The operations of class Text (HasText's included), for whoever makes the
// class object, and the routines and intrinsics behind them.
std::span<const SystemMethod> TextClassOperations();
void InstallTextRoutines();
// Enters the text intrinsics in the table (numbers beyond it are left out).
void EnterTextIntrinsics(IntrinsicTable table);
// The text intrinsics the system image declares, by the names it binds
// them by ("Class_Intrinsic"), with their numbers; InstallTextRoutines
// registers each name for the routine EnterTextIntrinsics enters.
std::vector<std::pair<std::string, uint32_t>> TextIntrinsicNames();
