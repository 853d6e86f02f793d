/*
 * Decides whether a folder takes a card, empties a folder into another place, and gives access to
 * the folder's stored matching rules. MatchCard reads the rule flags through a table of bit places
 * and tries the rules in a fixed order. Moving and renaming run the inherited method first and
 * then refresh what depends on the folder's names. The method table at the end binds these
 * functions to operation numbers, so they can be reached through Send as well as by name.
 */
#include "Applications/FileCabinet/Folder.h"

#include <string>

#include "Applications/FileCabinet/DrawerStack.h"
#include "Applications/FileCabinet/FileCabinetCodeWords.h"
#include "Applications/FileCabinet/FolderForm.h"
#include "Applications/FileCabinet/FolderTray.h"
#include "BuildingBlocks/Text/Text.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/BuiltInDefinitions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "ViewSystem/Cards/HasContentList.h"
#include "ViewSystem/Cards/MiniCard.h"

using namespace file_cabinet_code_words;

namespace {

struct BitPlace {
  uint32_t offset, bit;
};
#define FOLDER_FLAG_PLACE(name) BitPlace{TAVEL_BIT_FIELD(_Folder_##name##_fixedOffset_)}
// Indexed by the number of a FolderFlag, so the rows must stay in the order of that enum:
// kShouldMatchDate is 6 and finds the seventh row. A row moved or left out would make flags read
// and write each other's bits.
const BitPlace kFlagPlaces[] = {
    FOLDER_FLAG_PLACE(acceptAnything),   FOLDER_FLAG_PLACE(useSentReceived),   FOLDER_FLAG_PLACE(acceptReceived),
    FOLDER_FLAG_PLACE(useMonth),         FOLDER_FLAG_PLACE(canMoveFolder),     FOLDER_FLAG_PLACE(canSortFolder),
    FOLDER_FLAG_PLACE(shouldMatchDate),  FOLDER_FLAG_PLACE(shouldMatchImage),  FOLDER_FLAG_PLACE(shouldMatchPerson),
    FOLDER_FLAG_PLACE(shouldMatchText),
};
#undef FOLDER_FLAG_PLACE
constexpr uint32_t kPersonToMatch = _Folder_personToMatch_fixedOffset_;
constexpr uint32_t kTextToMatch = _Folder_textToMatch_fixedOffset_;
constexpr uint32_t kImageToMatch = _Folder_imageToMatch_fixedOffset_;
constexpr uint32_t kDateToMatch = _Folder_dateToMatch_fixedOffset_;

// The day is ignored. A folder made by FolderTray_MakeMonthFolder stores the first of its month,
// so a card sent on the 17th still matches it, while the same month of another year does not.
bool SameMonth(int32_t a, int32_t b) {
  DateIntegers x, y;
  UnpackDate(a, x);
  UnpackDate(b, y);
  return x.year == y.year && x.month == y.month;
}

bool CardContains(RAMReference card, RAMReference piece, bool telecard) {
  return Yes(Send(card, telecard ? operation_CardOrEnvelopeContainsText : operation_MatchTextDeep, piece.Value()));
}

// The words of textToMatch, cut at commas; one space after a comma is not
// part of the next word, and an empty piece (as after a trailing comma)
// is passed over, since every card contains it.
bool MatchesAnyWord(RAMReference card, RAMReference text, bool telecard) {
  // Traced with "red, blue," of ten characters: the piece from 0 to 3 is tried, the comma at 3
  // moves position to 4 and the space moves it to 5, the piece from 5 to 9 is tried, and the comma
  // at 9 moves position to 10, which ends the loop.
  const std::u16string characters = TextCharacters(text);
  size_t position = 0;
  while (position < characters.size()) {
    const size_t comma = characters.find(u',', position);
    const size_t end = comma == std::u16string::npos ? characters.size() : comma;
    if (end > position) {
      const RAMReference piece = NewTextFromCharacters(characters.data() + position, uint32_t(end - position));
      const bool found = CardContains(card, piece, telecard);
      if (found) return true;
    }
    if (comma == std::u16string::npos) break;
    position = comma + 1;
    if (position < characters.size() && characters[position] == u' ') ++position;
  }
  return false;
}

}  // namespace

