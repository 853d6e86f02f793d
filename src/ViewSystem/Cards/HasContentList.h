// HasContentList (class 358): the mixin of a holder that shows a whole list
// of cards (the in box and out box, folders, mail stacks). A mini card
// dropped on it whose card is of the list's prototype kind moves its card
// into the list; the in box takes messages but no folders, the out box only
// messages that are ready to send (an unready one answers 2 and stays), and
// from the desk a folder holding ready messages, of which exactly those not
// sent yet go. Clearing sends the list to the trash: one card as its own
// mini card, several in a copy of iFolder named after the holder.
//
// IndexScene (class 359): a scene whose content is such a list, shown in
// its first list view.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kHasContentListClass{358};
inline constexpr ClassNumber kIndexSceneClass{359};
// The kinds of card a holder tells apart (of other subsystems).
inline constexpr ClassNumber kFolderCardClass{260};
inline constexpr ClassNumber kTelecardCardClass{543};

extern RAMReference iInBoxStack;
extern RAMReference iMainDesktop;
extern RAMReference iCantClearError;
extern RAMReference iFolder;

// The answers of a holder's Swallow.
inline constexpr uint32_t kRefused = 0;
inline constexpr uint32_t kSwallowed = 1;
inline constexpr uint32_t kNotReadyForTheOutBox = 2;

RAMReference HasContentList_List(RAMReference holder);
void HasContentList_SetList(RAMReference holder, RAMReference list);
// `handled` false: the object is no mini card of the list's kind, and the
// inherited Swallow decides.
uint32_t HasContentList_Swallow(RAMReference holder, RAMReference object, const Dot& dot, bool really, bool* handled);
void HasContentList_HopContentsToTrash(RAMReference holder);

// The list when it is a stack of cards, else nil.
RAMReference IndexScene_Stack(RAMReference scene);
void IndexScene_OpenScene(RAMReference scene);

std::span<const SystemMethod> HasContentListOperations();
std::span<const SystemMethod> IndexSceneOperations();
void EnterHasContentListRoutines();
