// The places views are moved into, as the view system sees them: a shelf
// (151); a card (50) that may be locked and belongs to a stack (whose
// StackScene is the stack's scene); a scene (277) showing a current card;
// a doorway (213) leading to a destination, locked when it holds a lock;
// a folder (260) that records what it swallows; a mini card (113) standing
// for a target; a snapshot (138, a box) of a destination; and the
// confirmation dialog, which records what it is asked. The doorway, the
// mini card and the snapshot mix in the swallower.
//
// Recorded lines: "refreshed <scene>", "folder swallowed",
// "asked <prompt> to SetLocked(0) on <card>" (the dialog that passes a
// boolean), "asked <prompt> to <operation> on <receiver> with <names>,
// sound <sound>, always <0|1>" (the other), "marked <card>'s form
// modified(<flag>)" and "promoted <card>'s form". A form (111) is a plain
// view; a card answers the prototype form it was given.
#pragma once

#include <string>

#include "ClassWorldFixture/ClusterWorld.h"
#include "ViewSystem/Fakes/FakeShelf.h"
#include "Underpinnings/ObjectFramework/References.h"

namespace fakes {

inline constexpr ClassNumber kFakeCardClass{50};
inline constexpr ClassNumber kFakeFormClass{111};
inline constexpr ClassNumber kFakeMiniCardClass{113};
inline constexpr ClassNumber kFakeSnapshotClass{138};
inline constexpr ClassNumber kFakeDoorwayClass{213};
inline constexpr ClassNumber kFakeFolderClass{260};
inline constexpr ClassNumber kFakeSceneClass{277};
inline constexpr ClassNumber kFakeStackClass{1787};
inline constexpr ClassNumber kFakeConfirmationClass{1788};

// Defines the classes over the view class (with the view's fixed words),
// the box and the swallower; the recorder must be entered too.
void EnterFakePlaces(ClusterWorld& world, uint32_t viewWords);

// The one reference each place keeps: a doorway's or a snapshot's
// destination, a mini card's target, a scene's current card, a card's
// stack (a stack's scene).
void SetPlaceReference(RAMReference place, RAMReference reference);
// A doorway's lock, a card's being locked.
void SetLock(RAMReference doorway, RAMReference lock);
void SetLocked(RAMReference card, bool locked);
bool Locked(RAMReference card);
// A name the records use.
void NamePlace(RAMReference object, const std::string& name);
// What a card answers as its prototype form (nil until set).
void SetPrototypeForm(RAMReference card, RAMReference form);
RAMReference NewFakeStack(RAMReference scene);
RAMReference NewFakeConfirmation();

}  // namespace fakes
