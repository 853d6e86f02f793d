/*
 * Matches views against a sought text or image, describes in words where a view lies, and takes
 * the user to it. Matching goes through dispatched operations, and the deep forms try the view
 * itself before its subviews. A description picks a line of iLocationTemplates, builds the item
 * and place texts, and lets the shared iLocationTextMapping put them into that line.
 * Viewable_GoToAndReveal works from the outside in: place first, then window, then the view.
 * EnterViewSearchingRoutines registers the routines and both indexicals.
 */
#include "ViewSystem/ViewFramework/ViewSearching.h"

#include <string>
#include <string_view>

#include "SystemNumbers.h"

#include "BuildingBlocks/Text/HasTextComparison.h"
#include "BuildingBlocks/Text/TextMapping.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/EphemeralPools.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"
#include "ViewSystem/ViewFramework/Viewable.h"

// Both may be without an object: missing templates read as empty text, and a missing mapping
// leaves the template line unfilled.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iLocationTemplates;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iLocationTextMapping;

namespace {

// The classes of what is sought and of the places views lie in.
constexpr ClassNumber kImageKind{30}, kCardKind{50}, kSceneKind{277}, kWindowKind{178}, kTaskViewKind{171},
    kGadgetWindowKind{120};
// These are line numbers in iLocationTemplates, counted from 1, so the order of the lines in that
// text must agree with them.
constexpr uint32_t kNoPlaceLine = 1, kOtherPlaceLine = 2, kDeskLine = 3, kDowntownLine = 4, kNameBarLine = 5,
                   kControlBarLine = 6, kTaskViewLine = 7;

// A reference can be other than nil and still have no object behind it, so both are tested before
// anything is asked of it.
bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
uint32_t Ask(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return uint32_t(ObjectMethod(object.Value(), operation, arguments));
}
RAMReference AskObject(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return RAMReference(Ask(object, operation, arguments));
}
// Compares direct IDs, so an indexical and a direct reference to one object are equal. Nil equals
// nothing here, not even nil, so an absent place does not match an absent indexical.
bool Same(RAMReference a, RAMReference b) { return !a.IsNil() && Object_DirectID(a) == Object_DirectID(b); }
// Ephemeral objects are left to their pool; destroying one here would take it away from its owner.
void GiveBack(RAMReference object) {
  if (Exists(object) && !Object_IsEphemeral(object)) Object_Destroy(object);
}

// The places below the view system are the higher layers' indexicals,
// found by name.
RAMReference Indexical(std::string_view name) {
  // Looks through the registered names one by one and reads the global's present value. An
  // unregistered name gives nil, which the callers treat as a place that matches nothing.
  for (const ImageIndexical& indexical : RegisteredImageIndexicals())
    if (std::string_view(indexical.name) == name) return *indexical.global;
  return nilObject;
}
// The class's (plural) description, as the class answers it.
RAMReference ClassDescription(ClassNumber kind, bool plural) {
  return RAMReference(uint32_t(ClassMethod(
      kind, plural ? kPluralClassDescriptionClassOperation : kClassDescriptionClassOperation)));
}
// A place counts as inside itself.
bool Inside(RAMReference self, RAMReference place) {
  return Exists(place) && (Same(self, place) || Viewable_IsSubviewOf(self, place));
}

std::u16string Characters(RAMReference text) { return Exists(text) ? TextCharacters(text) : std::u16string(); }

// Line n (from 1) of the text.
std::u16string Line(RAMReference text, uint32_t n) {
  // For "A\nB\nC" and n = 2, the loop moves start to 2, the next break is at 3, and one character,
  // "B", is returned.
  const std::u16string all = Characters(text);
  size_t start = 0;
  for (uint32_t i = 1; i < n; ++i) {
    const size_t end = all.find(u'\n', start);
    // Fewer than n lines: the answer is empty, not the last line.
    if (end == std::u16string::npos) return {};
    start = end + 1;
  }
  // On the last line find answers npos; npos - start is still larger than what is left, and substr
  // stops at the end.
  return all.substr(start, all.find(u'\n', start) - start);
}

// Viewable_EachSubview passes a single pointer through to its callback, so the object sought and
// the operation to ask travel together.
struct Wanted {
  RAMReference what;
  OperationNumber match;
};
// Called for a subview by Viewable_EachSubview; an answer other than zero is what Deep takes as a
// match.
uint32_t MatchesOne(RAMReference subview, void* parameters) {
  const Wanted* wanted = static_cast<const Wanted*>(parameters);
  return Exists(subview) && (Ask(subview, wanted->match, Arguments(wanted->what.Value())) & 0xFF) != 0 ? 1 : 0;
}
// Asks by dispatch, so a subview whose class matches in its own way is judged by that class. The
// Wanted on the stack has to last only as long as the walk.
bool Deep(RAMReference self, RAMReference what, OperationNumber match) {
  if ((Ask(self, match, Arguments(what.Value())) & 0xFF) != 0) return true;
  Wanted wanted{what, match};
  return Viewable_EachSubview(self, MatchesOne, &wanted) != 0;
}

// What the place is called: a scene's place name, a card's content
// description, any other place's name.
RAMReference PlaceDescription(RAMReference place) {
  if (!Exists(place)) return nilObject;
  if (Object_Implements(place, kSceneKind)) return AskObject(place, operation_PlaceName);
  if (Object_Implements(place, kCardKind)) return AskObject(place, operation_ContentDescription);
  return AskObject(place, operation_Name);
}

}  // namespace

