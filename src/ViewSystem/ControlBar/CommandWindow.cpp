/*
 * Fills the command window whenever it appears and empties it when it disappears. Installing a
 * command adds it to the user and authoring lists, to the authoring list alone, or straight to the
 * communications box. Appearing lays out the list for the current mode in rows, then places the
 * communications box and the box of the current scene's commands below. A stored mode bit records
 * which list is on display, and putting away relies on it to find the views to unlink. Switching
 * modes therefore keeps a fixed order: put away, install, resize, redraw.
 */
#include "ViewSystem/ControlBar/CommandWindow.h"

#include <algorithm>
#include <vector>

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Text/TextMapping.h"
#include "Input/TouchInput.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/System.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "ViewSystem/ControlBar/CommandGadget.h"
#include "ViewSystem/ControlBar/ControlBarCodeWords.h"
#include "ViewSystem/Scenes/SceneAdditions.h"
#include "ViewSystem/Tools/ChooseableTool.h"
#include "ViewSystem/Tools/Tool.h"
#include "ViewSystem/ViewFramework/Dragging.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "ViewSystem/Windows/TitledWindow.h"
#include "ViewSystem/Windows/WindowsAsking.h"

#define TAVEL_GENERATED_HEADER "CommandWindow.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "CommandWindow.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kCommandWindowClass == CommandWindow_);
static_assert(kCommandInstallSpecifierClass == CommandInstallSpecifier_);

// While this is nil, the local command box keeps the name it has.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iSceneCommandsTemplate;

using namespace windows_asking;

namespace {

// The layout's distances, in units.
constexpr int32_t kOnePixel = 0x100, kBoxGap = 0x500, kMargin = 0x600, kLocalGap = 0x800, kIndent = 0xc00;
// One pixel is 0x100 units, so 0xe00 is 14 pixels and 0x4800 is 72.
constexpr int32_t kCommandGap = 0xe00, kLocalTop = 0x4800;
// The most commands in a row: seven global ones, five of the scene's.
constexpr uint32_t kGlobalRow = 7, kLocalRow = 5;
constexpr uint32_t kRefuses = 2;
constexpr uint32_t kFieldsEnd = _CommandWindow_fixedOffset_ + _CommandWindow_leafSize_;

uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return InheritedFrom(kCommandWindowClass, self, operation, arguments);
}
// Tests the size as well as the class, so that Field answers nil for an object too short to hold
// the window's fields.
bool HasFields(RAMReference window) {
  return Is(window, kCommandWindowClass) && Object_FixedSize(Object_DirectID(window)) >= kFieldsEnd;
}
RAMReference Field(RAMReference window, uint32_t offset) {
  return HasFields(window) ? ReadReferenceField(window, offset) : nilObject;
}
RAMReference CommunicationBox(RAMReference w) { return Field(w, _CommandWindow_communicationBox_fixedOffset_); }
RAMReference LocalCommandBox(RAMReference w) { return Field(w, _CommandWindow_localCommandBox_fixedOffset_); }
RAMReference RulesGadget(RAMReference w) { return Field(w, _CommandWindow_rulesGadget_fixedOffset_); }

// A nil list counts as empty, which lets callers loop over it without a test of their own.
uint32_t CountOf(RAMReference list) { return Exists(list) ? Send(list, kCountOperation) : 0; }
RAMReference EntryOf(RAMReference list, uint32_t index) {
  // Entries count from 1; an index outside the list gives nil instead of reaching the list's At.
  if (index == 0 || index > CountOf(list)) return nilObject;
  return Ask(list, operation_At, Arguments(index));
}

