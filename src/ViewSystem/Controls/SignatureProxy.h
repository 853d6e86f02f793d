// SignatureProxy (class 583): a stamp that stands for the signature kept
// by its signature pad (class 163). When it is about to show, visible, and
// the pad's signature is a view other than a proxy, a copy of that view
// takes the proxy's place (same container, same origin) and the proxy
// stays there hidden. A tap on it, or a drop of it out of a window, goes
// to the signature scene (iSignatureScene).
//
// Fields: the stamp's, then pad. The pad's signature is the first field of
// its own, after a box's fields.
#pragma once

#include <span>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kSignatureProxyClass{583};

// The scene in which the user writes a signature (nil: none).
extern RAMReference iSignatureScene;

// The signature a pad keeps (nil without pad or signature).
RAMReference SignaturePadSignature(RAMReference pad);
void SignatureProxy_AboutToShow(RAMReference self);
void SignatureProxy_Tap(RAMReference self, RAMReference touchInput);
void SignatureProxy_DroppedFromWindow(RAMReference self, RAMReference window);

std::span<const SystemMethod> SignatureProxyOperations();
void EnterSignatureProxyRoutines();
