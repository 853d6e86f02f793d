/*
 * Shows one topic's information in a window that works either as a balloon or as a titled window.
 * Callers come in through the show, hide and toggle methods, which send Hide, SetInfoTopic and
 * Show to the window. SetInfoTopic picks the views and the text, and PopulateTextFields spreads
 * the text over the text fields. The state they share is the current topic: it is stored as a
 * direct identity, cleared when the window is about to hide, and read again for toggling, zooming
 * and touch routing.
 */
#include "ViewSystem/Announcements/InfoWindow.h"

#include <vector>

#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/HasTextSections.h"
#include "BuildingBlocks/Text/Text.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "ViewSystem/Announcements/Announcement.h"
#include "ViewSystem/Announcements/AnnouncementsAsking.h"
#include "ViewSystem/ViewFramework/BalloonSpout.h"
#include "ViewSystem/ViewFramework/ViewLabels.h"
#include "ViewSystem/ViewFramework/Viewable.h"

// The macro names the generated header that the include below it brings in, so each pair of lines
// must stay together.
#define TAVEL_GENERATED_HEADER "InfoWindow.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "BalloonSpout.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#include "SystemNumbers.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iDismissSound;

using namespace announcements_asking;
using entrances_asking::BoxOf;

namespace {

// The first byte past this class's own fields, and so the smallest fixed size at which Fits lets
// them be read or written.
constexpr uint32_t kInfoWindowEnd = _InfoWindow_fixedOffset_ + _InfoWindow_leafSize_;
// The classes whose views keep their touches while a topic is shown.
constexpr ClassNumber kButtonClass{64};
constexpr ClassNumber kGadgetClass{119};
constexpr ClassNumber kControlClass{61};
// These last three do not keep touches: window and scene topics choose where the zoom starts, and
// text fields are what PopulateTextFields fills.
constexpr ClassNumber kWindowClass{178};
constexpr ClassNumber kSceneClass{277};
constexpr ClassNumber kTextFieldClass{195};
// Where a scene's topic zooms out of: this far right of and below the name
// bar's top left corner; a window's, this far past its name's width.
constexpr int32_t kSceneZoomRight = 6144, kSceneZoomDown = 3072, kNameZoomMargin = 2048;
// The longest climb from a view to the window that holds it.
constexpr uint32_t kLongestClimb = 64;

// A window too small for the fields (a damaged image) is read as empty and
// never written.
bool Fits(RAMReference window) {
  // An indexical is resolved first, so that the size measured is that of the object it stands for.
  return Is(window, kInfoWindowClass) &&
         Object_FixedSize(Object_IsIndexical(window) ? Object_DirectID(window) : window) >= kInfoWindowEnd;
}
RAMReference Read(RAMReference window, uint32_t offset) {
  return Fits(window) ? ReadReferenceField(window, offset) : nilObject;
}

bool IsList(RAMReference object) { return Is(object, kObjectListClass); }
// Anything but a list counts as empty, so loops over it do nothing.
uint32_t CountOf(RAMReference list) { return IsList(list) ? Send(list, kCountOperation) : 0; }
RAMReference At(RAMReference list, uint32_t n) { return Ask(list, kAtOperation, Arguments(n)); }
uint32_t Inherited(RAMReference window, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return uint32_t(InheritedObjectMethod(kInfoWindowClass, window.Value(), operation, arguments));
}
bool OnScreen(RAMReference window) { return Answers(window, operation_OnScreen); }
// Only the low byte of an answer carries a boolean: 0x0100 reads as false, 0x0001 as true.
bool Flag(uint32_t answer) { return (answer & 0xFF) != 0; }

// Climbs from the view's superview upwards, so the window does not enclose itself. Identities are
// compared as direct IDs, because either side may be an indexical. The limit of 64 steps ends the
// climb even if the superviews form a ring; a view nested deeper counts as outside.
bool Encloses(RAMReference window, RAMReference view) {
  const RAMReference self = Object_DirectID(window);
  RAMReference at = view;
  for (uint32_t i = 0; i < kLongestClimb && Exists(at); ++i) {
    at = Viewable_Superview(at);
    if (!at.IsNil() && Object_DirectID(at) == self) return true;
  }
  return false;
}

}  // namespace

RAMReference InfoWindow_CurrentTopic(RAMReference window) { return Read(window, _InfoWindow_currentTopic_fixedOffset_); }
RAMReference InfoWindow_InfoFields(RAMReference window) { return Read(window, _InfoWindow_infoFields_fixedOffset_); }

// The direct ID is kept, not the indexical: after GoToAndReveal passes iCurrentScene, the topic
// remains the scene that was current then, even when the user moves on.
void InfoWindow_StoreTopic(RAMReference window, RAMReference topic) {
  if (Fits(window))
    WriteReferenceField(window, _InfoWindow_currentTopic_fixedOffset_, Exists(topic) ? Object_DirectID(topic) : nilObject);
}