// A hidden label does not match, even when it holds the text.
bool Viewable_MatchText(RAMReference self, RAMReference text) {
  if (!Exists(text) || (Ask(self, operation_ShowLabel) & 0xFF) == 0) return false;
  const RAMReference label = AskObject(self, operation_Label);
  return Exists(label) && HasText_ContainsText(label, text);
}

bool Viewable_MatchImage(RAMReference self, RAMReference image) {
  const RAMReference own = AskObject(self, operation_Image);
  // The sought image is the one asked, so its class decides what equality means.
  return Exists(image) && Exists(own) && (Ask(image, operation_IsEqual, Arguments(own.Value())) & 0xFF) != 0;
}

bool Viewable_MatchTextDeep(RAMReference self, RAMReference text) { return Deep(self, text, operation_MatchText); }
bool Viewable_MatchImageDeep(RAMReference self, RAMReference image) { return Deep(self, image, operation_MatchImage); }

// Chooses the match by the class of what is sought and dispatches it, so overrides apply. Anything
// that is neither text nor image matches nothing.
bool Viewable_MatchTextOrImage(RAMReference self, RAMReference what) {
  if (!Exists(what)) return false;
  if (Object_Implements(what, kHasTextClass)) return (Ask(self, operation_MatchText, Arguments(what.Value())) & 0xFF) != 0;
  if (Object_Implements(what, kImageKind)) return (Ask(self, operation_MatchImage, Arguments(what.Value())) & 0xFF) != 0;
  return false;
}

uint32_t Viewable_LocationTemplateLine(RAMReference self, uint32_t count, RAMReference place) {
  if (count == 0 || Same(self, place)) return kNoPlaceLine;
  if (Same(place, iDesk)) return kDeskLine;
  if (Same(place, Indexical("iDowntown"))) return kDowntownLine;
  if (Same(place, iNameBar)) return kNameBarLine;
  if (Same(place, Indexical("iControlBar"))) return kControlBarLine;
  if (Exists(place) && Object_Implements(place, kTaskViewKind)) return kTaskViewLine;
  return kOtherPlaceLine;
}

