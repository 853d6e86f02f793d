// CardScene (class 257): a scene whose content is one card. Its current
// card is its first subview of class Card (a stack scene answers its
// stack's card instead, through dispatch); installing moves that card into
// the scene at the back and shows it, removing unlinks it.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kCardSceneClass{257};

// The scene's first subview of class Card, or nil.
RAMReference CardScene_FirstCard(RAMReference scene);
// The current card as the scene's class answers it.
RAMReference CardScene_CurrentCard(RAMReference scene);
void CardScene_InstallCurrentCard(RAMReference scene);
void CardScene_RemoveCurrentCard(RAMReference scene);
// With useCardName: the card's type description, or the scene's own name
// without a card; otherwise the inherited place name.
RAMReference CardScene_PlaceName(RAMReference scene);
RAMReference CardScene_DefaultTool(RAMReference scene);

std::span<const SystemMethod> CardSceneOperations();
void EnterCardSceneRoutines();
