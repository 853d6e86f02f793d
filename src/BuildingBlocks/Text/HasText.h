// HasText (249): the text interface of every text holder, written once over
// the core operations each holder implements (TextLength, ReplaceTextData,
// EachTextRunInRange, TextRangeMark, MarkTextRange, EachStyle and the form
// data), which are reached by dispatch. Operations that add characters of
// no style of their own pass iMarkSameAsContextConstant, so the characters
// take the style in effect where they go; those that add another text carry
// its styles over run by run. Positions at or beyond the end mean the end;
// copies of empty texts or ranges are nil.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemClassRegistry.h"

// Operations whose numbers lie between known neighbours of HasText's slot
// order (DeleteCharacterAfter 0xfb4 to CopyTextRange 0xfbb, DeleteText 0xfc7
// to ReplaceText 0xfcc, AppendCharacter 0xfd8 to AccumulateTextCRC 0xfdf).
inline constexpr OperationNumber kReplaceTextWithCharactersOperation{0xfb9};
inline constexpr OperationNumber kDeleteTextRangeOperation{0xfba};
inline constexpr OperationNumber kCopyTextRangeOperation{0xfbb};
inline constexpr OperationNumber kEntireTextRangeOperation{0xfc3};
inline constexpr OperationNumber kAppendCharactersOperation{0xfc9};
inline constexpr OperationNumber kInsertTextOperation{0xfca};
inline constexpr OperationNumber kInsertCharactersOperation{0xfcb};
inline constexpr OperationNumber kHasTextReplaceTextOperation{0xfcc};
inline constexpr OperationNumber kInsertLiteralOperation{0xfd9};
inline constexpr OperationNumber kAppendLiteralOperation{0xfda};

// Through the receiver's core operations (any text holder).
uint32_t HasText_TextLength(RAMReference text);
void HasText_ReplaceTextData(RAMReference text, const TextRange* range, const char16_t* characters, uint32_t count,
                             RAMReference style);
void ReplaceTextWithCharacters(RAMReference text, const char16_t* characters, uint32_t count);
void InsertCharacters(RAMReference text, uint32_t position, const char16_t* characters, uint32_t count);
void AppendCharacters(RAMReference text, const char16_t* characters, uint32_t count);
void InsertLiteral(RAMReference text, uint32_t position, const char* literal);
void AppendLiteral(RAMReference text, const char* literal);
void DeleteTextRange(RAMReference text, const TextRange* range);
char16_t CharacterAfter(RAMReference text, uint32_t position);
// Copies the range's characters; the range's length becomes the number
// copied. A nil range copies nothing.
void CopyTextRangeToBuffer(RAMReference text, TextRange* range, char16_t* buffer);
// Inserts the other text's runs in the range (nil: all), with their
// styles, at the position of the receiver.
void InsertTextRange(RAMReference text, uint32_t position, RAMReference other, const TextRange* range);
// Copies with their styles; nil when there is nothing to copy.
RAMReference CopyTextRange(RAMReference text, const TextRange* range, RAMReference near = nilObject);
RAMReference CopyText(RAMReference text);
RAMReference CopyTextNear(RAMReference text, RAMReference near);
// The section's range (from 1) by the separator.
TextRange TextSectionToTextRange(RAMReference text, uint32_t section, uint16_t separator);
RAMReference CopyLine(RAMReference text, uint32_t line);
bool IsTextIdentical(RAMReference a, RAMReference b);
bool FindCharacter(RAMReference text, char16_t character, const TextRange* range, TextRange* found);

// The routines of HasText's operations and intrinsics: the entries the
// class object lists, and their registration.
std::span<const SystemMethod> HasTextOperations();
void InstallHasTextRoutines();
// The text's characters fed to the CRC register, each high byte first
// (AccumulateTextCRC, 0xfdf), and that CRC from 0xFFFFFFFF without a final
// inversion (ComputeTextCRC): 0xFFFFFFFF for a text without characters.
void AccumulateTextCRC(RAMReference text, uint32_t& crc);
uint32_t ComputeTextCRC(RAMReference text);

struct HasTextIntrinsic {
  uint32_t number;
  CodeWord code;
};
std::span<const HasTextIntrinsic> HasTextIntrinsics();