Box Bounds(RAMReference view) { return BoxOf(view, operation_BoundsBox); }
Box Content(RAMReference view) { return BoxOf(view, operation_ContentBox); }
int32_t Width(const Box& b) { return b.right - b.left; }
int32_t Height(const Box& b) { return b.bottom - b.top; }
void MoveBy(RAMReference view, Dot delta) { Send(view, operation_MoveBy, Arguments(HostWord(&delta))); }
// Moves the view so that the top-left corner of its bounds lies at `at`.
void PlaceTopLeft(RAMReference view, Dot at) {
  const Box b = Bounds(view);
  MoveBy(view, {at.h - b.left, at.v - b.top});
}
// Moves the view so that its bounds' left edge is at h and bottom at v.
void PlaceBottomLeft(RAMReference view, int32_t h, int32_t v) {
  const Box b = Bounds(view);
  MoveBy(view, {h - b.left, v - b.bottom});
}
void PutBehind(RAMReference view, RAMReference container) {
  Viewable_SwitchContainer(view, container);
  // Comes after the switch, so that the view goes behind those already in its new container.
  Send(view, operation_SendToBack);
}

// A box gets a new content box; its subviews, shown or hidden, stay where
// they were on the screen (the box's origin may move with its content box).
Dot OriginOf(RAMReference view) {
  Dot origin{};
  Viewable_Origin(view, &origin);
  return origin;
}
uint32_t NoteSubview(RAMReference subview, void* parameters) {
  static_cast<std::vector<std::pair<RAMReference, Dot>>*>(parameters)->push_back({subview, OriginOf(subview)});
  return 0;
}
void SetContentBoxKeepingSubviews(RAMReference box, const Box& content) {
  std::vector<std::pair<RAMReference, Dot>> subviews;
  // The origins have to be noted before the content box changes, because afterwards the old
  // positions can no longer be read.
  Viewable_ShallowEachSubview(box, NoteSubview, &subviews);
  Send(box, operation_SetContentBox, Arguments(HostWord(&content)));
  for (const auto& [subview, was] : subviews) {
    const Dot now = OriginOf(subview);
    if (!(now == was)) MoveBy(subview, {was.h - now.h, was.v - now.v});
  }
}

// The bounds of the subview reaching furthest right, starting from the
// box's content box cut to nothing at its left edge.
struct Rightmost {
  Box bounds;
};
uint32_t Widen(RAMReference subview, void* parameters) {
  auto& rightmost = *static_cast<Rightmost*>(parameters);
  const Box b = Bounds(subview);
  // With equal right edges the subview visited first is kept.
  if (b.right > rightmost.bounds.right) rightmost.bounds = b;
  return 0;
}
Box RightmostSubviewBounds(RAMReference box) {
  Rightmost rightmost{Content(box)};
  // An empty box therefore answers a zero-width box at its left edge that still has the content
  // box's bottom, which gives a first command a place to go.
  rightmost.bounds.right = rightmost.bounds.left;
  Viewable_ShallowEachSubview(box, Widen, &rightmost);
  return rightmost.bounds;
}
void ExtendRightToFit(RAMReference box) {
  Box content = Content(box);
  // This can also narrow the box: without subviews its content becomes zero wide.
  content.right = RightmostSubviewBounds(box).right;
  SetContentBoxKeepingSubviews(box, content);
}

void AddToCommunicationsBox(RAMReference window, RAMReference command) {
  const RAMReference box = CommunicationBox(window);
  if (!Exists(box)) return;
  DirtyingSuspended quiet;
  // Measured before the command joins the box, since otherwise the command itself could turn out
  // to be the rightmost subview.
  const Box r = RightmostSubviewBounds(box);
  Viewable_SwitchContainer(command, box);
  // Stepping back one pixel makes the command overlap its left neighbour by that much, and the
  // shared bottom keeps the commands in line.
  PlaceBottomLeft(command, r.right - kOnePixel, r.bottom);
  Send(command, operation_DirtyShow);
}

// Returns the width of the last row of global commands.
int32_t InstallGlobalCommands(RAMReference window, bool authoring, Dot* p) {
  const Box cb = Content(window);
  *p = {cb.left + kIndent, cb.top + kMargin};
  int32_t w = 0;
  const RAMReference list = CommandWindow_LevelList(window, authoring);
  const uint32_t count = CountOf(list);
  for (uint32_t i = 1; i <= count; ++i) {
    const RAMReference command = EntryOf(list, i);
    // A nil entry takes no room but still uses up its number in the row count below.
    if (!Exists(command)) continue;
    PutBehind(command, window);
    PlaceTopLeft(command, *p);
    const Box b = Bounds(command);
    w += Width(b);
    p->h += Width(b) - kOnePixel;
    // A row closes after its seventh entry or at the end of the list, so 9 commands make rows of 7
    // and 2. The next row starts below by the height of the command that closed this one, less a
    // pixel of overlap.
    if (i % kGlobalRow == 0 || i == count) {
      p->h = cb.left + kIndent;
      p->v += Height(b) - kOnePixel;
      // The sum is kept for the last row because it is the result: with 9 commands, each 0x2000
      // wide, it restarts after the seventh and ends at 0x4000.
      if (i != count) w = 0;
    }
  }
  return w;
}

