// Folder (class 260): a card of the file cabinet holding cards in its
// content list, with the rules by which it takes a card being filed
// (MatchCard): sent or received state first, then the month, a stamp's
// image, words, the correspondent, and last acceptAnything.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "Folder.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kFolderClass = Folder_;
inline constexpr ClassNumber kTelecardClass = Telecard_;

// The flags in their declared order.
enum class FolderFlag : uint32_t {
  kAcceptAnything,
  kUseSentReceived,
  kAcceptReceived,
  kUseMonth,
  kCanMoveFolder,
  kCanSortFolder,
  kShouldMatchDate,
  kShouldMatchImage,
  kShouldMatchPerson,
  kShouldMatchText,
};

bool Folder_Flag(RAMReference folder, FolderFlag flag);
void Folder_SetFlag(RAMReference folder, FolderFlag flag, bool on);
int32_t Folder_DateToMatch(RAMReference folder);
void Folder_SetDateToMatch(RAMReference folder, int32_t date);
RAMReference Folder_TextToMatch(RAMReference folder);
RAMReference Folder_ImageToMatch(RAMReference folder);
RAMReference Folder_PersonToMatch(RAMReference folder);
// The folder's content list, a stack of cards made near it when it has none.
RAMReference Folder_ContentList(RAMReference folder);
bool Folder_MatchCard(RAMReference folder, RAMReference card);

// Empties the folder, first card first: into a tray by its filing, into
// anything else as a mini card it swallows at (0, 0).
void Folder_PlaceInFileCabinet(RAMReference folder, RAMReference destination);
// A folder that comes to a drawer, or is renamed in one, sets up its
// cards' reinstall entries again (their checksums follow the names).
void Folder_MoveToStack(RAMReference folder, RAMReference stack);
void Folder_SetName(RAMReference folder, RAMReference name);

// A telecard's sent date; 0 for anything else or a telecard not yet sent.
int32_t Telecard_DateSentOrZero(RAMReference card);

std::span<const SystemMethod> FolderOperations();
void InstallFolderRoutines();