bool Folder_Flag(RAMReference folder, FolderFlag flag) {
  const BitPlace place = kFlagPlaces[uint32_t(flag)];
  return ReadBitField(folder, place.offset, place.bit) != 0;
}
void Folder_SetFlag(RAMReference folder, FolderFlag flag, bool on) {
  const BitPlace place = kFlagPlaces[uint32_t(flag)];
  WriteBitField(folder, place.offset, place.bit, on ? 1 : 0);
}
int32_t Folder_DateToMatch(RAMReference folder) { return int32_t(ReadWordField(folder, kDateToMatch)); }
void Folder_SetDateToMatch(RAMReference folder, int32_t date) { WriteWordField(folder, kDateToMatch, uint32_t(date)); }
RAMReference Folder_TextToMatch(RAMReference folder) { return ReadReferenceField(folder, kTextToMatch); }
RAMReference Folder_ImageToMatch(RAMReference folder) { return ReadReferenceField(folder, kImageToMatch); }
// The full contact behind the stored person is preferred, with the stored one as the fallback. Nil
// means no person is stored, and MatchCard then skips its person test.
RAMReference Folder_PersonToMatch(RAMReference folder) {
  const RAMReference person = ReadReferenceField(folder, kPersonToMatch);
  if (!Exists(person)) return nilObject;
  const RAMReference full = Ask(person, operation_FullContactIfAny);
  return Exists(full) ? full : person;
}

// Asking can change the folder: a missing list is created and stored at once, so later calls find
// it. Code that must leave the folder as it is reads HasContentList_List instead.
RAMReference Folder_ContentList(RAMReference folder) {
  if (!Exists(folder)) return nilObject;
  RAMReference list = HasContentList_List(folder);
  if (!Exists(list)) {
    list = Object_NewNear(StackOfCards_, folder, 0);
    HasContentList_SetList(folder, list);
  }
  return list;
}

int32_t Telecard_DateSentOrZero(RAMReference card) {
  if (!Is(card, kTelecardClass)) return 0;
  uint32_t time = 0;
  return int32_t(Send(card, operation_DateSent, HostWord(&time)));
}

// The sent state can refuse a card outright, and the image rule, when on, decides alone. The date,
// text and person rules can only accept: a miss goes on to the next rule, down to acceptAnything.
// So a folder set to May with acceptAnything on still takes a June telecard, by the last line.
// Cards that are not telecards skip the sent state, date and person rules.
bool Folder_MatchCard(RAMReference folder, RAMReference card) {
  if (!Exists(card)) return false;
  const bool telecard = Object_Implements(card, kTelecardClass);
  const auto flag = [&](FolderFlag f) { return Folder_Flag(folder, f); };
  // The answer to WasSent must equal the acceptReceived flag. With the flag on, the telecards
  // answering yes go on, and those are the ones whose sender is taken as the correspondent further
  // down.
  if (flag(FolderFlag::kUseSentReceived) && telecard &&
      Yes(Send(card, operation_WasSent)) != flag(FolderFlag::kAcceptReceived))
    return false;
  if (telecard && flag(FolderFlag::kShouldMatchDate)) {
    int32_t sent = Telecard_DateSentOrZero(card);
    // A telecard without a sent date counts as one of today. FolderTray_MakeMonthFolder makes the
    // same choice, so the two agree on its month.
    if (sent == 0) sent = LocalDate();
    if (SameMonth(sent, Folder_DateToMatch(folder))) return true;
  }
  if (flag(FolderFlag::kShouldMatchImage)) {
    const RAMReference stamp = Folder_ImageToMatch(folder);
    const RAMReference image = Exists(stamp) ? Ask(stamp, operation_Image) : nilObject;
    // With the image rule on but no image to compare, the card is refused, even if acceptAnything
    // is on.
    if (!Exists(image)) return false;
    return Yes(Send(card, telecard ? operation_CardOrEnvelopeDisplaysImage : operation_MatchImageDeep, image.Value()));
  }
  const RAMReference text = Folder_TextToMatch(folder);
  if (flag(FolderFlag::kShouldMatchText) && Exists(text) && !TextCharacters(text).empty() &&
      MatchesAnyWord(card, text, telecard))
    return true;
  if (telecard && flag(FolderFlag::kShouldMatchPerson)) {
    const RAMReference correspondent =
        Yes(Send(card, operation_WasSent)) ? Ask(card, operation_Sender) : Ask(card, operation_FirstRecipient);
    const RAMReference person = Folder_PersonToMatch(folder);
    if (Exists(correspondent) && Exists(person)) {
      if (Yes(Send(correspondent, operation_IsSameCorrespondent, person.Value()))) return true;
      if (Send(person, operation_Category) == 5 && Yes(Send(person, operation_HasCorrespondent, correspondent.Value())))
        return true;
    }
  }
  return flag(FolderFlag::kAcceptAnything);
}

