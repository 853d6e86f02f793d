// The text services the kernel's collections use, by their numbers: the
// text module (BuildingBlocks/Text) answers them, and the kernel reaches it
// only through the dispatcher.
//
// Characters are 16-bit units; positions count characters from 0. A range
// argument is the host address of a TextRange (null: the whole text).
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/ObjectFramework/TextServices.h"

#include "SystemNumbers.h"

struct TextRange {
  uint32_t start = 0;
  uint32_t length = 0;
};

inline constexpr ClassNumber kHasTextClass = HasText_;
inline constexpr ClassNumber kTextClass = Text_;


// Operations of texts (HasText); SortName, SearchName and Name are the
// names' (ObjectNames.h), HasCharacters and TextLength the object runtime's.
inline constexpr OperationNumber kDeleteCharacterAfterOperation{0xfb4};  // (position)
inline constexpr OperationNumber kCharacterAfterOperation{0xfb5};  // (position) -> character, 0 past the end
inline constexpr OperationNumber kFindCharacterOperation{0xfbd};  // (character, range, found range out) -> bool
// kCopyTextNearOperation (0xfc4, (near object) -> text or nil) and
// kCopyTextOperation (0xfc5) are AutoGetSet.h's.
inline constexpr OperationNumber kDeleteTextOperation{0xfc7};
inline constexpr OperationNumber kAppendTextOperation{0xfc8};  // (other)
inline constexpr OperationNumber kInsertCharacterOperation{0xfd7};  // (position, character)
inline constexpr OperationNumber kAppendCharacterOperation{0xfd8};  // (character)
inline constexpr OperationNumber kAccumulateTextCRCOperation{0xfdf};  // (CRC register in/out)

// Transcoders: NewTranscoder (of HasTranscoding) answers a transient
// transcoder for (source encoding, target encoding, flags), or nil when none
// of the system's can do it; TranscodeText (source, in/out source count,
// source offsets, in/out offset count, target, in/out target count) answers
// 0 when all was converted, 1 when the target filled up, 2 at a character
// without mapping.
inline constexpr IntrinsicNumber kNewTranscoderIntrinsic{0x17f};
inline constexpr OperationNumber kTranscodeTextOperation{0xaee};

// Intrinsics of texts.
inline constexpr IntrinsicNumber kNewTextFromLiteralIntrinsic{0x65};  // (zero-terminated bytes) -> text
inline constexpr IntrinsicNumber kContainsTextIntrinsic{0x6c};  // (text, pattern) -> bool
inline constexpr IntrinsicNumber kNewTextIntrinsic{0x143};
// The two buffers of characters hold each character high byte first.
inline constexpr IntrinsicNumber kNewTextFromCharactersIntrinsic{0x17a};  // (characters, count) -> text
inline constexpr IntrinsicNumber kCopyTextRangeToBufferIntrinsic{0x19c};  // (text, range in/out, buffer)
// Provisional numbers, until the text module's own are known: these five
// are used by name only so far.
inline constexpr IntrinsicNumber kIsTextSimilarIntrinsic{0x4f0};  // (a, b) -> bool
inline constexpr IntrinsicNumber kFindTextIntrinsic{0x4f1};  // (text, pattern, range, mask, found out) -> bool
inline constexpr IntrinsicNumber kCompareTextCharactersIntrinsic{0x4f2};  // (a, b) -> -1, 0, 1
inline constexpr IntrinsicNumber kMakeUppercaseIntrinsic{0x4f3};  // (text, initial only) -> new text
inline constexpr IntrinsicNumber kComputeTextCRCIntrinsic{0x4f7};  // (text) -> CRC

// The search masks the collections pass to FindText.
inline constexpr uint32_t kBeginsWithSearchMask = 0x0F001FFF;
inline constexpr uint32_t kExpansionSearchMask = 0x1001;