// Works from top to bottom, with p.v carrying the vertical position from the global rows to the
// communications box and on to the local box.
void InstallCommands(RAMReference window, bool authoring) {
  const Box cb = Content(window);
  {
    DirtyingSuspended quiet;
    Dot p{};
    const int32_t w = InstallGlobalCommands(window, authoring, &p);
    const RAMReference communications = CommunicationBox(window);
    int32_t communicationsWidth = 0;
    if (Exists(communications)) {
      PutBehind(communications, window);
      // Fitted before it is placed and measured, because its height and width position and size
      // the local box.
      ExtendRightToFit(communications);
      PlaceTopLeft(communications, {cb.left + kMargin, p.v + kBoxGap});
      // Adds the height without the gap above the box. For p.v at 0x2000 and a height of 0x1400,
      // the box spans 0x2500 to 0x3900 and the local box starts at 0x3c00, three pixels below it.
      p.v += Height(Bounds(communications));
      communicationsWidth = Width(Content(communications));
    }
    const RAMReference local = LocalCommandBox(window);
    if (Exists(local)) {
      // The margin comes off only when the global row is at least as wide as the communications
      // box: widths of 0x8000 and 0x5000 give 0x7a00, while 0x4000 and 0x5000 give 0x5000.
      Box content = Content(local);
      // Without global commands the width would come out empty or
      // negative, and an empty box hides what it holds while the scene's
      // commands are measured: at least a pixel.
      content.right =
          content.left + std::max(kOnePixel, uint32_t(w) < uint32_t(communicationsWidth) ? communicationsWidth : w - kMargin);
      SetContentBoxKeepingSubviews(local, content);
      if (Exists(iSceneCommandsTemplate) && Exists(iCurrentScene)) {
        const RAMReference place = Ask(iCurrentScene, operation_PlaceName);
        Send(local, operation_SetName, Arguments(GenerateSimpleMessage(iSceneCommandsTemplate, place).Value()));
      }
      PutBehind(local, window);
      PlaceTopLeft(local, {cb.left + kMargin, p.v + kLocalGap});
    }
  }
  // Needs the local box already sized and placed in the window, since the scene's commands are
  // positioned from its content box.
  CommandWindow_InstallLocalCommands(window, authoring);
  // Must match the list just installed, because PutAwayCurrentCommands reads this bit to choose
  // the list it unlinks.
  WriteBitField(window, TAVEL_BIT_FIELD(_CommandWindow_authoringMode_fixedOffset_), authoring ? 1 : 0);
}

void PutAwayCurrentCommands(RAMReference window) {
  DirtyingSuspended quiet;
  // Goes by the recorded mode, not the one about to be set, so this has to run before
  // InstallCommands writes the new mode.
  const RAMReference list = CommandWindow_LevelList(window, CommandWindow_AuthoringMode(window));
  const uint32_t count = CountOf(list);
  for (uint32_t i = 1; i <= count; ++i) {
    const RAMReference command = EntryOf(list, i);
    if (!Exists(command)) continue;
    Viewable_Unlink(command);
    Viewable_SetRelativeOrigin(command, {0, 0});
  }
  // Only the box itself is unlinked; the commands inside stay in it for the next appearance. The
  // local box below is emptied instead, because its contents belong to the current scene.
  if (Exists(CommunicationBox(window))) Viewable_Unlink(CommunicationBox(window));
  const RAMReference local = LocalCommandBox(window);
  if (!Exists(local)) return;
  // Takes the last subview each time, so the loop relies on Unlink lowering the count. It clears
  // the rules gadget out along with the scene's commands.
  while (Viewable_Count(local) > 0) {
    const RAMReference subview = Viewable_At(local, Viewable_Count(local));
    Viewable_Unlink(subview);
    Viewable_SetRelativeOrigin(subview, {0, 0});
  }
  Viewable_Unlink(local);
}

