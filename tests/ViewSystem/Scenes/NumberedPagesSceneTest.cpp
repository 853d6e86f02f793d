// The numbered-pages mixin on a scene in the class world: a test scene of
// five pages whose page, page count and wrapping the test sets, whose
// caption phrase is a marker object (the phrase's text is the caption
// mapping's), and a name bar that counts its invalidations.
#include <gtest/gtest.h>

#include "SceneWorld.h"
#include "ViewSystem/Scenes/HasNumberedPages.h"

namespace scene_tests {
namespace {

// The scene under test, with the numbered-pages mixin in front of the ordinary scene.
constexpr ClassNumber kPagedSceneClass{1960};
constexpr ClassNumber kInvalidationCounterClass{1961};
constexpr CodeWord kPageCountCode = SystemCode(18700), kPageNumberCode = SystemCode(18701),
                   kSetPageNumberCode = SystemCode(18702), kCanWrapCode = SystemCode(18703),
                   kPhraseCode = SystemCode(18704), kInvalidateCode = SystemCode(18705);

// The routines below have no captures, so the tests steer them through these globals. The
// constructor resets them before each test.
uint32_t gPageCount = 5, gPage = 1, gInvalidations = 0;
bool gWraps = false;
// Every page passed to SetPageNumber, in order. An empty log proves that no call was made, which
// gPage alone could not tell from setting the same page again.
std::vector<uint32_t> gPagesSet;
RAMReference gPhrase;

class NumberedPagesSceneTest : public SceneWorld, public ::testing::Test {
 protected:
  NumberedPagesSceneTest() {
    EnterHasNumberedPagesRoutines();
    using R = NativeCodeTable;
    R::RegisterSystemRoutine(kPageCountCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return gPageCount;
    });
    R::RegisterSystemRoutine(kPageNumberCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return gPage;
    });
    // Stores the page as well as logging it, so a later PageNumber answers with the new one. Tests
    // must therefore set gPage again before each step.
    R::RegisterSystemRoutine(kSetPageNumberCode, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      gPagesSet.push_back(uint32_t(a.words[0]));
      gPage = uint32_t(a.words[0]);
      return 0;
    });
    R::RegisterSystemRoutine(kCanWrapCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return gWraps ? 1 : 0;
    });
    R::RegisterSystemRoutine(kPhraseCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return gPhrase.Value();
    });
    R::RegisterSystemRoutine(kInvalidateCode, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      ++gInvalidations;
      return 0;
    });
    const uint16_t view = uint16_t(kViewableClass.Value()), box = uint16_t(kBoxClass.Value()),
                   panel = uint16_t(kPanelClass.Value()), background = uint16_t(kBackgroundWithBorderClass.Value()),
                   hasBorder = uint16_t(kHasBorderClass.Value()), scene = uint16_t(kSceneClass.Value()),
                   pages = uint16_t(kHasNumberedPagesClass.Value());
    const std::vector<MixinFieldsOffset> borderField = {{kBackgroundWithBorderClass, kViewWords * 4}};
    world.classes.DefineClass(kHasNumberedPagesClass, {.precedence = {1}, .operations = Sorted(Listed(HasNumberedPagesOperations()))});
    // The mixin has no fields of its own, which is why the paged scene below needs no more than a
    // scene's words.
    world.SetFixedWords(kHasNumberedPagesClass, 0);
    // The class's own five operations are found first, then the mixin's, then the scene's. With
    // the mixin behind the scene, any operation both define would resolve to the scene's.
    world.classes.DefineClass(
        kPagedSceneClass,
        {.precedence = {pages, scene, panel, box, hasBorder, background, view, 1},
         .operations = Sorted({{operation_PageCount.Value(), kNativeMethodKind, kPageCountCode},
                               {operation_PageNumber.Value(), kNativeMethodKind, kPageNumberCode},
                               {operation_SetPageNumber.Value(), kNativeMethodKind, kSetPageNumberCode},
                               {operation_CanWrap.Value(), kNativeMethodKind, kCanWrapCode},
                               {operation_CaptionPhrase.Value(), kNativeMethodKind, kPhraseCode}}),
         .mixinOffsets = borderField});
    world.SetFixedWords(kPagedSceneClass, kSceneWords);
    world.classes.DefineClass(kInvalidationCounterClass,
                              {.precedence = {view, 1},
                               .operations = {NativeEntry(operation_InvalidateNameBar.Value(), kInvalidateCode)}});
    world.SetFixedWords(kInvalidationCounterClass, kViewWords);
    // The counter takes the name bar's place, so an invalidation sent to iNameBar adds to
    // gInvalidations.
    iNameBar = NewView(kInvalidationCounterClass);
    gPageCount = 5;
    gPage = 1;
    gWraps = false;
    gInvalidations = 0;
    gPagesSet.clear();
    gPhrase = NewView();
    paged = NewScene("paged", true, kPagedSceneClass);
  }
  ~NumberedPagesSceneTest() override { iNameBar = gPhrase = nilObject; }

  // What CaptionInfo gives back: the phrase is its result, the other three are written through
  // pointers.
  struct Caption {
    uint32_t phrase, left, right;
    int32_t minimum;
    friend bool operator==(const Caption&, const Caption&) = default;
  };
  Caption CaptionOf(RAMReference scene) {
    // No expected caption contains a 7, so an output the method leaves unwritten fails the
    // comparison. This matters most for a hidden caption, where all three must be written as 0.
    Caption c{7, 7, 7, 7};
    c.phrase = uint32_t(ObjectMethod(scene.Value(), operation_CaptionInfo,
                                     Arguments(0u, HostWord(&c.left), HostWord(&c.right), HostWord(&c.minimum))));
    return c;
  }
  bool Shows() { return (ObjectMethod(paged.Value(), operation_ShowNameBarInfo) & 0xFF) != 0; }

  RAMReference paged;
};

