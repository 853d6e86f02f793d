// TextInterpreter: hot text. A text field that is touched makes itself the
// interpreter's target and hands it the dot; the interpreter takes the
// touched word (joined with its neighbours where a phone number, a date or
// a two-word name goes on), recognises what it is and offers the action in
// a confirmation dialog whose prompt and choices come from iTapTextPrompts,
// iTextInterpEditPrompt and the interpreter's own texts.
//
// Categories (textAction): 1 e-mail address, 2 phone number, 3 web link,
// 4 date, 5 person or company. A date's textData is its day number in bits
// 0 to 29, with bit 31 for a month and year and bit 30 for a year alone.
//
// The text field, the formatter, the contacts, the dialogs and the scenes
// the actions go to are reached by operation and intrinsic numbers, and the
// indexicals of other subsystems by their names in the image's table.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kTextInterpreterClass{2365};  // provisional

namespace hot_text {
inline constexpr uint32_t kEMail = 1, kPhone = 2, kLink = 3, kDate = 4, kPerson = 5;
inline constexpr uint32_t kCompanyPromptIndex = 6;
inline constexpr uint32_t kMonthAndYearBit = 0x80000000u, kYearAloneBit = 0x40000000u;

inline constexpr OperationNumber kSave{0x5180};
inline constexpr OperationNumber kNextWord{0x5181};
inline constexpr OperationNumber kPreviousWord{0x5182};
inline constexpr OperationNumber kResetWordPosition{0x5183};
inline constexpr OperationNumber kInterpretHotText{0x5184};
inline constexpr OperationNumber kPerformHotTextAction{0x5185};
inline constexpr OperationNumber kHandleHotText{0xc8e};
inline constexpr OperationNumber kEnabled{0x35b};
inline constexpr OperationNumber kSetEnabled{0x35c};
inline constexpr OperationNumber kAbort{0x55d};
inline constexpr OperationNumber kTarget{0x1024};
inline constexpr OperationNumber kSetTarget{0x1025};

// What the interpreter sends to objects of other subsystems.
namespace sends {
inline constexpr OperationNumber kFindContactFromInfo{0x5186};       // (kind, text, index out) -> contact
inline constexpr OperationNumber kStripIgnorableCharacters{0x527b};  // formatter (text) -> text or nil
inline constexpr OperationNumber kMinimumLocalNumberLength{0x5189};  // dialing country
inline constexpr OperationNumber kDialEntity{0x518a};                // phone panel (contact, address)
inline constexpr OperationNumber kLetterList{0x518b};                // master list (index) -> list
inline constexpr OperationNumber kHopTarget{0x519a};                 // stationery
inline constexpr OperationNumber kSetDeliveryChoiceWithLabel{0x519b};  // message (address)
inline constexpr OperationNumber kFindAddressByAttribute{0x519c};    // contact (attribute, kind, text)
inline constexpr OperationNumber kFullAddress{0x4a21};
inline constexpr OperationNumber kCreateMessageNear{0x4481};         // stationery (0, 0, contact)
inline constexpr OperationNumber kMakeReadyToCommunicate{0x34b};
inline constexpr OperationNumber kSetName{0x105c};
inline constexpr OperationNumber kContactListIndex{0x1f38};          // sort order (text)
inline constexpr OperationNumber kCountryCode{0x4a35};
inline constexpr OperationNumber kName{0x105b};
inline constexpr OperationNumber kCategory{0x448d};
inline constexpr OperationNumber kFullContact{0x4a04};
inline constexpr OperationNumber kAddressInfoNear{0x4a0e};  // (index, near) -> address
inline constexpr OperationNumber kDescription{0x4a22};
inline constexpr OperationNumber kEditable{0xfa7};
inline constexpr OperationNumber kEnclosingWindow{0x559};
inline constexpr OperationNumber kSelectTextRange{0x2d7};
inline constexpr OperationNumber kActivate{0xfa3};
inline constexpr OperationNumber kOnScreen{0x56};
inline constexpr OperationNumber kHide{0x103c};
inline constexpr OperationNumber kShow{0x1038};
inline constexpr OperationNumber kGoTo{0x159};
inline constexpr OperationNumber kPerformWithConfirmationFancy{0x3640};
inline constexpr OperationNumber kDotToTextSelection{0x3a4};
inline constexpr IntrinsicNumber kCheckOutFormatter{0x409};
inline constexpr IntrinsicNumber kCheckInFormatter{0x404};
inline constexpr IntrinsicNumber kFindFullContactByName{0x726};
inline constexpr IntrinsicNumber kIsValidPhoneNumber{0x732};
inline constexpr IntrinsicNumber kIsValidPhoneNumberPart{0x738};  // (text, formatter) -> Boolean
inline constexpr ClassNumber kAttributeWindowClass{153};
}  // namespace sends

// The formatter's selection record that DotToTextSelection fills: the
// characters, then the lines.
struct FormatterSelection {
  uint32_t charStart = 0, charLength = 0, lineStart = 0, lineLength = 0;
};
inline constexpr uint32_t kDotToCaret = 1, kDotToWord = 3;
}  // namespace hot_text

extern RAMReference iTextInterpreter;
extern RAMReference iTapTextPrompts;
extern RAMReference iTextInterpEditPrompt;
extern RAMReference iHTTPText;

// The text tests, on characters.
bool IsHotTextPunctuation(char16_t c);
std::u16string TrimPunctuation(const std::u16string& text);
bool IsNumericText(const std::u16string& text);
// The code ('+' and its digits), and the text without it, or nullopt when
// the text does not start with '+'.
std::optional<std::u16string> ExtractCountryCodeIfPresent(std::u16string& text);
bool ContainsValidURLSuffix(const std::u16string& text, const std::u16string& httpPrefix);
// The name of a new contact for an e-mail address: the part before '@',
// its first character and the one after the first '_' (else the first
// '.') in capitals, the separator kept.
std::u16string NameFromEMailAddress(const std::u16string& address);

// The interpreter's operations.
bool TextInterpreter_HandleHotText(RAMReference self, const void* dot, bool tapOnSource);
// The touch once the formatter gave its character and word: steps after
// the dot was resolved.
bool TextInterpreter_HandleTouch(RAMReference self, uint32_t offset, uint32_t start, uint32_t length, bool tapOnSource);
uint32_t TextInterpreter_InterpretHotText(RAMReference self, RAMReference text);
// The recognition alone (ClassifyText over the trimmed text): the
// category, with textToInterpret, textData, contact and contactIndex set.
uint32_t TextInterpreter_ClassifyText(RAMReference self, RAMReference text);
RAMReference TextInterpreter_NextWord(RAMReference self);
RAMReference TextInterpreter_PreviousWord(RAMReference self);
void TextInterpreter_ResetWordPosition(RAMReference self);
void TextInterpreter_PerformHotTextAction(RAMReference self);
void TextInterpreter_Abort(RAMReference self);
// Sets the touch fields as a touch at `offset` on the word `start`/`length`.
void TextInterpreter_SetTouchedWord(RAMReference self, uint32_t offset, uint32_t start, uint32_t length);
RAMReference TextInterpreter_TextToInterpret(RAMReference self);
uint32_t TextInterpreter_TextData(RAMReference self);
RAMReference TextInterpreter_Contact(RAMReference self);

// The words of an interpreter's fixed fields, its lists' included.
uint32_t TextInterpreterFixedWords();

std::span<const SystemMethod> TextInterpreterOperations();
void InstallTextInterpreterRoutines();