// One passing rule is enough; a nil or empty list answers false.
bool AnyRulePasses(RAMReference rules) {
  const uint32_t count = CountOf(rules);
  for (uint32_t i = 1; i <= count; ++i) {
    const RAMReference rule = EntryOf(rules, i);
    if (Exists(rule) && Answers(rule, operation_ConditionPasses)) return true;
  }
  return false;
}

// A pair holds the user level's list at 1 and the authoring level's at 2. The window's own lists
// and the scene's commands and rules are all read this way.
RAMReference LevelEntry(RAMReference pair, bool authoring) { return EntryOf(pair, authoring ? 2 : 1); }

bool OptionAtStart(RAMReference touchInput) { return Answers(touchInput, kStartOptionKeyOperation); }

}  // namespace

RAMReference CommandWindow_LevelList(RAMReference window, bool authoring) {
  return LevelEntry(Field(window, _CommandWindow_userLevelList_fixedOffset_), authoring);
}

bool CommandWindow_AuthoringMode(RAMReference window) {
  return HasFields(window) && ReadBitField(window, TAVEL_BIT_FIELD(_CommandWindow_authoringMode_fixedOffset_)) != 0;
}

void CommandWindow_InstallCommand(RAMReference window, RAMReference command, bool authoringOnly, bool communication) {
  // A window on screen is hidden before its lists change, and nothing here shows it again.
  if (Viewable_OnScreen(window)) Send(window, operation_Hide);
  // Decided first, so authoringOnly has no effect on a communications command.
  if (communication) {
    AddToCommunicationsBox(window, command);
    return;
  }
  const RAMReference user = CommandWindow_LevelList(window, false), authoring = CommandWindow_LevelList(window, true);
  if (authoringOnly) {
    if (Exists(authoring)) Send(authoring, kAddLastOperation, Arguments(command.Value()));
    return;
  }
  if (Exists(user)) Send(user, kAddLastOperation, Arguments(command.Value()));
  // The user list already holds the command at this point, so its count is the command's position
  // there. If it had 3 commands, the new one goes in at 4 in both lists, ahead of the
  // authoring-only commands that were added at the end.
  if (Exists(authoring)) Send(authoring, kAddAtOperation, Arguments(CountOf(user), command.Value()));
}

void CommandWindow_InstallInto(RAMReference window, RAMReference installee) {
  if (Is(installee, kCommandInstallSpecifierClass)) {
    const RAMReference specifier = Object_DirectID(installee);
    CommandWindow_InstallCommand(window, ReadReferenceField(specifier, _CommandInstallSpecifier_installee_fixedOffset_),
                                 ReadBitField(specifier, TAVEL_BIT_FIELD(_CommandInstallSpecifier_authoringModeOnly_fixedOffset_)) != 0,
                                 ReadBitField(specifier, TAVEL_BIT_FIELD(_CommandInstallSpecifier_communicationCommand_fixedOffset_)) != 0);
  } else {
    CommandWindow_InstallCommand(window, installee, false, false);
  }
  // Tells the object that was handed in: for a specifier that is the specifier itself, not the
  // command it carries.
  Send(installee, kInstallingIntoOperation, Arguments(window.Value()));
}

void CommandWindow_Appear(RAMReference window) {
  // The commands are laid out before the inherited Appear runs, and afresh each time, so they
  // follow the scene that is current now. Without a system object the user level is used.
  InstallCommands(window, Exists(iSystem) && Answers(iSystem, operation_AuthoringMode));
  Inherited(window, operation_Appear);
}

void CommandWindow_Disappear(RAMReference window) {
  // Undoes the layout made by Appear before the inherited Disappear runs.
  PutAwayCurrentCommands(window);
  Inherited(window, operation_Disappear);
}