void InfoWindow_ClearInfoTopic(RAMReference window) {
  Send(window, operation_Hide);
  InfoWindow_SetInfoTopic(window, nilObject);
}

// Hides only when this very topic is on screen. If another topic is showing, or the window is
// hidden, the given topic is shown instead.
void InfoWindow_ShowOrHideInfoTopic(RAMReference window, RAMReference topic) {
  if (OnScreen(window) && Exists(topic) && Same(InfoWindow_CurrentTopic(window), topic))
    Send(window, operation_HideInfoTopic, Arguments(topic.Value()));
  else
    Send(window, operation_ShowInfoTopic, Arguments(topic.Value()));
}

void InfoWindow_ShowInfoTopic(RAMReference window, RAMReference topic) {
  // The hide has to come first: AboutToHide clears the current topic and would wipe out a topic
  // set before it.
  Send(window, operation_Hide);
  Send(window, operation_SetInfoTopic, Arguments(topic.Value()));
  Send(window, operation_Show);
}

void InfoWindow_HideInfoTopic(RAMReference window, RAMReference topic) {
  // A request for a topic that has since been replaced leaves the newer one on screen.
  if (Same(InfoWindow_CurrentTopic(window), topic)) Send(window, operation_Hide);
}

// The window's place is wherever the user is: it shows the current scene's
// information.
void InfoWindow_GoToAndReveal(RAMReference window) {
  Send(window, operation_ShowInfoTopic, Arguments(iCurrentScene.Value()));
}

void InfoWindow_AboutToHide(RAMReference window) {
  Inherited(window, operation_AboutToHide);
  // The spout is aimed afresh when the window comes back.
  WriteMixinField(FieldType::kWord, window, _BalloonSpout_balloonDot_h_fixedOffset_, 0, 0, kBalloonSpoutClass);
  WriteMixinField(FieldType::kWord, window, _BalloonSpout_balloonDot_v_fixedOffset_, 0, 0, kBalloonSpoutClass);
  // Cleared last, after the inherited work, so that a hidden window holds no topic and
  // HideInfoTopic and the toggle do not match an old one.
  InfoWindow_SetInfoTopic(window, nilObject);
}

void InfoWindow_PopulateTextFields(RAMReference fields, RAMReference text) {
  std::vector<RAMReference> textFields;
  // The text fields are gathered before any is filled, because the last one is treated
  // differently. Other views in the list are passed over and use up no line.
  for (uint32_t i = 1, count = CountOf(fields); i <= count; ++i)
    if (const RAMReference field = At(fields, i); Is(field, kTextFieldClass)) textFields.push_back(field);
  const uint32_t length = Exists(text) ? HasText_TextLength(text) : 0;
  for (uint32_t n = 1; n <= textFields.size(); ++n) {
    const RAMReference field = textFields[n - 1];
    if (length == 0) {
      const TextRange all{0, HasText_TextLength(field)};
      DeleteTextRange(field, &all);
    } else {
      TextRange range = LineToTextRange(text, n, false);
      // The last field takes everything from its line to the end.
      if (n == textFields.size()) range.length = range.start < length ? length - range.start : 0;
      // An empty range is never copied; its field is cleared instead, so that a short text leaves
      // nothing of the previous topic in the later fields.
      const RAMReference part = range.length != 0 ? CopyTextRange(text, &range) : nilObject;
      if (Exists(part)) {
        ReplaceText(field, part);
      } else {
        const TextRange all{0, HasText_TextLength(field)};
        DeleteTextRange(field, &all);
      }
    }
    Send(field, operation_AdjustSize);
  }
}

// Info that is a list supplies the views themselves; any other existing info is the text for the
// window's infoFields. A topic with nil info gets the composed "About" text. With neither topic
// nor info the text stays nil.
void InfoWindow_SetInfoTopic(RAMReference window, RAMReference topic) {
  InfoWindow_StoreTopic(window, topic);
  const RAMReference info = InfoTopicInfo(topic);
  const RAMReference contents = IsList(info) ? info : InfoWindow_InfoFields(window);
  RAMReference text;
  if (Exists(info) && !IsList(info)) {
    text = info;
  } else if (Exists(topic) && info.IsNil()) {
    text = NewTextFromLiteral("About ");
    if (const RAMReference name = Ask(topic, operation_Name); Exists(name))
      InsertTextRange(text, HasText_TextLength(text), name, nullptr);
    if (Exists(iNoInfoAvail)) InsertTextRange(text, HasText_TextLength(text), iNoInfoAvail, nullptr);
  }
  // The window shows the contents' views.
  const RAMReference first = ViewAt(window, 1);
  // The first view stands for all: if it is already in the contents list, the views are taken to
  // be in place and are not moved. An empty window is always filled.
  if (IsList(contents) && (!Exists(first) || Send(contents, kFindAfterOperation, Arguments(first.Value(), 0u)) == 0)) {
    // Views are unlinked from the last to the first until the count reaches zero. The break keeps
    // a count without a matching view from looping forever.
    while (ViewCount(window) != 0) {
      const RAMReference view = ViewAt(window, ViewCount(window));
      if (!Exists(view)) break;
      Send(view, operation_Unlink);
    }
    for (uint32_t i = 1, count = CountOf(contents); i <= count; ++i)
      if (const RAMReference view = At(contents, i); Exists(view))
        Send(view, operation_SwitchContainer, Arguments(window.Value()));
  }
  // PopulateTextFields would clear every field for an empty text, so it is called only when there
  // is something to show; otherwise the fields keep what they hold.
  if (Exists(text) && HasText_TextLength(text) != 0) InfoWindow_PopulateTextFields(contents, text);
  Send(window, operation_ExtendBottomToFitContent);
}