// The caption shows from two pages on unless blankTitle hides it; its
// arrows point only where a step can go unless the scene wraps.
TEST_F(NumberedPagesSceneTest, TheCaptionAndItsArrowsFollowThePageTheCountAndWrapping) {
  // The phrase is compared by object number, which is known only once the fixture has made the
  // marker.
  const uint32_t phrase = gPhrase.Value();
  // On page 1 of 5 the left arrow is 0 and the right 1, on page 5 the reverse; wrapping turns both
  // on. With one page or a blank title, phrase and minimum are 0 as well.
  struct Case {
    const char* name;
    uint32_t count, page;
    bool wraps, blank;
    Caption expected;
  } cases[] = {
      {"first of five", 5, 1, false, false, {phrase, 0, 1, 0x3C00}},
      {"middle", 5, 3, false, false, {phrase, 1, 1, 0x3C00}},
      {"last", 5, 5, false, false, {phrase, 1, 0, 0x3C00}},
      {"first, wrapping", 5, 1, true, false, {phrase, 1, 1, 0x3C00}},
      {"last, wrapping", 5, 5, true, false, {phrase, 1, 1, 0x3C00}},
      {"one page", 1, 1, false, false, {0, 0, 0, 0}},
      {"blank title", 5, 3, false, true, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gPageCount = c.count;
    gPage = c.page;
    gWraps = c.wraps;
    // Set in every row, also to false, so that no row depends on the one before it.
    Flag(paged, SceneFlag::kBlankTitle, c.blank);
    EXPECT_EQ(CaptionOf(paged), c.expected);
  }
}

// Hiding and showing the caption flips blankTitle only on a change, and
// has the name bar laid out again only while the scene is current.
TEST_F(NumberedPagesSceneTest, ShowingTheCaptionStoresTheOppositeInBlankTitleAndInvalidatesOnlyWhenCurrent) {
  auto set = [&](bool show) { ObjectMethod(paged.Value(), operation_SetShowNameBarInfo, Arguments(show ? 1u : 0u)); };
  set(true);
  EXPECT_TRUE(Shows());
  EXPECT_EQ(gInvalidations, 0u) << "no change";
  set(false);
  // The flag is stored although the scene is not current; only the invalidation depends on that.
  EXPECT_TRUE(Scene_Flag(paged, SceneFlag::kBlankTitle));
  EXPECT_EQ(gInvalidations, 0u) << "not current";
  // Drops whatever invalidations going to the scene brings, so the next count belongs to the
  // setter alone.
  Go(paged);
  gInvalidations = 0;
  set(true);
  EXPECT_FALSE(Scene_Flag(paged, SceneFlag::kBlankTitle));
  EXPECT_EQ(gInvalidations, 1u);
  set(true);
  // Still 1: the caption already shows, so the repeated call does nothing.
  EXPECT_EQ(gInvalidations, 1u);
}

// A step moves to the page it goes to (wrapping only when the scene can)
// and nowhere past an end; keys 29 and 28 step the current scene.
TEST_F(NumberedPagesSceneTest, StepsAndPageKeysMoveThroughThePages) {
  // set holds the pages expected in the log. Past the last page without wrapping it is empty, so
  // the scene must not even set the same page again.
  struct Case {
    const char* name;
    uint32_t page;
    bool wraps, forward, toEnd;
    std::vector<uint32_t> set;
  } cases[] = {
      {"forward", 2, false, true, false, {3}},
      {"back", 2, false, false, false, {1}},
      {"past the last", 5, false, true, false, {}},
      {"past the last, wrapping", 5, true, true, false, {1}},
      {"before the first, wrapping", 1, true, false, false, {5}},
      {"to the end", 2, false, true, true, {5}},
      {"to the start", 4, false, false, true, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gPage = c.page;
    gWraps = c.wraps;
    gPagesSet.clear();
    // The first argument is the direction, the second asks for the end in that direction. With
    // five pages, forward to the end gives 5 from page 2, and back gives 1 from page 4.
    ObjectMethod(paged.Value(), operation_GoRelative, Arguments(c.forward ? 1u : 0u, c.toEnd ? 1u : 0u));
    EXPECT_EQ(gPagesSet, c.set);
  }
  // The keys act on the current scene, so the paged scene has to be gone to first.
  Go(paged);
  gWraps = false;
  // From page 2, key 29 goes forward to 3 and key 28 back to 1.
  for (const auto& [key, page] : {std::pair<uint16_t, uint32_t>{29, 3}, {28, 1}}) {
    gPage = 2;
    gPagesSet.clear();
    // The keys are passed as an address and a count, here one 16-bit key. The answer 1 says that
    // the scene used it.
    EXPECT_EQ(ObjectMethod(paged.Value(), operation_TypeKeys, Arguments(HostWord(&key), 1u)) & 0xFF, 1u);
    EXPECT_EQ(gPagesSet, std::vector<uint32_t>{page}) << key;
  }
}

}  // namespace
}  // namespace scene_tests
