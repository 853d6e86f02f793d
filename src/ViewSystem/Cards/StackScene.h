// StackScene (class 110): a card scene that shows the card at `cardNum` of
// its stack (0: none). The number is a position, so the stack moves it
// whenever cards are inserted or removed underneath (StackOfCards.h); the
// scene pins it to the count when it opens. Its pages are the stack's
// cards: page n is card n, and paging wraps at the ends only when the
// stack may wrap.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "ViewSystem/ViewFramework/Screen.h"  // kStackSceneClass

// Whether the object is a stack scene with all of its fields.
bool IsStackScene(RAMReference object);
// The fields (nil and 0 for an object without them).
RAMReference StackScene_Stack(RAMReference scene);
uint32_t StackScene_CardNumber(RAMReference scene);
void StackScene_SetCardNumber(RAMReference scene, uint32_t cardNum);

// The stack's card at the card number, nil for 0 or past the end.
RAMReference StackScene_CurrentCard(RAMReference scene);
void StackScene_SetStack(RAMReference scene, RAMReference stack);
void StackScene_SetCurrentCard(RAMReference scene, RAMReference card);
void StackScene_GoToCardNum(RAMReference scene, uint32_t n);
// Pins the card number to the stack's count and installs the current card.
void StackScene_Pin(RAMReference scene);
void StackScene_OpenScene(RAMReference scene);
// Takes the shown card out of the scene and out of the stack and clears its
// stack; the next card (by the tracking rules) is installed.
void StackScene_DetachCard(RAMReference scene);
// A copy of the stack's prototype card near `near`, inserted at `index`
// and shown; nil, with a honk, without a prototype.
RAMReference StackScene_CreateNewCardAt(RAMReference scene, RAMReference near, uint32_t index);
bool StackScene_IsValid(RAMReference scene);

std::span<const SystemMethod> StackSceneOperations();
void EnterStackSceneRoutines();