void Folder_PlaceInFileCabinet(RAMReference folder, RAMReference destination) {
  const RAMReference content = Folder_ContentList(folder);
  const bool tray = Is(destination, FolderTray_);
  while (CountOf(content) > 0) {
    const RAMReference card = At(content, 1);
    if (!Exists(card)) {
      // An empty entry is dropped here, or the count would never reach 0.
      Send(content, operation_RemoveAt, 1u);
      continue;
    }
    // The card leaves the folder before the destination is offered it, so with no destination it
    // is simply taken out.
    Send(card, operation_MoveToStack, 0u);
    if (tray) {
      Send(destination, operation_FileCard, card.Value());
    } else if (Exists(destination)) {
      const RAMReference mini = Object_NewTransient(kMiniCardClass, 0);
      MiniCard_SetTarget(mini, card);
      Dot origin{};
      Send(destination, operation_Swallow, mini.Value(), HostWord(&origin), 1u);
    }
    // A card neither swallowed nor filed stays out of the folder; a card
    // still there would be met again forever.
    if (Send(content, operation_Search, card.Value()) != 0) break;
  }
  Send(folder, operation_DirtyContent);
}

namespace {
bool IsDrawer(RAMReference stack) { return Is(stack, DrawerStack_); }
// Reads the list without making one, since a folder that has none holds no cards to set up.
void SetUpReinstallEntriesOf(RAMReference folder) {
  const RAMReference content = HasContentList_List(folder);
  if (Exists(content)) Send(content, operation_SetUpReinstallEntries);
}
}  // namespace

// The stack is read before and after the inherited move, so the entries are set up again just when
// the folder has arrived in a different drawer. A move to nil, or to the drawer it is already in,
// adds nothing.
void Folder_MoveToStack(RAMReference folder, RAMReference stack) {
  const RAMReference before = Ask(folder, operation_Stack);
  InheritedObjectMethod(kFolderClass, folder.Value(), operation_MoveToStack, Arguments(stack.Value()));
  const RAMReference now = Ask(folder, operation_Stack);
  if (Exists(now) && now != before && IsDrawer(now)) SetUpReinstallEntriesOf(folder);
}

// The new name must be stored before the entries are set up, because their checksums are taken
// from the names. The tray is redrawn just when this drawer is its current one, since other
// drawers' tabs are not on view.
void Folder_SetName(RAMReference folder, RAMReference name) {
  InheritedObjectMethod(kFolderClass, folder.Value(), operation_SetName, Arguments(name.Value()));
  const RAMReference drawer = Ask(folder, operation_Stack);
  if (!IsDrawer(drawer)) return;
  SetUpReinstallEntriesOf(folder);
  const RAMReference tray = ReadReferenceField(drawer, drawer_stack_fields::kFolderTray);
  if (Is(tray, FolderTray_) && Ask(tray, operation_List).Value() != 0 &&
      Send(Ask(tray, operation_List), operation_At, Send(tray, operation_Index)) == drawer.Value())
    Send(tray, operation_DirtyContent);
}

namespace {

using namespace native_routine_table;

const NamedMethod kMethods[] = {
    {operation_MatchCard.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Folder_MatchCard(Ref(s), Ref(a.words[0])) ? 1 : 0; },
     "Folder_MatchCard"},
    {operation_PlaceInFileCabinet.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Folder_PlaceInFileCabinet(Ref(s), Ref(a.words[0])), 0; },
     "Folder_PlaceInFileCabinet"},
    {operation_MoveToStack.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Folder_MoveToStack(Ref(s), Ref(a.words[0])), 0; },
     "Folder_MoveToStack"},
    {operation_SetName.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Folder_SetName(Ref(s), Ref(a.words[0])), 0; },
     "Folder_SetName"},
    {operation_Finalize.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The choice list must let go of the folder before the inherited Finalize runs, or it would
       // go on naming a folder that is gone.
       if (Exists(iFolderChoiceList) && Send(iFolderChoiceList, operation_Search, uint32_t(s)) != 0)
         Send(iFolderChoiceList, operation_Remove, uint32_t(s));
       return InheritedObjectMethod(kFolderClass, s, operation_Finalize, a);
     },
     "Folder_Finalize"},
    {operation_CalcInsidePart.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return uint32_t(InsidePartCountingBorder(
           int32_t(uint32_t(InheritedObjectMethod(kFolderClass, s, operation_CalcInsidePart, a)))));
     },
     "Folder_CalcInsidePart"},
    // A folder of the main tray is shown in its drawer first.
    {operation_GoToVia.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       if (Exists(iMainFolderTray) && Exists(FolderTray_DrawerContainingFolder(iMainFolderTray, Ref(s))))
         FolderTray_PrepareToDisplayFolder(iMainFolderTray, Ref(s));
       return InheritedObjectMethod(kFolderClass, s, operation_GoToVia, a);
     },
     "Folder_GoToVia"},
};
constexpr auto kEntries = MethodEntries(kMethods, kFolderFirst);

}  // namespace

std::span<const SystemMethod> FolderOperations() { return kEntries; }
void InstallFolderRoutines() { InstallMethods(kMethods, kFolderFirst); }