RAMReference Viewable_LocationDescription(RAMReference self, uint32_t count, RAMReference place) {
  // Reduces the place to its direct ID first, so what follows works on the object itself,
  // whichever reference the caller used.
  place = Exists(place) ? Object_DirectID(place) : nilObject;
  const uint32_t line = Viewable_LocationTemplateLine(self, count, place);
  std::u16string item;
  if (line != kNoPlaceLine) {
    const ClassNumber kind = Object_ClassNumberOfObject(self);
    // One view is named by class and label: "button" and "Send" give button ‘Send’. Without a
    // shown label, or with an empty one, the class description stands alone.
    if (count == 1) {
      const RAMReference description = ClassDescription(kind, false);
      item = Characters(description);
      GiveBack(description);
      if ((Ask(self, operation_ShowLabel) & 0xFF) != 0) {
        const std::u16string label = Characters(AskObject(self, operation_Label));
        if (!label.empty()) item += u" \u2018" + label + u"\u2019";
      }
    } else {
      const RAMReference description = ClassDescription(kind, true);
      // The digits are plain ASCII, so each can be widened by itself: 3 and "buttons" give "3
      // buttons".
      for (char c : std::to_string(count)) item += char16_t(c);
      item += u" " + Characters(description);
      GiveBack(description);
    }
  }
  const RAMReference itemText = NewTextOfCharacters(item);
  const RAMReference placeText = NewTextOfCharacters(Characters(PlaceDescription(place)));
  // The result starts as a copy of the template line and is mapped in place; the caller receives
  // it as a new text.
  const RAMReference result = NewTextOfCharacters(Line(iLocationTemplates, line));
  if (Exists(iLocationTextMapping)) {
    // The mapping is shared by all descriptions and keeps its lines between calls, so both must be
    // replaced before the text is mapped.
    TextMapping_ReplaceLine(iLocationTextMapping, 1, itemText);
    TextMapping_ReplaceLine(iLocationTextMapping, 2, placeText);
    TextMapping_MapText(iLocationTextMapping, result, nilObject);
  }
  // The two texts are given back after the mapping has run, since it works from them.
  GiveBack(itemText);
  GiveBack(placeText);
  return result;
}

RAMReference Viewable_DescribedPlace(RAMReference self) {
  // Starts at the superview, so a card is described by what surrounds it, not by itself. The
  // nearest card, scene or window wins.
  for (RAMReference view = Viewable_Superview(self); Exists(view); view = Viewable_Superview(view))
    if (Object_Implements(view, kCardKind) || Object_Implements(view, kSceneKind) ||
        Object_Implements(view, kWindowKind))
      return view;
  // Tried in this order, so a view in the control bar is placed there even if the bar itself lies
  // on the screen.
  for (const RAMReference place : {Indexical("iControlBar"), iNameBar, iScreen})
    if (Inside(self, place)) return place;
  return nilObject;
}

RAMReference Viewable_ContentDescription(RAMReference self) {
  return Viewable_LocationDescription(self, 1, Viewable_DescribedPlace(self));
}

namespace {

// A view in no card, scene or window may be one of the current scene's
// commands at the level the command window shows.
bool IsShownCommand(RAMReference self) {
  if (!Exists(iCurrentScene)) return false;
  const RAMReference levels = AskObject(iCurrentScene, operation_Commands);
  const bool authoring = Exists(iSystem) && (Ask(iSystem, operation_AuthoringMode) & 0xFF) != 0;
  // The scene's commands are a list of lists: the second is searched in authoring mode, the first
  // otherwise.
  const uint32_t level = authoring ? 2 : 1;
  // The count is checked before At, so a scene with one level answers false in authoring mode.
  if (!Exists(levels) || Ask(levels, operation_Count) < level) return false;
  const RAMReference commands = AskObject(levels, operation_At, Arguments(level));
  if (!Exists(commands)) return false;
  const uint32_t n = Ask(commands, operation_Count);
  // List positions run from 1 to n inclusive.
  for (uint32_t i = 1; i <= n; ++i)
    if (Same(AskObject(commands, operation_At, Arguments(i)), self)) return true;
  return false;
}

}  // namespace

// Viewable_OnScreen keeps the user from being sent again to a place already in view.
void Viewable_GoToIfNotThere(RAMReference place) {
  if (Exists(place) && !Viewable_OnScreen(place)) Ask(place, system_services::kGoToOperation);
}