void CommandWindow_SetAuthoringMode(RAMReference window, bool authoring) {
  PutAwayCurrentCommands(window);
  InstallCommands(window, authoring);
  CommandWindow_AdjustSize(window);
  // Asks for the whole content to be redrawn, since the views were put away and placed with
  // dirtying suspended.
  Send(window, operation_DirtyContent);
}

void CommandWindow_AdjustSize(RAMReference window) {
  Box u{};
  Viewable_SubviewUnionBounds(window, &u);
  // Leaves a margin on every side: a union of 0x10000 by 0x8000 gives a content size of 0x10c00 by
  // 0x8c00.
  Viewable_SetContentSize(window, {Width(u) + 2 * kMargin, Height(u) + 2 * kMargin});
  Box again{};
  // Measured again because the resize may have moved the subviews; the move below then sets their
  // union one margin in from the content box's top left.
  Viewable_SubviewUnionBounds(window, &again);
  const Box cb = Content(window);
  Viewable_MoveSubviewsBy(window, {cb.left + kMargin - again.left, cb.top + kMargin - again.top});
}

void CommandWindow_InstallLocalCommands(RAMReference window, bool authoring) {
  const RAMReference box = LocalCommandBox(window);
  if (!Exists(box)) return;
  Box cb = Content(box);
  RAMReference commands = nilObject, rules = nilObject;
  if (Exists(iCurrentScene)) {
    commands = LevelEntry(Ask(iCurrentScene, operation_Commands), authoring);
    rules = LevelEntry(Ask(iCurrentScene, operation_Rules), authoring);
  }
  // p.v is the bottom of a row, not its top: views are placed by their bottom-left corner, so
  // commands of different heights stand on one line.
  Dot p{cb.left + kMargin, cb.top + kLocalTop};
  int32_t e = cb.left + kMargin;
  const RAMReference gadget = RulesGadget(window);
  // The gadget takes the start of the first row, and only when a rule of this level passes. It is
  // not counted among the row's five commands.
  if (Exists(gadget) && AnyRulePasses(rules)) {
    Viewable_SwitchContainer(gadget, box);
    PlaceBottomLeft(gadget, p.h, p.v);
    p.h += Width(Bounds(gadget)) + kCommandGap;
  }
  const uint32_t count = CountOf(commands);
  uint32_t shown = 0;
  for (uint32_t i = 1; i <= count; ++i) {
    const RAMReference command = EntryOf(commands, i);
    if (!Exists(command)) continue;
    Viewable_SwitchContainer(command, box);
    // An invisible command is measured as if it showed.
    const bool visible = (Viewable_ViewFlags(command) & view_flags::kVisible) != 0;
    if (!visible) Send(command, operation_SetVisible, Arguments(1u));
    PlaceBottomLeft(command, p.h, p.v);
    const Box b = Bounds(command);
    if (!visible) Send(command, operation_SetVisible, Arguments(0u));
    p.h += Width(b) + kCommandGap;
    // p.h already includes the gap after the command, so the widest row ends with 14 pixels of
    // space at its right.
    e = std::max(e, p.h);
    // shown counts the commands placed and i the list positions, so nil entries do not shorten a
    // row; the test on i avoids opening a row after the last entry.
    if (++shown % kLocalRow == 0 && i < count) {
      p.h = cb.left + kMargin;
      // With six commands and a fifth that is 0x2000 high, the second row's bottom lies at 0x4800
      // + 0xe00 + 0x2000 = 0x7600 below the box's top.
      p.v += kCommandGap + Height(b);
    }
  }
  // The box is only ever widened here, while its bottom is set anew and may move up: a single row
  // gives a height of 0x4800 + 0x600 = 0x4e00.
  if (e > cb.right) cb.right = e;
  cb.bottom = p.v + kMargin;
  // The commands were placed against the old content box, so they have to keep their positions
  // while it changes.
  SetContentBoxKeepingSubviews(box, cb);
}

