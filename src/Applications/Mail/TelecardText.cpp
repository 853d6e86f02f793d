// The message card's texts, dates and sorting, the unwrapping of its main
// text, and receiving.
#include "Applications/Mail/MailCodeWords.h"
#include "Applications/Mail/Telecard.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/HasTextComparison.h"
#include "BuildingBlocks/Text/Text.h"
#include "BuildingBlocks/Text/TextMapping.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "Corvane/Darezevor/MailAsking.h"
#include "Corvane/Darezevor/PersonalMessage.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/CommitChanges.h"
#include "Runtime/System/SystemServices.h"
#include "Boot/DeviceIndependent/BootServices.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/Cards/Card.h"
#include "ViewSystem/Cards/CardPlaces.h"
#include "ViewSystem/Cards/HasContentList.h"
#include "ViewSystem/Cards/StackOfCards.h"
#include "ViewSystem/Scenes/Scene.h"
#include "ViewSystem/ViewFramework/Viewable.h"

// Supplies the words a message card is listed, sorted and labelled by, and changes its subject and
// main text. The main text is reached only through the two accessors held here, which
// SetMainTextAccessors has to enter first. Receiving has two halves: Telecard_ReceiveCard marks
// the card and queues DeliverReceived, which files it later. Unwrapping goes from
// Telecard_ReallyUnwrap to UnwrappedText, which feeds the text run by run through ScanRun into the
// character scanner Scan and yields a new text only if a line was joined.
TAVEL_SYSTEM_GLOBAL constinit MainTextReader gMainTextReader = nullptr;
TAVEL_SYSTEM_GLOBAL constinit MainTextWriter gMainTextWriter = nullptr;

using namespace mail_asking;

// Both accessors are replaced together. Substitution and unwrapping need the pair and do nothing
// to the text while either is null.
void SetMainTextAccessors(MainTextReader reader, MainTextWriter writer) {
  gMainTextReader = reader;
  gMainTextWriter = writer;
}

RAMReference Telecard_MainText(RAMReference card) {
  return gMainTextReader == nullptr ? nilObject : gMainTextReader(card);
}
// True says that the writer was called, not that it stored the text.
bool Telecard_SetMainText(RAMReference card, RAMReference text) {
  if (gMainTextWriter == nullptr) return false;
  gMainTextWriter(card, text);
  return true;
}

