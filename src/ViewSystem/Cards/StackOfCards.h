// StackOfCards (class 103): an ordered, dense object list of cards, index 1
// the first card, shown by its stack scene (stackScene, or iContainerScene
// when it has none). While the scene tracks the stack (tracking enabled,
// the scene showing this very stack), every insertion and removal moves
// the scene's card number so that the same card stays shown (card_tracking
// has the rules). A stack that is not dense leaves nil where a card was
// removed. A stack is named system-wide by the indexical of
// iStackIndexicalList whose value it is.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kStackOfCardsClass{103};
inline constexpr ClassNumber kSortedStackOfCardsClass{478};

extern RAMReference iContainerScene;
extern RAMReference iStackIndexicalList;
extern RAMReference iSingleCardScene;

enum class StackFlag : uint8_t { kCanWrap, kCanDelete, kContainsNewItems, kDisableCardTracking };
// False (and nothing written) for an object too small for the stack's fields.
bool StackOfCards_Flag(RAMReference stack, StackFlag flag);
void StackOfCards_SetFlag(RAMReference stack, StackFlag flag, bool on);
RAMReference StackOfCards_ProtoCard(RAMReference stack);
// The stack's scene: stackScene, else iContainerScene.
RAMReference StackOfCards_StackScene(RAMReference stack);
void StackOfCards_SetStackScene(RAMReference stack, RAMReference scene);
// The scene when it tracks this stack's card number, else nil.
RAMReference StackOfCards_StackSceneIfShouldTrackCardNum(RAMReference stack);
// Destroys, from the last card to the first, every card in built-in
// storage that can be deleted deep, driving the busy cursor for each.
void StackOfCards_DestroySystemStorageContents(RAMReference stack);
// Files every card into the container (FileTo of each card, over the
// cards as they were); moving first turns the stack's scene to card 1.
void StackOfCards_FileTo(RAMReference stack, RAMReference container, RAMReference where, bool move);
// The indexical of iStackIndexicalList whose value is the stack, or nil.
RAMReference IndexicalFromStack(RAMReference stack);
// Whether the object is a stack of cards (with the stack's fields).
bool IsStackOfCards(RAMReference object);

std::span<const SystemMethod> StackOfCardsOperations();
std::span<const SystemMethod> StackOfCardsIntrinsics();
std::span<const SystemMethod> SortedStackOfCardsOperations();
void EnterStackOfCardsRoutines();
