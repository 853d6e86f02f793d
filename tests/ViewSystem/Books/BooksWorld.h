// What the book tests share: the view world's screen of 480 x 320 pixels
// with the book classes over their routines, and around them stand-ins
// that record what they are told: a shelf, a bookstand whose grid puts
// item i at (50 + 40 i, 250) pixels, scenes and destinations, images,
// touches, the honk and the local time.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "SystemNumbers.h"

#include "Boot/DeviceIndependent/BootServices.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemLocale.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Books/Book.h"
#include "ViewSystem/Books/BookListView.h"
#include "ViewSystem/Books/BookOfRulesPage.h"
#include "ViewSystem/Books/BookOfRulesStack.h"
#include "ViewSystem/Books/BookPage.h"
#include "ViewSystem/Books/BookStack.h"
#include "ViewSystem/Books/Bookstand.h"
#include "ViewSystem/Books/PageTurnBox.h"
#include "ViewSystem/Books/SortedBookStack.h"
#include "Underpinnings/Kernel/SortedList.h"
#include "ViewSystem/Cards/Card.h"
#include "ViewSystem/Cards/StackOfCards.h"
#include "../ViewFramework/ViewWorld.h"

#define TAVEL_GENERATED_HEADER "Book.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "BookStack.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "BookPage.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "BookOfRulesPage.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "PageTurnBox.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "BookListView.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "SortedBookStack.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "StackOfCards.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Card.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace book_tests {

using native_routine_table::A;

inline constexpr ClassNumber kPartClass{2303};   // scenes (so all of them), destinations, touches, the system, the locale
inline constexpr ClassNumber kImageClass{2304};  // title images, corner images
inline constexpr ClassNumber kShelfStandIn{151};
inline constexpr ClassNumber kCardStandIn{50};
inline constexpr ClassNumber kSceneStandIn{277};
inline constexpr ClassNumber kStackOfCardsStandIn{103};

inline std::map<uint32_t, std::string> gNames;
inline std::vector<std::string> gEvents;
// What the stand-ins answer, by the asker's direct ID.
inline std::map<uint32_t, RAMReference> gDestinations, gStacks, gRules;
inline bool gOptionKey = false, gSpinesBottomToTop = false, gAuthoring = false;
inline RAMReference gHit;  // what a hit test finds
inline RAMReference gCellStyle;  // a contents view's cell style
inline Dot gTouchPoint{};
inline uint32_t gLocalTime = 0;
// The items of a sorted book by the names they were given.
inline std::map<uint32_t, std::string> gItemNames;

inline uint32_t Id(RAMReference object) { return Object_DirectID(object).Value(); }
inline uint32_t Id(ArgumentWord object) { return Id(RAMReference(uint32_t(object))); }
inline std::string NameOf(ArgumentWord object) {
  if (object == 0) return "nil";
  const auto found = gNames.find(Id(object));
  return found == gNames.end() ? "?" : found->second;
}
inline RAMReference Found(const std::map<uint32_t, RAMReference>& map, ArgumentWord s) {
  const auto found = map.find(Id(s));
  return found == map.end() ? nilObject : found->second;
}
inline std::string DotText(const Dot& d) { return "(" + std::to_string(d.h / 256) + ", " + std::to_string(d.v / 256) + ")"; }