namespace {

using namespace graphics_routines;
using control_bar_code_words::CommandWindowCode;

void Tap(RAMReference window, RAMReference touchInput) {
  Dot start{};
  Send(touchInput, operation_StartPoint, Arguments(HostWord(&start)));
  // Goes by where the touch began and whether the option key was down then. A start in the close
  // box is left to the inherited Tap even though the option key is down.
  if (OptionAtStart(touchInput) && Inside(TitledWindow_TitleBox(window), start) &&
      !TitledWindow_DotInCloseBox(window, start)) {
    PlaySound(iChangedContainer);
    CommandWindow_SetAuthoringMode(window, !CommandWindow_AuthoringMode(window));
    return;
  }
  Inherited(window, operation_Tap, Arguments(touchInput.Value()));
}

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_SetAuthoringMode.Value(), CommandWindowCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       CommandWindow_SetAuthoringMode(Ref(s), (W(a.words[0]) & 0xFF) != 0);
       return 0;
     }},
    {operation_InstallInto.Value(), CommandWindowCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       CommandWindow_InstallInto(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_InstallCommand.Value(), CommandWindowCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       CommandWindow_InstallCommand(Ref(s), Ref(a.words[0]), (W(a.words[1]) & 0xFF) != 0, (W(a.words[2]) & 0xFF) != 0);
       return 0;
     }},
    {operation_CanAccept.Value(), CommandWindowCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // While a writing or touch tool is chosen the window refuses without consulting the
       // inherited answer.
       if (IsWritingOrTouchTool(ChooseableTool_GetTool())) return kRefuses;
       return Inherited(Ref(s), operation_CanAccept, Arguments(a.words[0], a.words[1]));
     }},
    {operation_Tap.Value(), CommandWindowCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Tap(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_Appear.Value(), CommandWindowCode(5),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       CommandWindow_Appear(Ref(s));
       return 0;
     }},
    {operation_Disappear.Value(), CommandWindowCode(6),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       CommandWindow_Disappear(Ref(s));
       return 0;
     }},
    {operation_AdjustSize.Value(), CommandWindowCode(7),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       CommandWindow_AdjustSize(Ref(s));
       return 0;
     }},
};

// Belongs to the specifier, not the window: it names the command window as default receiver, whose
// InstallInto knows how to unpack a specifier.
constexpr GraphicsRoutine kSpecifierOperations[] = {
    {operation_DefaultReceiverForSelf.Value(), CommandWindowCode(8),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return iCommandWindow.Value(); }},
};

const GraphicsRoutine kIntrinsics[] = {
    {intrinsic_InstallLocalCommands.Value(), CommandWindowCode(9),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       CommandWindow_InstallLocalCommands(Ref(s), (W(a.words[0]) & 0xFF) != 0);
       return 0;
     }},
};

constexpr auto kMethods = MethodsOf(kOperations);

// The codes must agree with the three tables above: 0 to 7 are the window's operations, 8 the
// specifier's and 9 the intrinsic.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"CommandWindow_SetAuthoringMode", CommandWindowCode(0)},
    {"CommandWindow_InstallInto", CommandWindowCode(1)},
    {"CommandWindow_InstallCommand", CommandWindowCode(2)},
    {"CommandWindow_CanAccept", CommandWindowCode(3)},
    {"CommandWindow_Tap", CommandWindowCode(4)},
    {"CommandWindow_Appear", CommandWindowCode(5)},
    {"CommandWindow_Disappear", CommandWindowCode(6)},
    {"CommandWindow_AdjustSize", CommandWindowCode(7)},
    {"CommandInstallSpecifier_DefaultReceiverForSelf", CommandWindowCode(8)},
    {"CommandWindow_InstallLocalCommands", CommandWindowCode(9)},
};

const ImageIndexical kIndexicals[] = {
    {"iSceneCommandsTemplate", &iSceneCommandsTemplate},
};

}  // namespace

std::span<const SystemMethod> CommandWindowOperations() { return kMethods; }

void EnterCommandWindowRoutines() {
  RegisterGraphicsRoutines(kOperations);
  RegisterGraphicsRoutines(kSpecifierOperations);
  RegisterGraphicsRoutines(kIntrinsics);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
  // The command gadget's routines are entered from here too, so entering the window's routines
  // covers both.
  EnterCommandGadgetRoutines();
}