void Viewable_GoToAndReveal(RAMReference self) {
  RAMReference window = AskObject(self, operation_EnclosingWindow);
  RAMReference place = AskObject(self, operation_EnclosingCardOrScene);
  // The command window is tried only when the view has neither a window nor a card or scene of its
  // own.
  if (!Exists(window) && !Exists(place) && IsShownCommand(self)) window = Indexical("iCommandWindow");
  // A gadget window's views stand for its target: the target's place is
  // gone to first.
  if (Exists(window) && Object_Implements(window, kGadgetWindowKind)) {
    const RAMReference target = AskObject(window, operation_Target);
    // Only a target that is a view can be asked for its card or scene; otherwise the place found
    // for the view itself is kept.
    if (Exists(target) && Object_Implements(target, kViewableClass))
      place = AskObject(target, operation_EnclosingCardOrScene);
  }
  if (Exists(place)) Viewable_GoToIfNotThere(place);
  // Shown after the place is reached, so that the window opens over the right card or scene;
  // revealing and drawing attention come last, when the view can be seen.
  if (Exists(window)) Ask(window, operation_Show);
  Ask(self, operation_RevealViewable, Arguments(self.Value()));
  Ask(self, operation_DrawAttentionTo);
}

namespace {

using namespace graphics_routines;

constexpr CodeWord Code(uint32_t slot) { return SystemCode(38900 + slot); }
// These two codes lie outside the run that starts at 38900, so they are named constants shared by
// the operation table and the name table.
constexpr CodeWord kDisplaySearchResultCode = SystemCode(43702), kGoToAndRevealCode = SystemCode(43703);

// The matching entries turn bool into 1 or 0. The last two use the comma operator to drop the
// call's result and answer 0.
constexpr GraphicsRoutine kOperations[] = {
    {operation_ContentDescription.Value(), Code(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Viewable_ContentDescription(Ref(s)).Value(); }},
    {operation_ShouldUseInPageCount.Value(), Code(1), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; }},
    {operation_CanFormatToStandardPaper.Value(), Code(2), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {operation_MatchTextDeep.Value(), Code(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Viewable_MatchTextDeep(Ref(s), Ref(a.words[0])) ? 1 : 0; }},
    {operation_MatchImageDeep.Value(), Code(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Viewable_MatchImageDeep(Ref(s), Ref(a.words[0])) ? 1 : 0; }},
    {operation_LocationDescription.Value(), Code(6),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Viewable_LocationDescription(Ref(s), W(a.words[0]), Ref(a.words[1])).Value();
     }},
    {operation_MatchTextOrImage.Value(), Code(7),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Viewable_MatchTextOrImage(Ref(s), Ref(a.words[0])) ? 1 : 0;
     }},
    {operation_MatchImage.Value(), Code(8),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Viewable_MatchImage(Ref(s), Ref(a.words[0])) ? 1 : 0; }},
    {operation_MatchText.Value(), Code(9),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Viewable_MatchText(Ref(s), Ref(a.words[0])) ? 1 : 0; }},
    // A view found is shown where it lies, whatever was sought.
    {operation_DisplaySearchResult.Value(), kDisplaySearchResultCode,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Ask(Ref(s), operation_GoToAndReveal), 0; }},
    {operation_GoToAndReveal.Value(), kGoToAndRevealCode,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Viewable_GoToAndReveal(Ref(s)), 0; }},
};

const native_routine_table::RoutineName kRoutineNames[] = {
    {"Viewable_ContentDescription", Code(0)}, {"Viewable_ShouldUseInPageCount", Code(1)},
    {"Viewable_CanFormatToStandardPaper", Code(2)}, {"Viewable_MatchTextDeep", Code(3)},
    {"Viewable_MatchImageDeep", Code(4)},     
    {"Viewable_LocationDescription", Code(6)}, {"Viewable_MatchTextOrImage", Code(7)},
    {"Viewable_MatchImage", Code(8)},         {"Viewable_MatchText", Code(9)},
    {"Viewable_DisplaySearchResult", kDisplaySearchResultCode}, {"Viewable_GoToAndReveal", kGoToAndRevealCode},
};

// Registers the addresses of the globals, not their values, so a later change to either is seen by
// lookups by name.
const ImageIndexical kIndexicals[] = {
    {"iLocationTemplates", &iLocationTemplates},
    {"iLocationTextMapping", &iLocationTextMapping},
};

}  // namespace

std::span<const GraphicsRoutine> ViewSearchingOperations() { return kOperations; }

// Indexical() finds only registered names, so the indexicals that other layers own have to be
// registered before descriptions name them.
void EnterViewSearchingRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