namespace {

constexpr uint32_t kTimeFormat = 0x101;
constexpr uint32_t kDateFormat = 0x104;
// The modifier values Telecard_SetModifiedSubject acts on; with another value the subject is
// stored as given.
constexpr uint32_t kReplyModifier = 1, kForwardModifier = 2;
// Positions in iMailText of the templates that take the old subject. They have to follow the order
// of lines in that text.
constexpr uint32_t kReplyTemplateLine = 25, kForwardTemplateLine = 26;
constexpr uint32_t kNoDateLine = 1;
constexpr uint32_t kFindOptions = 0x1001;

bool WasSent(RAMReference card) { return Card_Flag(card, CardFlag::kSentFlag); }
RAMReference MessageOf(RAMReference card) { return Telecard_Message(card); }
// Each call makes a copy of the line. A caller that only uses it as a template destroys it
// afterwards; the others hand it on as their result.
RAMReference MailLine(uint32_t line) { return Exists(iMailText) ? CopyLine(iMailText, line) : nilObject; }
// Treats nil and an empty text alike, so callers need one test for both.
bool HasCharacters(RAMReference text) { return Exists(text) && HasText_TextLength(text) > 0; }

// The date and time a getter gives through its out word.
int32_t DateOf(RAMReference card, OperationNumber getter, uint32_t* time) {
  *time = 0;
  // The getter returns the date and writes the time through the address passed in the word. The
  // time was zeroed first, so it reads 0 if the getter writes nothing.
  return int32_t(AskWord(card, getter, Arguments(HostWord(time))));
}

// The larger value comes first: Order(200, 100) gives -1, which places the later date ahead. The
// 64-bit parameters hold signed dates and unsigned times without loss.
int32_t Order(int64_t a, int64_t b) { return a > b ? -1 : a < b ? 1 : 0; }

// Newer first: the other card counts as date 0, time 0 unless it is a
// message card.
int32_t CompareDates(RAMReference self, RAMReference other, OperationNumber getter) {
  // The getter is not sent to a card of another class, so its time keeps this starting value of 0.
  uint32_t myTime = 0, otherTime = 0;
  const int32_t mine = DateOf(self, getter, &myTime);
  const int32_t theirs = Is(other, kMessageCardClass) ? DateOf(other, getter, &otherTime) : 0;
  // The times matter only when both dates are equal.
  if (mine != theirs) return Order(mine, theirs);
  return Order(myTime, otherTime);
}

// A missing text is compared as an empty one, and the result is brought down to -1, 0 or 1.
int32_t CompareTexts(RAMReference a, RAMReference b) {
  const int32_t order = HasText_CompareTextCharacters(Exists(a) ? a : NewText(), Exists(b) ? b : NewText());
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

// The other party of a card: its sender once sent, else its first
// recipient.
RAMReference OtherParty(RAMReference card) {
  return Ask(card, WasSent(card) ? operation_Sender : operation_FirstRecipient);
}

RAMReference TypeDescription(RAMReference card) {
  RAMReference shortName = Ask(card, operation_Name);
  if (!HasCharacters(shortName))
    shortName = MailLine(Card_Flag(card, CardFlag::kIsStationery) ? 10 : Telecard_NeedsEnvelope(card) ? 11 : 12);
  const RAMReference party = OtherParty(card);
  // With nobody to name, the short name stands alone without a template.
  if (!Exists(party)) return shortName;
  const RAMReference line = MailLine(WasSent(card) ? 13 : 4);
  const RAMReference made = GenerateMessage(line, 0, shortName, Ask(party, operation_IdentifyingName), nilObject, nilObject);
  // The template was a copy made for this call; the generated text is what the caller gets.
  Destroy(line);
  return made;
}

// The first line of the contact's name, or of the mail text without one.
RAMReference FirstLineOfName(RAMReference contact) {
  const RAMReference name = Exists(contact) ? Ask(contact, operation_Name) : nilObject;
  return HasCharacters(name) ? CopyLine(name, 1) : MailLine(1);
}

RAMReference Label(RAMReference card) {
  const RAMReference party = OtherParty(card);
  if (!Exists(party)) return MailLine(14);
  RAMReference name = Ask(party, operation_IdentifyingName);
  // The identifying name is preferred; the plain name serves when that is nil or empty.
  if (!HasCharacters(name)) name = Ask(party, operation_Name);
  const RAMReference line = MailLine(WasSent(card) ? 15 : 16);
  const RAMReference made = GenerateSimpleMessage(line, name);
  Destroy(line);
  return made;
}

// An envelope shares its letter's message, so logging both would enter one letter twice.
// Stationery and cards flagged to stay out are refused too. The rest depends on whether the
// message has the contact as a correspondent.
bool ShouldAddToNameCardLog(RAMReference card, RAMReference contact) {
  const RAMReference message = MessageOf(card);
  if (!Exists(message) || Card_Flag(card, CardFlag::kIsEnvelope) || Card_Flag(card, CardFlag::kIsStationery) ||
      Card_Flag(card, CardFlag::kDontAppearInLog))
    return false;
  return Answers(message, operation_HasCorrespondent, Arguments(contact.Value()));
}

}  // namespace

RAMReference MailDateText(int32_t date, uint32_t time) {
  // The two special dates are handled before any formatting: 0 means no date, and the largest
  // 32-bit value gives no text at all.
  if (date == 0) return MailLine(kNoDateLine);
  if (date == 0x7FFFFFFF) return nilObject;
  // Times 0 and 0xFFFFFFFF both count as not known. A card dated today with time 0 therefore shows
  // the date, while one with another time shows the time.
  if (date == LocalDate() && time != 0 && time != 0xFFFFFFFF) return TimeAsTextWithFormat(time, kTimeFormat);
  return DateAsTextWithFormat(date, kDateFormat);
}

// The sort key is the number of the operation whose result the list shows. A negative result
// places self before other, and a key not handled here gives 0, so the cards count as equal.
int32_t Telecard_CompareCards(RAMReference self, RAMReference other, uint32_t sortKey) {
  const OperationNumber key(sortKey);
  // The key names the text, but the stored dates are compared, since formatted dates would not
  // sort by time.
  if (key == operation_DateReceivedAsText) return CompareDates(self, other, operation_DateReceived);
  if (key == operation_DateSentAsText || key == operation_DateAsText) return CompareDates(self, other, operation_DateSent);
  if (key == operation_SenderName || key == operation_RecipientName || key == operation_SenderOrRecipientName) {
    // Fetches the same kind of party from both cards, so the sides stay comparable. For the
    // combined key each card's own sent flag decides between sender and recipient.
    auto party = [&](RAMReference card) -> RAMReference {
      if (key == operation_SenderName) return Ask(card, operation_Sender);
      if (key == operation_RecipientName) return Ask(card, operation_FirstRecipient);
      return OtherParty(card);
    };
    return CompareTexts(Ask(party(self), operation_Name), Ask(party(other), operation_Name));
  }
  if (key == operation_TinyImage) {
    // The other card is asked by operation because it need not be a message card; self's flag is
    // read directly.
    const bool mine = Card_Flag(self, CardFlag::kWasSeen), theirs = Answers(other, operation_WasSeen);
    // Unseen cards come first: a seen self against an unseen other gives 1. Only cards alike in
    // this go on to the comparison by description.
    if (mine != theirs) return mine ? 1 : -1;
    return CompareTexts(TypeDescription(self), Ask(other, operation_TypeDescription));
  }
  if (key == operation_Subject) return CompareTexts(Telecard_Subject(self), Ask(other, operation_Subject));
  return 0;
}

// The label on screen holds the subject being edited.
RAMReference Telecard_Subject(RAMReference self) {
  const RAMReference label = Telecard_ShownLabel(self);
  // With no label on screen the stored subject is used, and a card without a message then yields
  // nil.
  return Ask(Exists(label) ? label : MessageOf(self), operation_Subject);
}

// The message is made if the card has none. The visible label has to change as well, because
// Telecard_Subject prefers it and would go on giving the old subject; when no label is shown the
// second send goes to nil and does nothing.
void Telecard_SetSubject(RAMReference self, RAMReference subject) {
  AskWord(Telecard_TheMessage(self), operation_SetSubject, Arguments(subject.Value()));
  AskWord(Telecard_ShownLabel(self), operation_SetSubject, Arguments(subject.Value()));
}

void Telecard_SubstituteSalutation(RAMReference self, RAMReference oldNames, RAMReference newNames) {
  RAMReference target = self;
  // For an envelope the partner is the letter, and that is where the main text is.
  if (Card_Flag(self, CardFlag::kIsEnvelope) && Is(Telecard_Envelope(self), kMessageCardClass))
    target = Telecard_Envelope(self);
  // Form data is stored before the main text is read, so the search does not miss what is still
  // held in the form. This happens even when the substitution then finds nothing to do.
  Card_StoreFormData(target);
  if (gMainTextReader == nullptr || gMainTextWriter == nullptr || !HasCharacters(oldNames)) return;
  const RAMReference text = gMainTextReader(target);
  if (!HasCharacters(text)) return;
  const TextRange all{0, HasText_TextLength(text)};
  TextRange where{};
  if (!HasText_FindText(text, oldNames, &all, 1, &where)) return;
  // The names take the style of the text they replace.
  const RAMReference style = HasText_TextRangeMark(text, &where, nullptr);
  // Nil new names mean removal: the old names are cut out and nothing takes their place.
  if (Exists(newNames)) {
    ReplaceTextRange(text, &where, newNames);
  } else {
    DeleteTextRange(text, &where);
  }
  // The range now has to cover the new names, whose length may differ. If 4 characters at position
  // 5 give way to 9, the style goes on start 5, length 9. After a deletion the length is 0 and no
  // style is set.
  const TextRange replaced{where.start, Exists(newNames) ? HasText_TextLength(newNames) : 0};
  if (replaced.length > 0 && Exists(style))
    AskWord(text, OperationNumber(kMarkTextRangeOperation), Arguments(HostWord(&replaced), style.Value()));
  // The text was changed in place; the writer then stores it on the card it was read from, which
  // may be the partner and not self.
  gMainTextWriter(target, text);
}

void Telecard_SetModifiedSubject(RAMReference self, RAMReference subject, uint32_t modifier) {
  if (modifier != kReplyModifier && modifier != kForwardModifier) return Telecard_SetSubject(self, subject);
  const RAMReference checks = modifier == kReplyModifier ? iReplyCheckTexts : iForwardCheckTexts;
  // An empty subject gets no reply or forward wording; it is stored as nil.
  if (!HasCharacters(subject)) return Telecard_SetSubject(self, nilObject);
  bool found = false;
  for (uint32_t line = 1; !found && Exists(checks); ++line) {
    const RAMReference check = CopyLine(checks, line);
    if (!HasCharacters(check)) {
      // The copy is released on this way out as well, since the break skips the release further
      // down.
      Destroy(check);
      break;
    }
    const TextRange all{0, HasText_TextLength(subject)};
    TextRange where{};
    found = HasText_FindText(subject, check, &all, kFindOptions, &where);
    Destroy(check);
  }
  // A subject already marked is stored unchanged.
  if (found) return Telecard_SetSubject(self, subject);
  // The template line for the modifier takes the old subject in. If no check text is bound, every
  // non-empty subject reaches this point.
  const RAMReference line = MailLine(modifier == kReplyModifier ? kReplyTemplateLine : kForwardTemplateLine);
  const RAMReference made = GenerateSimpleMessage(line, subject);
  Telecard_SetSubject(self, made);
  Destroy(line);
  Destroy(made);
}

namespace {

using namespace mail_code_words;
// Telecard_ReceiveCard queues this code and InstallTelecardTextRoutines binds it to
// DeliverReceived; both have to use the same value.
constexpr CodeWord kDeliverReceivedCode = kMailDeferredFirst;

// The deferred half of receiving, on the user actor: into the in box, the
// arrival trigger, and a commit soon. The card may have gone meanwhile.
void DeliverReceived(RAMReference card) {
  if (!Is(card, kMessageCardClass)) return;
  // Filed before the trigger is posted, so whatever answers the trigger finds the card in the in
  // box.
  AskWord(card, operation_MoveToStack, Arguments(iInBoxStack.Value()));
  AskWord(iMessageArrivedTrigger, operation_PostTrigger, Arguments(card.Value()));
  // Tested again because the sends above may have led to the card's removal.
  if (!Exists(card)) return;
  IntrinsicIfEntered(intrinsic_PermitIdle);
  System_CommitAllChangesSoon(ClassNumber(82));
}

}  // namespace

void Telecard_ReceiveCard(RAMReference self) {
  // These marks are set at once and do not wait for the deferred half, so the card is already
  // locked, unseen and sent when that runs. With the sent flag on, OtherParty gives the sender,
  // which is who received mail should be listed under.
  AskWord(self, operation_SetCanDelete, Arguments(1u));
  Card_SetFlag(self, CardFlag::kLocked, true);
  Card_SetFlag(self, CardFlag::kWasSeen, false);
  // Sent as an operation, unlike the two flags above, because a letter and its envelope share the
  // sent flag.
  AskWord(self, operation_SetSentFlag, Arguments(1u));
  uint32_t time = 0;
  // A received date that is already there is kept; only a card with date 0 is stamped with the
  // present date and time.
  if (DateOf(self, operation_DateReceived, &time) == 0)
    AskWord(self, operation_SetDateReceived, Arguments(uint32_t(LocalDate()), LocalTime()));
  // Passes only the card's reference, and the card may be gone when the routine runs;
  // DeliverReceived checks for that.
  Semaphore_RunSoon(true, TransitionVector{kDeliverReceivedCode, 0}, self.Value());
}

void Telecard_GoToInReplyToCard(RAMReference self) {
  // Nothing happens when the answered message cannot be found among the cards.
  const RAMReference answered = FindMessageID(Ask(self, operation_InReplyTo));
  if (!Exists(answered)) return;
  // The way back is recorded only in a scene flagged as a message viewer. Elsewhere the jump is
  // made without leaving a trace in the mini card stack.
  if (Exists(iCurrentCard) && HasSceneFields(iCurrentScene) && Scene_Flag(iCurrentScene, SceneFlag::kMessageViewer) &&
      IsList(iMiniCardStack)) {
    // An empty stack first gets the scene's own step-back spot, so that it stays the last stop on
    // the way back. A first jump leaves the spot and a mini card of the current card; a second
    // adds one more mini card at the end.
    if (Count(iMiniCardStack) == 0 && Exists(Scene_StepBackSpot(iCurrentScene)))
      AddLast(iMiniCardStack, Scene_StepBackSpot(iCurrentScene));
    AddLast(iMiniCardStack, Card_NewMiniCard(iCurrentCard));
  }
  AskWord(answered, operation_GoToVia, Arguments(0u));
}

// Takes the card out of the message index before it goes, or the index would keep pointing at it.
// Cards whose message has no identifier are skipped.
void Telecard_Finalize(RAMReference self) {
  const RAMReference message = MessageOf(self);
  if (Is(message, kPersonalMessageClass) && Exists(iMessageIndex) && Exists(Ask(message, operation_MessageID)))
    AskWord(iMessageIndex, operation_Exclude, Arguments(self.Value()));
}

namespace {

// The scanner of hard-wrapped text.
enum UnwrapStatus : uint8_t {
  kStartingLine = 0,
  kInJoinableLine = 1,
  kInJoinableLineAfterSpace = 2,
  kInNonJoinableLine = 3,
  kAfterSpaceAndJoinableNewLine = 4,
  kAfterJoinableNewLine = 5,
};

// The state passes from one style run to the next, so a line made of several styles is judged as a
// whole.
struct UnwrapParams {
  RAMReference unwrappedText;
  // Set only by a real join; UnwrappedText uses it to choose between the new text and nil.
  bool textChanged = false;
  uint32_t charactersTillNextSpin = 0;
  UnwrapStatus status = kStartingLine;
  // Characters read since the last line break, spaces included.
  uint32_t lineLength = 0;
  uint32_t spacesInRun = 0;
};

// A shorter line is taken as broken on purpose: its break stays after 29 characters and may be
// joined after 30.
constexpr uint32_t kShortestJoinedLine = 30;
constexpr uint32_t kCharactersPerSpin = 1024;

// Closing brackets, stops and similar marks. A line that begins with one of these keeps the break
// before it.
bool PreventsJoining(char16_t c) {
  switch (c) {
    case u')': case u']': case u'}': case u',': case u'.': case u':': case u';': case u'#': case u'%':
    case 0x00A0: case 0x3000: case 0x3001: case 0x3002: case 0x300D: case 0x300F: case 0x3011: case 0x3015:
    case 0x3017: case 0x3019: case 0x301B:
      return true;
    default:
      return false;
  }
}
// Ranges with Chinese and Japanese characters, whose lines are joined without a space in between.
bool IsWide(char16_t c) {
  return (c >= 0x3000 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
         (c >= 0xFF60 && c <= 0xFFDF);
}
bool Withholding(UnwrapStatus s) { return s == kAfterSpaceAndJoinableNewLine || s == kAfterJoinableNewLine; }

// One character through the scanner: what it writes goes to out.
void Scan(UnwrapParams& p, char16_t c, std::u16string& out) {
  const bool withheld = Withholding(p.status);
  if (c == u'\n' || c == u'\r') {
    // Two breaks in a row mark a blank line, so both are written and the paragraphs stay apart.
    if (withheld) {
      out += u'\n';
      out += c;
      p.status = kStartingLine;
    } else if ((p.status == kInJoinableLine || p.status == kInJoinableLineAfterSpace) &&
               p.lineLength >= kShortestJoinedLine) {
      // The two withheld states remember whether the line ended in a space, which decides if the
      // join has to add one.
      p.status = p.status == kInJoinableLine ? kAfterJoinableNewLine : kAfterSpaceAndJoinableNewLine;
    } else {
      out += c;
      p.status = kStartingLine;
    }
    // Cleared after the length test above, which still needs the finished line's count.
    p.lineLength = 0;
    p.spacesInRun = 0;
    return;
  }
  if (c == u' ') {
    ++p.spacesInRun;
    ++p.lineLength;
    // A next line that opens with a space looks indented, so the withheld break is written.
    if (withheld) {
      out += u'\n';
      p.status = kInJoinableLineAfterSpace;
    } else if (p.status == kStartingLine || p.status == kInNonJoinableLine) {
      // A line that starts with a space is taken as laid out by hand and keeps its break.
      p.status = kInNonJoinableLine;
    } else if (p.status == kInJoinableLine) {
      p.status = kInJoinableLineAfterSpace;
    } else {
      // The fourth space in a row marks the line as columns. The first three leave it joinable,
      // and a character of another kind in between restarts the count.
      p.status = p.spacesInRun >= 4 ? kInNonJoinableLine : kInJoinableLineAfterSpace;
    }
    out += c;
    return;
  }
  p.spacesInRun = 0;
  ++p.lineLength;
  if (c == u'\t') {
    // A tab marks laid-out text: the break before it is written, and so will be the one that ends
    // its line.
    if (withheld) out += u'\n';
    out += c;
    p.status = kInNonJoinableLine;
    return;
  }
  if (withheld && PreventsJoining(c)) {
    out += u'\n';
    out += c;
    p.status = kStartingLine;
    return;
  }
  if (withheld) {
    // The space stands in for the dropped newline. A line ending in "the" followed by "cat"
    // becomes "the cat". If the first line already ended in a space, or the next character is
    // wide, nothing is added.
    if (p.status == kAfterJoinableNewLine && !IsWide(c)) out += u' ';
    p.textChanged = true;
    out += c;
    p.status = kInJoinableLine;
    return;
  }
  out += c;
  // Ordinary characters make a fresh line joinable but do not rescue one already ruled out.
  if (p.status != kInNonJoinableLine) p.status = kInJoinableLine;
}

// Called for each style run. What the run yields is appended in the run's own style, so styles
// survive the join. A break withheld at the end of one run is settled by the first character of
// the next and takes that run's style.
uint32_t ScanRun(const char16_t* characters, uint32_t count, RAMReference style, void* parameter) {
  UnwrapParams& p = *static_cast<UnwrapParams*>(parameter);
  std::u16string out;
  // A character adds at most one more than itself, and only for a break read earlier without
  // output. A run thus yields at most count + 1 characters, and the buffer does not have to grow.
  out.reserve(count + 8);
  for (uint32_t i = 0; i < count; ++i) {
    // The first character turns the busy cursor, then 1024 are counted down before the next turn.
    // The counter is kept in the parameters, so many short runs add up.
    if (p.charactersTillNextSpin == 0) {
      IntrinsicIfEntered(intrinsic_DriveBusyCursor);
      p.charactersTillNextSpin = kCharactersPerSpin;
    } else {
      --p.charactersTillNextSpin;
    }
    Scan(p, characters[i], out);
  }
  // A run that is just one withheld newline yields nothing to append.
  if (!out.empty()) {
    // An empty range at the end of the text makes the replacement an append.
    const TextRange end{HasText_TextLength(p.unwrappedText), 0};
    HasText_ReplaceTextData(p.unwrappedText, &end, out.data(), uint32_t(out.size()), style);
  }
  return 0;
}

}  // namespace

// The caller gets a new text and the source is left alone. For a single 40-character line with a
// newline after it, the newline is withheld, then written at the end; no join took place, so the
// result is nil.
RAMReference UnwrappedText(RAMReference text) {
  if (!Exists(text)) return nilObject;
  UnwrapParams p;
  p.unwrappedText = NewText();
  HasText_EachTextRunInRange(text, nullptr, nilObject, ScanRun, &p);
  // A newline still withheld at the end is written: unwrapping only ever
  // turns a line break into a join.
  if (Withholding(p.status)) {
    const char16_t newline = u'\n';
    const TextRange end{HasText_TextLength(p.unwrappedText), 0};
    HasText_ReplaceTextData(p.unwrappedText, &end, &newline, 1, HasText_TextRangeMark(text, &end, nullptr));
  }
  if (p.textChanged) return p.unwrappedText;
  // The copy made without a join is of no use and is released here.
  Destroy(p.unwrappedText);
  return nilObject;
}

// True also covers a text in which no line could be joined; nothing is written then.
bool Telecard_ReallyUnwrap(RAMReference self) {
  if (gMainTextReader == nullptr || gMainTextWriter == nullptr) return false;
  // The fingerprint is shown only when the work runs on the user's behalf. The answer is kept so
  // that showing and hiding match.
  const bool forUser = Answers(currentActor, operation_ForUser);
  if (forUser) IntrinsicIfEntered(intrinsic_ShowFingerprint);
  RAMReference made = nilObject;
  // Reading, scanning and writing are all covered. A failure before the writer runs leaves the
  // card's text as it was, because the new text is built apart from it.
  const RAMReference failure = CatchByClass(ClassNumber(0), [&] {
    made = UnwrappedText(gMainTextReader(self));
    if (Exists(made)) gMainTextWriter(self, made);
  });
  // Placed after the catch, so the fingerprint goes away on failure too.
  if (forUser) IntrinsicIfEntered(intrinsic_HideFingerprint);
  if (Exists(failure)) {
    Destroy(failure);
    AskWord(iTextNotReformatted, operation_Announce);
    return false;
  }
  AskWord(iOrvikSound, operation_PlaySound);
  return true;
}

namespace {

using namespace native_routine_table;

// The rows mostly unpack argument words for the functions above; those with a body of their own
// keep a rule noted beside them.
constexpr ContactMethod kMethods[] = {
    {operation_ReceiveCard.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Telecard_ReceiveCard(Ref(s)), 0; },
     "Telecard_ReceiveCard"},
    {operation_CompareCards.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return uint32_t(Telecard_CompareCards(Ref(s), Ref(a.words[0]), W(a.words[1])));
     },
     "Telecard_CompareCards"},
    {operation_GoToInReplyToCard.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Telecard_GoToInReplyToCard(Ref(s)), 0; },
     "Telecard_GoToInReplyToCard"},
    {operation_DefaultScene.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // A sent card opens for viewing, an unsent one in the scene for writing messages.
       return (WasSent(Ref(s)) ? iSingleCardScene : iMessageScene).Value();
     },
     "Telecard_DefaultScene"},
    {operation_DateReceivedAsText.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // A card without a message gives nil here, whereas a message whose date is 0 gets the
       // no-date line from MailDateText.
       if (!Exists(MessageOf(Ref(s)))) return 0;
       uint32_t time = 0;
       const int32_t date = DateOf(Ref(s), operation_DateReceived, &time);
       return MailDateText(date, time).Value();
     },
     "Telecard_DateReceivedAsText"},
    {operation_DateSentAsText.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       if (!Exists(MessageOf(Ref(s)))) return 0;
       uint32_t time = 0;
       const int32_t date = DateOf(Ref(s), operation_DateSent, &time);
       return MailDateText(date, time).Value();
     },
     "Telecard_DateSentAsText"},
    {operation_Subject.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Telecard_Subject(Ref(s)).Value(); },
     "Telecard_Subject"},
    {operation_SetSubject.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Telecard_SetSubject(Ref(s), Ref(a.words[0])), 0; },
     "Telecard_SetSubject"},
    {operation_SetModifiedSubject.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Telecard_SetModifiedSubject(Ref(s), Ref(a.words[0]), W(a.words[1])), 0;
     },
     "Telecard_SetModifiedSubject"},
    {operation_SubstituteSalutation.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Telecard_SubstituteSalutation(Ref(s), Ref(a.words[0]), Ref(a.words[1])), 0;
     },
     "Telecard_SubstituteSalutation"},
    {operation_ReallyUnwrap.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Telecard_ReallyUnwrap(Ref(s)); },
     "Telecard_ReallyUnwrap"},
    {operation_CanSetName.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }, "Telecard_CanSetName"},
    {operation_ShouldAddToNameCardLog.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return ShouldAddToNameCardLog(Ref(s), Ref(a.words[0])); },
     "Telecard_ShouldAddToNameCardLog"},
    {operation_TypeDescription.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TypeDescription(Ref(s)).Value(); },
     "Telecard_TypeDescription"},
    {operation_ContentDescription.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TypeDescription(Ref(s)).Value(); },
     "Telecard_ContentDescription"},
    {operation_SenderName.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return FirstLineOfName(Ask(Ref(s), operation_Sender)).Value();
     },
     "Telecard_SenderName"},
    {operation_RecipientName.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return FirstLineOfName(Ask(Ref(s), operation_FirstRecipient)).Value();
     },
     "Telecard_RecipientName"},
    {operation_SenderOrRecipientName.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return FirstLineOfName(OtherParty(Ref(s))).Value(); },
     "Telecard_SenderOrRecipientName"},
    {operation_Label.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Label(Ref(s)).Value(); },
     "Telecard_Label"},
    {operation_MakeValid.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference partner = Telecard_Envelope(Ref(s));
       // A partner that is set but is no message card is cleared before the inherited check runs.
       // The field is written directly, so no setter acts on the bad reference.
       if (!partner.IsNil() && !Is(partner, kMessageCardClass))
         WriteReferenceField(Ref(s), telecard_fields::kEnvelope, nilObject);
       return InheritedObjectMethod(kMessageCardClass, s, operation_MakeValid, a);
     },
     "Telecard_MakeValid"},
    {operation_Copying.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // A copy of an unsent card is a new message: it gets an identifier
       // of its own when one is next needed. A message the copy still
       // shares with its source keeps the source's.
       const RAMReference message = MessageOf(Ref(s));
       // The first argument is the source card. The identifier is cleared only when the copy is
       // unsent and has a message object of its own; clearing a shared one would take the source's
       // identifier away.
       if (!WasSent(Ref(s)) && Is(message, kPersonalMessageClass) && !Same(message, MessageOf(Ref(a.words[0])))) {
         // The old text is not destroyed here: a copy may still share it
         // with the source's message.
         AskWord(message, operation_SetMessageID, Arguments(0u));
       }
       return InheritedObjectMethod(kMessageCardClass, s, operation_Copying, a);
     },
     "Telecard_Copying"},
    {operation_GoToVia.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // A letter in its envelope is taken out first.
       const RAMReference partner = Telecard_Envelope(Ref(s));
       // Applies only when the letter is in no stack and its envelope is in one. The toggle goes
       // to the envelope, and it has to happen before the inherited method goes to the letter.
       if (!Exists(Card_StackHolding(Ref(s))) && Is(partner, kMessageCardClass) && Exists(Card_StackHolding(partner)))
         AskWord(partner, operation_ToggleEnvelope);
       return InheritedObjectMethod(kMessageCardClass, s, operation_GoToVia, a);
     },
     "Telecard_GoToVia"},
    {operation_Finalize.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Leaves the index first, while the card's message and its identifier can still be read.
       Telecard_Finalize(Ref(s));
       return InheritedObjectMethod(kMessageCardClass, s, operation_Finalize, a);
     },
     "Telecard_Finalize"},
};
// Built from the same table and first code that InstallTelecardTextRoutines uses, so entries and
// routines stay in step.
constexpr auto kEntries = MethodEntries(kMethods, kTelecardTextFirst);

}  // namespace

std::span<const SystemMethod> TelecardTextOperations() { return kEntries; }

// Also binds the deferred half of receiving, which is not a method and so is missing from the
// table. This has to run before a card is received, or the queued code would have no routine.
void InstallTelecardTextRoutines() {
  InstallMethods(kMethods, kTelecardTextFirst);
  NativeCodeTable::RegisterSystemRoutine(kDeliverReceivedCode, [](ArgumentWord card, A, uint32_t) -> ArgumentWord {
    DeliverReceived(Ref(card));
    return 0;
  });
}
