// The password lock (class 2374). Only the CRC-32 value of the keys is
// kept: each digit feeds its 16-bit code, high byte first, into the
// running value, and the lock opens the moment the value matches, without
// Enter. Letters count as their telephone digits. The dialogue's modes:
// 0 open, 1 new password, 2 remove, 3 change, 4 confirm.
//
// Nothing typed never matches: a lock without a password is not opened by
// an empty entry. A keypad-window lock without a password that is left
// before its password is confirmed (Clear, a wrong Enter, a second
// TryToOpen) is dropped from its target, as a failed confirmation drops
// it. The text keypad's security lock stays even when empty.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kLockClass{2374};

enum class LockMode : int32_t { kOpen = 0, kNewPassword = 1, kRemove = 2, kChange = 3, kConfirm = 4 };

// The keypad window's prompts, one a line: "Enter password:", "Enter old
// password:", "Enter new password:", "Confirm password:".
extern RAMReference iPasswordPrompts;
// Played when a new password is proposed, before its confirmation.
extern RAMReference iSwitchSound;

// The owner's alternate key for the day, which also opens and removes a
// lock (not a confirmation); none while nothing provides it or while the
// setting is off.
using AlternateKeySource = bool (*)(uint32_t* key);
void SetLockAlternateKeySource(AlternateKeySource source);
void SetLockAlternateKeyAllowed(bool allowed);

// The running value after one more key (a digit's 16-bit code).
uint32_t LockValueAfterKey(uint32_t value, char16_t digit);
// The digit a key stands for: itself for '0' to '9', a letter's telephone
// digit, else 0.
char16_t LockDigitForKey(char16_t key);

void Lock_TryToOpen(RAMReference self, RAMReference opener);
void Lock_SetNewPassword(RAMReference self);
void Lock_RemoveLock(RAMReference self);
bool Lock_TypeKey(RAMReference self, char16_t key);
void Lock_Clear(RAMReference self);

std::span<const SystemMethod> LockOperations();
void EnterLockRoutines();
