// SceneAdditions (class 508): what a scene carries of its own (commands,
// rules, tool-page items, stamps for the scene drawer, an extra bank of
// stamp drawers), made on first need and kept with the scene.
//
// Installing never removes anything. Tool items and the bank are merged
// into the shared lists when the scene opens (InstallAdditions) and taken
// out again when it closes (RemoveAdditions), so they are there exactly
// while the scene is current; commands, rules and scene stamps are read
// from the current scene by their choosers.
//
// A two-entry list's entries are each a single object or a list. Entry 2
// always holds entry 1's items in entry 1's order, then its own; when both
// entries are one list, both variants share it until an item is installed
// into entry 2 alone, which splits them.
//
// A record, a list or a field that a damaged image makes something else is
// taken as missing: nothing is read through it.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kSceneAdditionsClass{508};
inline constexpr ClassNumber kPerSceneInstallSpecifierClass{786};
// The classes of items the additions tell apart (of other subsystems).
inline constexpr ClassNumber kStampBankClass{785};
inline constexpr ClassNumber kToolPageClass{788};

// The shared lists the additions are merged into, and what is shown or
// hidden around an installation (indexicals; nil until bound or set).
extern RAMReference iToolPageList;
extern RAMReference iStampDrawerChoiceList;
extern RAMReference iStampDrawerNameList;
extern RAMReference iOrvikHatGadget;
extern RAMReference iRuleGadget;
extern RAMReference iToolGadget;
extern RAMReference iCommandWindow;

// The fields of a record (nil for an object that is not one).
enum class AdditionsField : uint8_t {
  kOwnerScene,
  kCommands,
  kRules,
  kRulesHelp,
  kTools,
  kStamps,
  kStampBankNames,
  kStampBankContents,
};
RAMReference SceneAdditions_Field(RAMReference additions, AdditionsField field);
void SceneAdditions_SetField(RAMReference additions, AdditionsField field, RAMReference value);

// The scene's record, or nil when it has none (or what it holds is no
// record).
RAMReference Scene_ExistingAdditions(RAMReference scene);
// The scene's record, made near the scene (its owner the scene) when it
// has none; nil for an object without the scene's fields.
RAMReference Scene_GetOrMakeAdditions(RAMReference scene);

// Adds the item to the two-entry list, to entry 2 alone when `second`.
void InstallOneItem(RAMReference twoEntryList, RAMReference item, bool second);
void SceneAdditions_SetStamps(RAMReference additions, RAMReference list);
void SceneAdditions_InstallNewAddition(RAMReference additions, RAMReference item, bool second);

// What an item installs into a scene: a per-scene install specifier's
// install object, entry flag and receiverCardIndex; any other item itself,
// entry 1 and index 0.
struct SceneInstallParts {
  RAMReference install;
  bool second = false;
  uint32_t receiverCardIndex = 0;
};
SceneInstallParts SceneInstallPartsOf(RAMReference item);

void Scene_InstallInto(RAMReference scene, RAMReference item);
void Scene_InstallAdditions(RAMReference scene);
void Scene_RemoveAdditions(RAMReference scene);
// The receiver, when it exists, gets InstallInto with the specifier;
// otherwise an existing fallback other than the specifier installs itself.
void PerSceneInstallSpecifier_InstallSelf(RAMReference specifier);

// The operations, for worlds that define the classes themselves: the
// record's, the specifier's, and those the scene answers about its record.
std::span<const SystemMethod> SceneAdditionsOperations();
std::span<const SystemMethod> PerSceneInstallSpecifierOperations();
std::span<const SystemMethod> SceneAdditionsSceneOperations();
// Enters the routines, their image names and the indexicals.
void EnterSceneAdditionsRoutines();
