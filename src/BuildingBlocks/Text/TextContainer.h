// TextContainer (250, a HasText): an object that answers every text
// operation while its characters live in a separate text, its data store,
// which each subclass keeps (DataStore, SetDataStore). The core operations
// go to the store; without one the container reads as an empty text. A
// change made while there is no store thaws the container first (a subclass
// makes its store there) and freezes it again afterwards, so an edit that
// leaves the store empty and unstyled ends without a store; a failure of the
// change is raised again once the container is frozen back.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "BuildingBlocks/Text/HasText.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kTextContainerClass{250};
inline constexpr ClassNumber kEditsTargetClass{19};

inline constexpr OperationNumber kDataStoreOperation{0x2e5};
inline constexpr OperationNumber kSetDataStoreOperation{0x2e6};
inline constexpr OperationNumber kReplacingContentsOperation{0x102c};  // (destroyed flag)
inline constexpr OperationNumber kReplacedContentsOperation{0x1033};
inline constexpr OperationNumber kSetTargetOperationOfText{0x1025};

RAMReference TextContainer_DataStore(RAMReference self);
void TextContainer_ReplaceTextData(RAMReference self, const TextRange* range, const char16_t* characters,
                                   uint32_t count, RAMReference style);
void TextContainer_MarkTextRange(RAMReference self, const TextRange* range, RAMReference style);
// The store's Freeze, whose answer (nil for a store it destroyed) becomes
// the store.
void TextContainer_Freeze(RAMReference self);

// TextContainer's operations with HasText's that it does not override.
std::vector<SystemMethod> TextContainerClassOperations();
void InstallTextContainerRoutines();
