// The world the stack tests share: the scene world's screen and scenes,
// with cards (no form), stacks of cards, a stack that is not dense, a
// sorted stack ordered by keys the test gives its cards, card scenes and
// stack scenes over the numbered pages, and a honk that is counted.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "../Scenes/SceneWorld.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/SortedList.h"
#include "ViewSystem/Cards/Card.h"
#include "ViewSystem/Cards/CardScene.h"
#include "ViewSystem/Cards/StackOfCards.h"
#include "ViewSystem/Cards/StackScene.h"
#include "ViewSystem/Scenes/HasNumberedPages.h"

#define TAVEL_GENERATED_HEADER "Card.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "StackOfCards.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "StackScene.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace stack_tests {

using namespace scene_tests;

inline constexpr ClassNumber kLooseStackClass{2010};   // a stack that is not dense
inline constexpr ClassNumber kSortedStackClass{2011};  // sorted by the keys in gSortKeys
inline constexpr CodeWord kNotDenseCode = SystemCode(23180), kCompareKeysCode = SystemCode(23181),
                          kHonkCode = SystemCode(23182);

// The highest operation number of the cards' provisional ones, and a
// class that answers it.
inline constexpr uint32_t kHighestCardsOperation = 0x4ebf;
inline constexpr ClassNumber kDispatchSizingClass{2170};

inline uint32_t gHonks = 0;
inline std::map<uint32_t, int> gSortKeys;  // by direct ID

inline const GraphicsRoutine kHonk[] = {
    {intrinsic_Honk.Value(), kHonkCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
       ++gHonks;
       return 0;
     }},
};

