// Typing targets: typed characters go to one object at a time, the current
// typing target (iCurrentTypingTarget). Objects that take typing mix in
// AcceptsTyping (345, no superclass, no fields), whose default operations
// are below; switching the target deactivates the old one and activates the
// new one, and DispatchKeys hands a run of keys to the target with feedback
// for rejected keys (a honk for the first three in a row, then the
// iNoTypingTarget announcement).
//
// Keys are 16-bit character codes passed as a host pointer and a count; 8
// is backspace.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/References.h"
#define TAVEL_GENERATED_HEADER "AcceptsTyping.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kAcceptsTypingClass = AcceptsTyping_;
// AcceptsTyping's operations in slot order.
inline constexpr OperationNumber kActivateOperation = operation_Activate;
inline constexpr OperationNumber kDeactivateOperation = operation_Deactivate;
inline constexpr OperationNumber kModeAlterationOperation = operation_ModeAlteration;
inline constexpr OperationNumber kSetModeAlterationOperation = operation_SetModeAlteration;
inline constexpr OperationNumber kEditableOperation = operation_Editable;
// TypeKeys(keys, count) -> the number of keys taken.
inline constexpr OperationNumber kTypeKeysOperation = operation_TypeKeys;
inline constexpr OperationNumber kDefaultKeyboardOperation = operation_DefaultKeyboard;
inline constexpr OperationNumber kAcceptTypingOperation = operation_AcceptTyping;
inline constexpr OperationNumber kDoneTypingOperation = operation_DoneTyping;
inline constexpr OperationNumber kRetypeOperation = operation_Retype;
inline constexpr IntrinsicNumber kDispatchKeysIntrinsic = intrinsic_DispatchKeys;
inline constexpr IntrinsicNumber kCurrentTypingTargetIntrinsic = intrinsic_CurrentTypingTarget;
inline constexpr IntrinsicNumber kSetCurrentTypingTargetIntrinsic = intrinsic_SetCurrentTypingTarget;
// A keyboard's InputCharacters(count, codes, option flags) -> count typed;
// codes is a host pointer to count 16-bit key codes.
inline constexpr OperationNumber kInputCharactersOperation{0xe26};
// What typing asks of views and windows, by number: whether a view is
// visible (and on screen, system_services::kOnScreenOperation), the screen's
// choice of a typing target, the active selection scrolled into view, a
// window taken off the screen.
inline constexpr OperationNumber kVisibleOperation{0x2e};
inline constexpr OperationNumber kActivateForTypingOperation{0x38e};
inline constexpr IntrinsicNumber kRevealActiveSelectionIntrinsic{0x123};
inline constexpr OperationNumber kDisappearOperation{0x103a};
// The short warning sound of class Sound.
inline constexpr IntrinsicNumber kTypingHonkIntrinsic{0x4d};
inline constexpr uint16_t kBackspaceKey = 8;
// From this many rejected keys in a row on, the announcement replaces the
// honk.
inline constexpr uint32_t kFirstAnnouncedRejection = 4;

// The current keyboard (nil while no keyboard is up): while one is up, key
// dispatch hands its batches to the keyboard's InputCharacters.
extern RAMReference iCurrentKeyboard;
extern RAMReference iCurrentTypingTarget;
// The text selection and text style windows, hidden when typing stops.
extern RAMReference iTextSelectionWindow;
extern RAMReference iTextStyleWindow;
// The announcement that nothing takes typing.
extern RAMReference iNoTypingTarget;
// What a target raises to refuse to let go of typing; it refuses to take
// it with iCannotActivate, the core's (Exceptions.h).
extern RAMReference iCannotDeactivate;
// Keys rejected in a row; every accepted key sets it back to 0.
extern uint32_t gBadKeyCount;

// The object iCurrentTypingTarget designates (nil for none).
RAMReference CurrentTypingTarget();
void SetCurrentTypingTarget(RAMReference target);
void DispatchKeys(const uint16_t* keys, uint32_t count);
// Hands the keys to the target's TypeKeys and answers how many it took.
// A target that takes none (or no target) has the first key rejected with
// the feedback above, and that key counts as consumed: the answer is 1, so
// that the caller goes on with the rest. Never more than count; 0 only for
// no keys.
uint32_t TypeKeysWithRejection(RAMReference target, const uint16_t* keys, uint32_t count);

// AcceptsTyping's defaults that do something.
RAMReference AcceptsTyping_DefaultKeyboard(RAMReference self);
void AcceptsTyping_AcceptTyping(RAMReference self);
void AcceptsTyping_DoneTyping(RAMReference self);
void AcceptsTyping_Retype(RAMReference self, uint16_t key);

// Enters the routines of AcceptsTyping under their code words.
void InstallTypingRoutines();