// The touch itself says nothing more: what counts is the tool in use.
bool HandleInfoWindowTouch(RAMReference window, RAMReference /*touchInput*/, bool isTouch) {
  // False means the touch was not used, and the callers then pass it to the inherited method. A
  // title bar of any height leads there.
  if (int32_t(Send(window, operation_TitleHeight)) > 0) return false;
  // Only a touch is checked against the tool in use; a tap dismisses the balloon whatever the
  // tool.
  if (isTouch && !Flag(Send(RAMReference(uint32_t(Intrinsic(intrinsic_GetTool))), operation_IsWritingOrTouchTool))) return false;
  PlaySound(iDismissSound);
  Send(window, operation_Hide);
  return true;
}

void InfoWindow_Tap(RAMReference window, RAMReference touchInput) {
  if (!HandleInfoWindowTouch(window, touchInput, false)) Inherited(window, operation_Tap, Arguments(touchInput.Value()));
}

RAMReference InfoWindow_Touch(RAMReference window, RAMReference touchInput) {
  if (HandleInfoWindowTouch(window, touchInput, true)) return window;
  return RAMReference(Inherited(window, operation_Touch, Arguments(touchInput.Value())));
}

// A view inside the window gets the touch before the window hides, so it acts while still on
// screen. For any other target the window takes the touch itself, provided it is showing.
void InfoWindow_TouchTarget(RAMReference window, RAMReference target, RAMReference touchInput) {
  if (Exists(target) && Encloses(window, target)) {
    Send(target, operation_Touch, Arguments(touchInput.Value()));
    Send(window, operation_Hide);
  } else if (OnScreen(window)) {
    Send(window, operation_Touch, Arguments(touchInput.Value()));
  }
}

bool InfoWindow_ZoomFromWhere(RAMReference window, Box* box) {
  const RAMReference topic = InfoWindow_CurrentTopic(window);
  // The box has no extent: with the name bar's corner at 0, 0, both of its corners lie at 6144,
  // 3072.
  if (Is(topic, kSceneClass) && Exists(iNameBar)) {
    const Box bar = BoxOf(iNameBar, operation_ContentBox);
    const int32_t h = bar.left + kSceneZoomRight, v = bar.top + kSceneZoomDown;
    *box = Box{h, v, h, v};
    return true;
  }
  if (Is(topic, kWindowClass) && OnScreen(topic)) {
    Box title = BoxOf(topic, operation_TitleBox);
    int32_t italic = 0;
    const RAMReference style = Ask(window, operation_TextStyle, Arguments(uint32_t(kLabelPart)));
    title.right = title.left + LabelWidth(Ask(window, operation_Label), style, &italic) + kNameZoomMargin;
    *box = title;
    return true;
  }
  return Flag(Inherited(window, operation_ZoomFromWhere, Arguments(HostWord(box))));
}

void InfoWindow_ConstrainToolTarget(RAMReference window, RAMReference touchInput, RAMReference* tool,
                                    RAMReference* target) {
  // The inherited choice is made first and then overridden. Without a topic it stands as it is.
  Inherited(window, operation_ConstrainToolTarget, Arguments(touchInput.Value(), HostWord(tool), HostWord(target)));
  if (InfoWindow_CurrentTopic(window).IsNil()) return;
  // A button, gadget or control keeps the touch unless it reports itself untouchable. Everything
  // else, text fields included, gives way to the window, whose Touch can then dismiss a balloon;
  // the option key lets the inherited target stand.
  const bool keeps = (Is(*target, kButtonClass) || Is(*target, kGadgetClass) || Is(*target, kControlClass)) &&
                     !Flag(Send(*target, operation_Untouchable));
  if (keeps || Flag(Send(touchInput, operation_StartOptionKey))) return;
  *target = Object_DirectID(window);
}