class StackWorld : public SceneWorld {
 protected:
  // The classes' operation numbers reach past 20000, and the direct
  // dispatch list grows (by moving, into the blocks below the cluster's
  // heap) as each class with a higher one is defined: a smaller heap leaves
  // the blocks room, and a first class answering the highest number the
  // cards use has it grow once.
  StackWorld() : SceneWorld(0xC0000) {
    world.classes.DefineClass(kDispatchSizingClass,
                              {.precedence = {1}, .operations = {NativeEntry(kHighestCardsOperation, kHonkCode)}});
    EnterHasNumberedPagesRoutines();
    EnterCardRoutines();
    EnterStackOfCardsRoutines();
    EnterCardSceneRoutines();
    EnterStackSceneRoutines();
    RegisterGraphicsRoutines(kHonk);
    EnterGraphicsIntrinsics(IntrinsicList(), kHonk);
    gHonks = 0;
    gSortKeys.clear();
    using R = NativeCodeTable;
    R::RegisterSystemRoutine(kNotDenseCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return 0; });
    R::RegisterSystemRoutine(kCompareKeysCode, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      auto key = [](ArgumentWord w) { return gSortKeys[Object_DirectID(RAMReference(uint32_t(w))).Value()]; };
      return uint32_t(int32_t(int16_t(key(a.words[2]) - key(a.words[3]))));
    });
    const uint16_t view = uint16_t(kViewableClass.Value()), box = uint16_t(kBoxClass.Value()),
                   panel = uint16_t(kPanelClass.Value()), background = uint16_t(kBackgroundWithBorderClass.Value()),
                   hasBorder = uint16_t(kHasBorderClass.Value()), scene = uint16_t(kSceneClass.Value()),
                   pages = uint16_t(kHasNumberedPagesClass.Value()), cardScene = uint16_t(kCardSceneClass.Value()),
                   stack = uint16_t(kStackOfCardsClass.Value()), sorted = uint16_t(kSortedStackOfCardsClass.Value());
    const std::vector<MixinFieldsOffset> borderField = {{kBackgroundWithBorderClass, kViewWords * 4}};
    world.classes.DefineClass(kCardClass, {.precedence = {view, 1}, .operations = Sorted(Listed(CardOperations()))});
    world.SetFixedWords(kCardClass, (_Card_fixedOffset_ + _Card_leafSize_) / 4);
    // A stack is a dense object list.
    const std::vector<uint32_t> listPrecedence = {429, 20, 81, 65, 486, 42, 329, 1};
    std::vector<uint32_t> stackPrecedence = listPrecedence;
    world.classes.DefineClass(kStackOfCardsClass,
                              {.precedence = stackPrecedence, .operations = Sorted(Listed(StackOfCardsOperations()))});
    stackPrecedence.insert(stackPrecedence.begin(), stack);
    world.classes.DefineClass(kLooseStackClass,
                              {.precedence = stackPrecedence,
                               .operations = {NativeEntry(operation_Dense.Value(), kNotDenseCode)}});
    world.classes.DefineClass(kSortedStackOfCardsClass,
                              {.precedence = {1}, .operations = Sorted(Listed(SortedStackOfCardsOperations()))});
    std::vector<uint32_t> sortedPrecedence = {sorted, uint16_t(kSortedListClass.Value())};
    sortedPrecedence.insert(sortedPrecedence.end(), stackPrecedence.begin(), stackPrecedence.end());
    world.classes.DefineClass(kSortedStackClass,
                              {.precedence = sortedPrecedence,
                               .operations = {NativeEntry(operation_CompareItems.Value(), kCompareKeysCode)}});
    for (ClassNumber k : {kStackOfCardsClass, kLooseStackClass, kSortedStackClass})
      world.SetFixedWords(k, (_StackOfCards_fixedOffset_ + _StackOfCards_leafSize_) / 4);
    world.SetFixedWords(kSortedStackOfCardsClass, 0);
    world.classes.DefineClass(kHasNumberedPagesClass,
                              {.precedence = {1}, .operations = Sorted(Listed(HasNumberedPagesOperations()))});
    world.SetFixedWords(kHasNumberedPagesClass, 0);
    world.classes.DefineClass(kCardSceneClass, {.precedence = {scene, panel, box, hasBorder, background, view, 1},
                                                .operations = Sorted(Listed(CardSceneOperations())),
                                                .mixinOffsets = borderField});
    world.SetFixedWords(kCardSceneClass, kSceneWords);
    world.classes.DefineClass(kStackSceneClass,
                              {.precedence = {cardScene, pages, scene, panel, box, hasBorder, background, view, 1},
                               .operations = Sorted(Listed(StackSceneOperations())),
                               .mixinOffsets = borderField});
    world.SetFixedWords(kStackSceneClass, (_StackScene_fixedOffset_ + _StackScene_leafSize_) / 4);
    iContainerScene = iStackIndexicalList = iSingleCardScene = iNameBar = nilObject;
  }
  ~StackWorld() { iContainerScene = iStackIndexicalList = iSingleCardScene = nilObject; }

 public:

  static RAMReference NewStack(ClassNumber stackClass = kStackOfCardsClass) {
    return Object_NewTransient(stackClass, 0);
  }
  // A named card, in no view.
  RAMReference NewCard(const std::string& name) { return NewNamed(kCardClass, name); }
  // A stack of cards named by the letters of `names`, in that order.
  std::vector<RAMReference> Fill(RAMReference stack, const std::string& names) {
    std::vector<RAMReference> cards;
    for (const char c : names) {
      cards.push_back(NewCard(std::string(1, c)));
      list_support::Send(stack, kAddLastOperation, Arguments(cards.back().Value()));
    }
    return cards;
  }
  // A stack scene over the stack, the stack's scene.
  RAMReference NewStackScene(RAMReference stack, const std::string& name = "stack scene") {
    const RAMReference scene = NewScene(name, true, kStackSceneClass);
    if (!stack.IsNil()) {
      StackOfCards_SetStackScene(stack, scene);
      ObjectMethod(scene.Value(), operation_SetStack, Arguments(stack.Value()));
    }
    return scene;
  }
  static RAMReference Current(RAMReference scene) {
    return RAMReference(uint32_t(ObjectMethod(scene.Value(), operation_CurrentCard)));
  }
  // The names of the stack's cards in order ("-" for nil).
  static std::string Names(RAMReference stack) {
    std::string names;
    for (uint32_t i = 1; i <= list_support::CountOf(stack); ++i) {
      const RAMReference card = list_support::AtOf(stack, i);
      names += card.IsNil() ? "-" : NameOf(card);
    }
    return names;
  }
  // The names of the cards that lie in the scene.
  static std::string Shown(RAMReference scene) {
    std::string shown;
    for (uint32_t i = 1; i <= Viewable_Count(scene); ++i) shown += NameOf(Viewable_At(scene, i));
    return shown;
  }
};

}  // namespace stack_tests
