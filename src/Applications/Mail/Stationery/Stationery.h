// Class Stationery (154): a pad of a prototype message card. Fields after
// Box's: image (the pad's picture; nil draws the card's small image as a
// pad), card (the prototype), dependency (an object that must still exist
// for the pad to work) and hopTarget (where new mini cards go; nil: the
// current scene). A tap makes a new card from the prototype, lays its mini
// card in the hop target and opens it; a drag lets the pen carry the mini
// card; an option-tap opens the prototype itself. The pad goes when its
// prototype goes, and the default pad hands its role to the postcard pad
// when it is destroyed.
//
// Class DefaultFontStationery (600): a pad whose new cards' unmarked text
// takes the stationery window's default text style.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

#include "Utilities/Geometry.h"

inline constexpr ClassNumber kStationeryClassNumber{154};
inline constexpr ClassNumber kDefaultFontStationeryClass{600};

// The name card new messages of auto-addressing pads go to, the default
// pad's spotlight picture, the message icon and the prototype proxy of a
// datebook item attached to a message (nil where the image has none).
extern RAMReference iCurrentContact;
extern RAMReference iSpotLight;
extern RAMReference iMessageIcon;
extern RAMReference iPrototypeTaskProxy;

namespace stationery_fields {
extern const uint32_t kImage, kCard, kDependency, kHopTarget;
}  // namespace stationery_fields

// How far each sheet of the drawn pad lies above the one before.
inline constexpr int32_t kPadSheetStep = 768;
// How far above a gadget window's gadget a new mini card lands.
inline constexpr int32_t kHopAboveGadget = 5120;

RAMReference Stationery_Card(RAMReference self);
void Stationery_SetCard(RAMReference self, RAMReference card);
RAMReference Stationery_HopTarget(RAMReference self);
// The prototype copied near `near` and prepared as a new message; nil
// without a prototype.
RAMReference Stationery_CreateNewCard(RAMReference self, RAMReference near);
// A new card as a freshly written message: to be filled in when addressed
// (unless noSubstituteCard), no stationery, unseen and deletable deep.
void Stationery_PrepareNewCard(RAMReference card);
// The new card's mini card installed in the place, the card made near
// `near`; the sender is the current user and the mini card remembers the
// pad. Nil without a prototype.
RAMReference Stationery_NewMiniCard(RAMReference self, RAMReference place, RAMReference near);
// A new addressed message: recipients and subject of the source card,
// the receiver, the item (a view laid on the card, a name card addressed,
// a datebook item attached with its participants as recipients). Answers
// the new card.
RAMReference Stationery_CreateMessageNear(RAMReference self, RAMReference source, RAMReference item,
                                          RAMReference receiver, RAMReference place);
void Stationery_SetCurrentStationery(RAMReference self, RAMReference stationery);
RAMReference Stationery_Touch(RAMReference self, RAMReference touch);
void Stationery_Draw(RAMReference self);
void Stationery_CalcBoundsBox(RAMReference self, Box* box);
void Stationery_Notice(RAMReference self, RAMReference changed, bool destroyed);
void Stationery_Finalize(RAMReference self);
void Stationery_AboutToShow(RAMReference self);
void Stationery_AboutToHide(RAMReference self);
RAMReference DefaultFontStationery_CreateNewCard(RAMReference self, RAMReference near);

std::span<const SystemMethod> StationeryOperations();
std::span<const SystemMethod> DefaultFontStationeryOperations();
void InstallStationeryRoutines();