class BooksWorld : public ViewWorld {
 protected:
  BooksWorld() {
    EnterBookRoutines();
    EnterBookstandRoutines();
    EnterBookStackRoutines();
    EnterSortedBookStackRoutines();
    EnterBookPageRoutines();
    EnterPageTurnBoxRoutines();
    EnterBookOfRulesPageRoutines();
    EnterBookOfRulesStackRoutines();
    gNames.clear();
    gItemNames.clear();
    gEvents.clear();
    gDestinations.clear();
    gStacks.clear();
    gRules.clear();
    gOptionKey = gSpinesBottomToTop = gAuthoring = false;
    gHit = gCellStyle = nilObject;
    gTouchPoint = {};
    gLocalTime = 0;
    CentreScreen();

    using R = NativeCodeTable;
    const auto code = [](uint32_t n) { return SystemCode(38400 + n); };
    std::vector<SystemMethod> part, book, shelf, stand, image, card, rulesPage, turnBox;
    const auto add = [&](std::vector<SystemMethod>& methods, OperationNumber operation, uint32_t n,
                         NativeRoutine routine) {
      R::RegisterSystemRoutine(code(n), routine);
      methods.push_back({operation.Value(), kNativeMethodKind, code(n)});
    };
    // Destinations lead to their stacks; scenes have rules and turn pages;
    // touches have a point and an option key; the system its hop delay;
    // the locale its spines.
    add(part, operation_Stack, 0, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Found(gStacks, s).Value(); });
    add(part, operation_Rules, 1, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Found(gRules, s).Value(); });
    add(part, operation_GoRelative, 2, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      gEvents.push_back(NameOf(s) + (a.words[0] & 0xFF ? " forward" : " back") + (a.words[1] & 0xFF ? " option" : ""));
      return 0;
    });
    add(part, operation_LatestPoint, 3, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      *reinterpret_cast<Dot*>(a.words[0]) = gTouchPoint;
      return 0;
    });
    add(part, operation_LatestOptionKey, 4, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gOptionKey; });
    add(part, operation_StartOptionKey, 5, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gOptionKey; });
    add(part, operation_HopDelay, 6, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 160; });
    add(part, kBookSpinesBottomToTopOperation, 7,
        [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gSpinesBottomToTop; });
    add(part, operation_AuthoringMode, 8, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gAuthoring; });
    // A scene makes cards and goes to them; a screen closes its windows;
    // an item takes a name.
    add(part, operation_CreateNewCard, 45, [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("new card");
      return Named(NewView(kBookPageClass), "new page").Value();
    });
    add(part, operation_GoToCardNum, 46, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      gEvents.push_back("card " + std::to_string(a.words[0]));
      return 0;
    });
    add(part, operation_CloseAllWindows, 47, [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("close windows");
      return 0;
    });
    add(part, operation_SetName, 48, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      gItemNames[Id(s)] = NameOf(a.words[0]);
      return 0;
    });
    // The bookmark's prototype is a part too.
    add(part, operation_SetDestination, 40, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      gEvents.push_back("destination " + NameOf(a.words[0]));
      return 0;
    });
    add(part, operation_CopyName, 41, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      gEvents.push_back("name of " + NameOf(a.words[0]));
      return 0;
    });
    add(part, operation_SetImage, 42, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      gEvents.push_back("image " + NameOf(a.words[0]));
      return 0;
    });
    add(part, operation_SetAutoCopy, 43, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      gEvents.push_back("auto copy " + std::to_string(a.words[0] & 0xFF));
      return 0;
    });
    add(part, operation_SetShowLabel, 44, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      gEvents.push_back("label " + std::to_string(a.words[0] & 0xFF));
      return 0;
    });
    // A book or a box finds where it goes and hops by moving there at once.
    const auto hops = [&](std::vector<SystemMethod>& methods) {
      add(methods, operation_Destination, 10, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Found(gDestinations, s).Value(); });
      add(methods, operation_ZoomToDestination, 11, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
        gEvents.push_back("zoom " + NameOf(s));
        return 0;
      });
      add(methods, operation_Hop, 12, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
        const Dot to = *reinterpret_cast<const Dot*>(a.words[0]);
        gEvents.push_back("hop " + NameOf(s) + " to " + DotText(to));
        ObjectMethod(s, operation_SetOrigin, Arguments(HostWord(&to)));
        return 0;
      });
      add(methods, operation_HopFancy, 13, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
        const Dot to = *reinterpret_cast<const Dot*>(a.words[0]), pull = *reinterpret_cast<const Dot*>(a.words[1]);
        gEvents.push_back("hop " + NameOf(s) + " to " + DotText(to) + " pull " + std::to_string(pull.v) + " every " +
                          std::to_string(a.words[2]));
        ObjectMethod(s, operation_SetOrigin, Arguments(HostWord(&to)));
        return 0;
      });
      add(methods, operation_EnclosingCard, 14, [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
        for (RAMReference v = Viewable_Superview(RAMReference(uint32_t(s))); !v.IsNil(); v = Viewable_Superview(v))
          if (Object_Implements(v, kCardStandIn)) return v.Value();
        return 0;
      });
    };
    for (const SystemMethod& m : BookOperations()) book.push_back(m);
    hops(book);
    hops(turnBox);
    hops(part);
    for (const SystemMethod& m : PageTurnBoxOperations()) turnBox.push_back(m);
    add(shelf, operation_MovedContents, 20, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      gEvents.push_back(NameOf(s) + " moved " + NameOf(a.words[0]));
      return 0;
    });
    for (const SystemMethod& m : BookstandOperations()) stand.push_back(m);
    add(stand, operation_DeskPosition, 21, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      *reinterpret_cast<Dot*>(a.words[1]) = {int32_t(50 + 40 * a.words[0]) * 256, 250 * 256};
      return 0;
    });
    // Images are 20 x 16 pixels and record how they are drawn.
    add(image, operation_ImageBoundsBox, 22, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      const Dot at = *reinterpret_cast<const Dot*>(a.words[0]);
      *reinterpret_cast<Box*>(a.words[1]) = {at.h - 10 * 256, at.v - 8 * 256, at.h + 10 * 256, at.v + 8 * 256};
      return 0;
    });
    add(image, operation_DrawImageRotatedColored, 23, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      gEvents.push_back("draw " + NameOf(s) + " at " + DotText(*reinterpret_cast<const Dot*>(a.words[0])) +
                        " code " + std::to_string(a.words[1]) + (a.words[2] & 0xFF ? " lit" : ""));
      return 0;
    });
    for (const SystemMethod& m : BookPageOperations()) card.push_back(m);
    rulesPage = card;
    for (const SystemMethod& m : BookOfRulesPageOperations()) rulesPage.push_back(m);
    add(rulesPage, operation_MoveToStack, 24, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      gEvents.push_back("moved into " + NameOf(a.words[0]));
      return 0;
    });
    std::vector<SystemMethod> contents;
    add(contents, operation_CellTextStyle, 25, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gCellStyle.Value(); });
    // The alphabetical list puts an item after those whose names do not
    // come later.
    R::RegisterSystemRoutine(code(26), [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      const std::string name = gItemNames[Id(a.words[0])];
      uint32_t at = 1;
      const uint32_t n = uint32_t(ObjectMethod(s, operation_Count));
      while (at <= n && gItemNames[Id(ObjectMethod(s, operation_At, Arguments(at)))] <= name) ++at;
      ObjectMethod(s, operation_AddAt, Arguments(at, a.words[0]));
      return at;
    });
    R::RegisterSystemRoutine(code(30), [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("honk");
      return 0;
    });
    R::RegisterSystemRoutine(code(31), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gHit.Value(); });
    R::RegisterSystemRoutine(code(32), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gLocalTime; });
    IntrinsicList().SetEntry(system_services::kHonkIntrinsic.Value(), TransitionVector{code(30), 0});
    IntrinsicList().SetEntry(intrinsic_HitTest.Value(), TransitionVector{code(31), 0});
    IntrinsicList().SetEntry(intrinsic_LocalTime.Value(), TransitionVector{code(32), 0});

    const uint16_t view = uint16_t(kViewableClass.Value()), box = uint16_t(kBoxClass.Value()),
                   hasBorder = uint16_t(kHasBorderClass.Value()), background = uint16_t(kBackgroundWithBorderClass.Value());
    const std::vector<MixinFieldsOffset> borderField = {{kBackgroundWithBorderClass, kViewWords * 4}};
    const auto define = [&](ClassNumber number, std::vector<uint32_t> precedence, std::vector<SystemMethod> methods,
                            uint32_t fieldsEnd, bool bordered = false) {
      world.classes.DefineClass(number, {.precedence = precedence,
                                         .operations = Sorted(methods),
                                         .mixinOffsets = bordered ? borderField : std::vector<MixinFieldsOffset>{}});
      world.SetFixedWords(number, (fieldsEnd + 3) / 4);
    };
    define(kSceneStandIn, {view, 1}, {}, kViewWords * 4);
    define(kPartClass, {kSceneStandIn.Value(), view, 1}, part, kViewWords * 4);
    define(kImageClass, {1}, image, 0);
    define(kShelfStandIn, {view, 1}, shelf, kViewWords * 4);
    define(kBookClass, {box, hasBorder, background, view, 1}, book,
           _Book_fixedOffset_ + _Book_leafSize_, true);
    define(kBookstandClass, {view, 1}, stand, kViewWords * 4);
    define(kPageTurnBoxClass, {box, hasBorder, background, view, 1}, turnBox,
           _PageTurnBox_fixedOffset_ + _PageTurnBox_leafSize_, true);
    define(kBookListViewClass, {view, 1}, contents, _BookListView_fixedOffset_ + _BookListView_leafSize_);
    define(kCardStandIn, {view, 1}, {}, _Card_fixedOffset_ + _Card_leafSize_);
    define(kBookPageClass, {kCardStandIn.Value(), view, 1}, card,
           _BookPage_fixedOffset_ + _BookPage_leafSize_);
    define(kBookOfRulesPageClass, {kBookPageClass.Value(), kCardStandIn.Value(), view, 1},
           rulesPage, _BookOfRulesPage_fixedOffset_ + _BookOfRulesPage_leafSize_);
    // Stacks are object lists with the stacks' fields in front.
    const std::vector<uint32_t> listPrecedence = {20, 81, 65, 486, 42, 329, 1};
    world.classes.DefineClass(kAlphabeticalListClass,
                              {.precedence = listPrecedence,
                               .operations = {NativeEntry(operation_AddSorted.Value(), code(26))}});
    world.SetFixedWords(kAlphabeticalListClass, 0);
    world.classes.DefineClass(kStackOfCardsStandIn, {.precedence = listPrecedence});
    world.SetFixedWords(kStackOfCardsStandIn, (_StackOfCards_fixedOffset_ + _StackOfCards_leafSize_ + 3) / 4);
    std::vector<uint32_t> stackPrecedence = listPrecedence;
    stackPrecedence.insert(stackPrecedence.begin(), kStackOfCardsStandIn.Value());
    world.classes.DefineClass(kBookStackClass,
                              {.precedence = stackPrecedence, .operations = Sorted(Listed(BookStackOperations()))});
    world.SetFixedWords(kBookStackClass, (_BookStack_fixedOffset_ + _BookStack_leafSize_) / 4);
    stackPrecedence.insert(stackPrecedence.begin(), kBookStackClass.Value());
    world.classes.DefineClass(kBookOfRulesStackClass, {.precedence = stackPrecedence});
    world.SetFixedWords(kBookOfRulesStackClass, (_BookStack_fixedOffset_ + _BookStack_leafSize_) / 4);
    world.classes.DefineClass(kSortedBookStackClass, {.precedence = stackPrecedence,
                                                      .operations = Sorted(Listed(SortedBookStackOperations()))});
    world.SetFixedWords(kSortedBookStackClass, (_SortedBookStack_fixedOffset_ + _SortedBookStack_leafSize_) / 4);

    iSystem = Named(NewView(kPartClass), "system");
    iSystemLocale = Named(NewView(kPartClass), "locale");
  }
  ~BooksWorld() {
    for (RAMReference* r : {&iLibraryScene, &iLibraryBookstand, &iLibraryShelf, &iCurrentScene, &iSystem,
                            &iSystemLocale, &iProtoBookmark, &iSceneIndexicalList, &iPrototypeBookOfRulesPage,
                            &iRulesPageText, &iCurrentCard})
      *r = nilObject;
  }

  static RAMReference Named(RAMReference object, const std::string& name) {
    gNames[Id(object)] = name;
    return object;
  }
  // A view whose content box is the box in screen pixels.
  RAMReference Place(const std::string& name, RAMReference superview, Box pixels, ClassNumber viewClass) {
    return Named(PlaceView(superview, pixels, viewClass), name);
  }
  static RAMReference ListOf(std::initializer_list<RAMReference> objects) {
    const RAMReference list = Object_NewTransient(kObjectListClass, 0);
    ObjectMethod(list.Value(), operation_SetOwnsElements, Arguments(ArgumentWord(0)));
    for (RAMReference o : objects) ObjectMethod(list.Value(), operation_AddLast, Arguments(o.Value()));
    return list;
  }
  static std::vector<std::string> Names(RAMReference list) {
    std::vector<std::string> names;
    const uint32_t n = uint32_t(ObjectMethod(list.Value(), operation_Count));
    for (uint32_t i = 1; i <= n; ++i) names.push_back(NameOf(ObjectMethod(list.Value(), operation_At, Arguments(i))));
    return names;
  }
  // A stack of the pages, named "page 1" on, each a card of the stack.
  static RAMReference StackOf(uint32_t pages, std::vector<RAMReference>& made,
                              ClassNumber stackClass = kBookStackClass) {
    const RAMReference stack = Named(Object_NewTransient(stackClass, 0), "stack");
    ObjectMethod(stack.Value(), operation_SetOwnsElements, Arguments(ArgumentWord(0)));
    for (uint32_t i = 1; i <= pages; ++i) {
      const RAMReference page = Named(NewView(kBookPageClass), "page " + std::to_string(i));
      WriteReferenceField(page, _Card_stack_fixedOffset_, stack);
      ObjectMethod(stack.Value(), operation_AddLast, Arguments(page.Value()));
      made.push_back(page);
    }
    return stack;
  }
  static bool Same(RAMReference a, RAMReference b) { return !a.IsNil() && !b.IsNil() && Id(a) == Id(b); }
};

}  // namespace book_tests
