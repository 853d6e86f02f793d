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
#include "Underpinnings/ObjectFramework/SystemMethod.h"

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
// The rest of HasText's operations; those marked provisional stand until
// the system's own numbers are known.
inline constexpr OperationNumber kIsFormElementOperation{0xfae};
inline constexpr OperationNumber kClosingOperation{0x1f6c};                    // provisional
inline constexpr OperationNumber kReplaceTextWithCharacterOperation{0x1f6e};   // provisional
inline constexpr OperationNumber kReplaceTextWithLiteralOperation{0x1f6f};     // provisional
inline constexpr OperationNumber kCorrectTextOperation{0xa65};
inline constexpr OperationNumber kReplaceCharacterAfterOperation{0xfb6};
inline constexpr OperationNumber kTextCoreOperation{0xfb8};
inline constexpr OperationNumber kReplaceTextRangeOperation{0xfbc};
inline constexpr OperationNumber kContentOperation{0x1f79};  // provisional (0xfbe is the root class's Info)
inline constexpr OperationNumber kSetContentOperation{0x1f7a};  // provisional (0xfbf is SetInfo)
inline constexpr OperationNumber kCopyTextRangeNearOperation{0xfc6};
inline constexpr OperationNumber kThawOperation{0xfcd};
inline constexpr OperationNumber kFreezeOperation{0xfce};
inline constexpr OperationNumber kEachTextRunOperation{0xfcf};
inline constexpr OperationNumber kOpeningOperation{0xfd4};
inline constexpr OperationNumber kAppendObjectNameOperation{0xfdb};
inline constexpr OperationNumber kInsertObjectNameOperation{0xfdc};
inline constexpr OperationNumber kStripLeadingWhitespaceOperation{0xfdd};
inline constexpr OperationNumber kStripTrailingWhitespaceOperation{0xfde};
inline constexpr OperationNumber kIsStyledTextOperation{0xfe2};
inline constexpr OperationNumber kMarkAllUnmarkedTextOperation{0xfe8};
inline constexpr OperationNumber kAppendTextRangeOperation{0xfea};
inline constexpr OperationNumber kTruncateTextOperation{0xfeb};
inline constexpr OperationNumber kCopyPlainTextOperation{0xfec};
inline constexpr OperationNumber kDigitsOnlyOperation{0xfed};
inline constexpr OperationNumber kCopyPlainTextIfStyledOperation{0xfee};
inline constexpr OperationNumber kRemoveTextUpToCharacterOperation{0xfef};
inline constexpr OperationNumber kRemoveTextUpToAndIncludingCharacterOperation{0xff0};

// Intrinsics (provisional numbers).
inline constexpr IntrinsicNumber kFindIdenticalTextIntrinsic{0x4d8};     // (list, text) -> index from 1 or 0
inline constexpr IntrinsicNumber kFindSimilarTextIntrinsic{0x4d9};       // (list, text) -> index from 1 or 0
inline constexpr IntrinsicNumber kHasNonRomanCharactersIntrinsic{0x4da};  // (text) -> bool
inline constexpr IntrinsicNumber kCopyTextToLiteralIntrinsic{0x4db};     // (text, buffer, size) -> bool
inline constexpr IntrinsicNumber kTextMatchesLiteralIntrinsic{0x4dc};    // (text, literal, identical) -> bool

// Run functions get a temporary copy of up to 256 characters of one style;
// a non-zero answer stops the walk and is its result.
using TextRunFunction = uint32_t (*)(const char16_t* characters, uint32_t count, RAMReference style, void* parameter);

// Through the receiver's core operations (any text holder).
uint32_t HasText_TextLength(RAMReference text);
uint32_t HasText_EachTextRunInRange(RAMReference text, const TextRange* range, RAMReference defaultStyle,
                                    TextRunFunction function, void* parameter);
// The style at the range's start (nil: the default) and, when asked, how
// far it reaches.
RAMReference HasText_TextRangeMark(RAMReference text, const TextRange* range, TextRange* extent);
// The object that really stores the holder's characters.
RAMReference TextCore(RAMReference text);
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
RAMReference CopyLine(RAMReference text, uint32_t line);
// The range (nil: all) replaced by other's runs with their styles; other
// without characters deletes the range.
void ReplaceTextRange(RAMReference text, const TextRange* range, RAMReference other);
void ReplaceText(RAMReference text, RAMReference other);
// Whether the style at the start is a style or does not reach the end.
bool IsStyledText(RAMReference text);
// An empty text with no style at its start is destroyed (nil is the
// answer); any other holder is the answer.
RAMReference Freeze(RAMReference text);
void StripLeadingWhitespace(RAMReference text);
void StripTrailingWhitespace(RAMReference text);
void MarkAllUnmarkedText(RAMReference text, RAMReference style);
// A new text of the characters without styles (every text has one, empty
// or not).
RAMReference CopyPlainText(RAMReference text);
RAMReference CopyPlainTextIfStyled(RAMReference text);
RAMReference DigitsOnly(RAMReference text);
// Deletes what precedes the first occurrence of the character (and the
// character itself); nothing when it is missing or first.
void RemoveTextUpToCharacter(RAMReference text, char16_t character, bool including);
void InsertObjectName(RAMReference text, uint32_t position, RAMReference object);
// At most size - 1 characters as bytes and a terminating 0; a character
// that is 0 or beyond ASCII becomes '?'. True when every character fitted
// and was ASCII.
bool CopyTextToLiteral(RAMReference text, char* buffer, uint32_t size);
// A nil literal matches an empty text only; without identical, characters
// below 0x100 match the literal's bytes whatever their case.
bool TextMatchesLiteral(RAMReference text, const char* literal, bool identical);
bool HasNonRomanCharacters(RAMReference text);
// The index (from 1) of the list's first text identical (similar) to the
// text, or 0.
uint32_t FindIdenticalText(RAMReference list, RAMReference text);
uint32_t FindSimilarText(RAMReference list, RAMReference text);
bool IsTextIdentical(RAMReference a, RAMReference b);
bool FindCharacter(RAMReference text, char16_t character, const TextRange* range, TextRange* found);

// An operation's part of a method's "Class_Operation" name.
struct OperationName {
  OperationNumber number;
  const char* name;
};
// Enters "className_name" for each named operation under the code word of
// the method of its number; a name whose number has no method enters nothing.
void RegisterMethodNames(const char* className, std::span<const SystemMethod> methods,
                         std::span<const OperationName> names);

// The routines of HasText's operations and intrinsics: the entries the
// class object lists, and their registration (with the names the system
// image binds them by).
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
