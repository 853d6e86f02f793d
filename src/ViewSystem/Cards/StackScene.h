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

// Whether deleting the shown card steps back: always for the last card of
// a scene that steps back when empty; otherwise, unless the option key is
// held, when a mini card stands for the card or the card came from a place
// that keeps a content list (or the folders' scene). `miniCard` gets that
// mini card (the last of the mini-card trail, else the step-back spot;
// nil when gone).
bool StackScene_ShouldStepBackAfterDeletingCard(RAMReference scene, RAMReference* miniCard);
// Deletes the shown card (a honk without one, or for one that cannot be
// deleted): it leaves the scene and the stack as a mini card that hops to
// the trash, from the step-back scene when the scene steps back.
void StackScene_DeleteCard(RAMReference scene);
// Sends the shown card: false (nothing done) when it is not ready to send;
// else the current scene steps back and the card goes to the out box
// (through the mini card it came from, when it came from one), the
// new-card trigger posted for it unless the option key is held, when the
// post office is asked to send at once. True.
bool StackScene_PlaceInOutBox(RAMReference scene);
// Files the shown card (a honk without one): the scene steps back (with the
// option key only when it is left empty and steps back when empty), the
// card leaves it as its mini card (the step-back spot when that is one),
// which the target swallows; a file cabinet's tray, or no target (the
// desk's file cabinet), files the card itself and the mini card goes.
void StackScene_PlaceInFileCabinet(RAMReference scene, RAMReference target);
// Dropping a mini card on a scene that expands mini cards (without the
// option key) whose target is of the stack's prototype's class: `handled`,
// and when `really` the mini card goes and its card moves into the stack
// (gone to when the scene is on screen). Otherwise not handled.
int32_t StackScene_Swallow(RAMReference scene, RAMReference object, bool really, bool* handled);
// The pause before the mini card a sent card came from hops to the out box.
inline constexpr uint32_t kOutBoxHopDelayMilliseconds = 200;

std::span<const SystemMethod> StackSceneOperations();
void EnterStackSceneRoutines();
