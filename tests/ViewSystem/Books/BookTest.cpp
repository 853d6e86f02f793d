// Books in the library: a tap without a destination; opening a book from
// a shelf and putting it away again; the column of books closing ranks
// over a book taken out; a book dropped in the library going to the
// bookstand's next grid position; the title's drawing code by border and
// locale.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "BooksWorld.h"
#include "ObjectWorldFixture/AutomaticBitFields.h"

namespace book_tests {
namespace {

using ::testing::ElementsAre;

class BookTest : public BooksWorld, public ::testing::Test {
 protected:
  BookTest() {
    library = Place("library", screen, {0, 0, 480, 320}, kPartClass);
    shelf = Place("shelf", library, {20, 20, 460, 120}, kShelfStandIn);
    bookstand = Place("bookstand", library, {20, 200, 460, 300}, kBookstandClass);
    iLibraryScene = iCurrentScene = library;
    iLibraryBookstand = bookstand;
  }
  // A book 20 x 40 pixels whose content box is centred on the point.
  RAMReference NewBook(const std::string& name, RAMReference where, int32_t h, int32_t v) {
    return Place(name, where, {h - 10, v - 20, h + 10, v + 20}, kBookClass);
  }
  // A destination whose stack is a book stack.
  RAMReference Destination(RAMReference book) {
    const RAMReference destination = Named(NewView(kPartClass), "pages");
    stack = Named(Object_NewTransient(kBookStackClass, 0), "stack");
    gStacks[Id(destination)] = stack;
    gDestinations[Id(book)] = destination;
    return destination;
  }
  RAMReference library, shelf, bookstand, stack;
};

TEST_F(BookTest, ATapWithoutADestinationHonksAndNothingMoves) {
  const RAMReference book = NewBook("book", shelf, 100, 70);
  const Dot before = Origin(book);
  ObjectMethod(book.Value(), operation_Tap, Arguments(0u));
  EXPECT_THAT(gEvents, ElementsAre("honk"));
  EXPECT_EQ(Origin(book), before);
  EXPECT_TRUE(Same(Viewable_Superview(book), shelf));
  EXPECT_EQ(ObjectMethod(book.Value(), operation_CanGoTo) & 0xFF, 0u);
}

// The stack's one flag is the top bit of its byte, where the object
// compiler packs it: the stack's accessors and the automatic ones agree.
TEST_F(BookTest, HidingPageNumbersIsTheBitTheAutomaticAccessorsReach) {
  const RAMReference pages = Object_NewTransient(kBookStackClass, 0);
  const uint32_t flags = TAVEL_FIELD_BYTE(_BookStack_hidePageNumbersInContents_fixedOffset_);
  for (const bool hide : {true, false}) {
    SCOPED_TRACE(hide);
    ObjectMethod(pages.Value(), operation_SetHidePageNumbersInContents, Arguments(hide ? 1u : 0u));
    EXPECT_EQ(ReadByteField(pages, flags), hide ? 0x80u : 0u);
    EXPECT_EQ(AutomaticBitGet(pages, _BookStack_hidePageNumbersInContents_fixedOffset_), hide);
    AutomaticBitSet(pages, _BookStack_hidePageNumbersInContents_fixedOffset_, !hide);
    EXPECT_EQ(ObjectMethod(pages.Value(), operation_HidePageNumbersInContents) & 0xFF, hide ? 0u : 1u);
  }
}

TEST_F(BookTest, OpeningABookFromAShelfAndPuttingItAwayReturnsItToTheSameSpot) {
  const RAMReference book = NewBook("book", shelf, 100, 70);
  Destination(book);
  const Dot spot = Origin(book);
  ObjectMethod(book.Value(), operation_Tap, Arguments(0u));
  // Into the library at the bookstand's first place (no other book lies
  // there), hopped with the pull; the stack knows its book.
  EXPECT_THAT(gEvents, ElementsAre("hop book to (50, 250) pull 1638 every 160", "zoom book"));
  EXPECT_TRUE(Same(Viewable_Superview(book), library));
  EXPECT_TRUE(Same(BookStack_Book(stack), book));
  EXPECT_EQ(Book_ShelfOffset(book), (Dot{spot.h - Origin(shelf).h, spot.v - Origin(shelf).v}));

  gEvents.clear();
  ObjectMethod(book.Value(), operation_PutAway);
  EXPECT_TRUE(Same(Viewable_Superview(book), shelf));
  EXPECT_EQ(Origin(book), spot);
  EXPECT_THAT(gEvents, ElementsAre("hop book to (100, 70)", "shelf moved book"));
  // On the shelf, putting away does nothing more.
  gEvents.clear();
  Book_PutAway(book);
  EXPECT_TRUE(gEvents.empty());
}

TEST_F(BookTest, TheOptionKeyPutsALooseBookAwayInsteadOfOpeningIt) {
  const RAMReference book = NewBook("book", shelf, 100, 70);
  Destination(book);
  const RAMReference touch = Named(NewView(kPartClass), "touch");
  ObjectMethod(book.Value(), operation_Tap, Arguments(touch.Value()));
  gEvents.clear();
  gOptionKey = true;
  ObjectMethod(book.Value(), operation_Tap, Arguments(touch.Value()));
  EXPECT_THAT(gEvents, ElementsAre("hop book to (100, 70)", "shelf moved book"));
  // Standing on the shelf, the option key opens it as usual.
  gEvents.clear();
  ObjectMethod(book.Value(), operation_Tap, Arguments(touch.Value()));
  EXPECT_THAT(gEvents, ElementsAre("hop book to (50, 250) pull 1638 every 160", "zoom book"));
}

TEST_F(BookTest, TheBooksStackedAboveATakenBookMoveDownAndTheOnesAsideStay) {
  // Five books in a column at 100 pixels, made out of order; beside them
  // one at the edge of the reach (the picture's right edge, 110, + 32
  // pixels) and one just past it. Each lies as its picture, 20 pixels wide.
  const RAMReference picture = Named(Object_NewTransient(kImageClass, 0), "picture");
  const auto lying = [&](const std::string& name, int32_t h, int32_t v) {
    const RAMReference book = NewBook(name, library, h, v);
    WriteReferenceField(book, _Book_bookPicture_fixedOffset_, picture);
    return book;
  };
  const int32_t heights[] = {160, 40, 100, 130, 70};
  std::map<int32_t, RAMReference> column;
  for (int32_t v : heights) column[v] = lying("book at " + std::to_string(v), 100, v);
  const RAMReference edge = lying("edge", 142, 50);
  const RAMReference aside = lying("aside", 143, 50);
  InvalViewCache();
  EXPECT_EQ(ContentBox(column[100]), (Box{90 * 256, 92 * 256, 110 * 256, 108 * 256}));
  std::map<uint32_t, Dot> before;
  for (RAMReference b : {column[40], column[70], column[100], column[130], column[160], edge, aside})
    before[Id(b)] = Origin(b);

  Book_RepositionBooks(column[100]);
  const auto moved = [&](RAMReference b) { return Origin(b).v - before[Id(b)].v; };
  EXPECT_EQ(moved(column[40]), 7168);
  EXPECT_EQ(moved(column[70]), 7168);
  EXPECT_EQ(moved(edge), 7168);  // above the taken book and within reach
  EXPECT_EQ(moved(column[100]), 0);
  EXPECT_EQ(moved(column[130]), 0);
  EXPECT_EQ(moved(column[160]), 0);
  EXPECT_EQ(moved(aside), 0);
  for (RAMReference b : {column[40], edge, aside}) EXPECT_EQ(Origin(b).h, before[Id(b)].h);
}

TEST_F(BookTest, ABookDroppedInTheLibraryLandsAtTheBookstandsNextPosition) {
  struct Case {
    bool animate;
    const char* hop;
  };
  const Case cases[] = {{true, "hop dropped to (130, 250) pull 1638 every 160"},
                        {false, "hop dropped to (130, 250) pull 0 every 10"}};
  NewBook("first", library, 50, 250);
  NewBook("second", library, 90, 250);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.animate);
    gEvents.clear();
    // Dropped on the screen over the library: the index counts the two
    // others, not the book itself.
    const RAMReference dropped = NewBook("dropped", library, 300, 150);
    Book_PositionBookIfInLibrary(dropped, c.animate);
    EXPECT_THAT(gEvents, ElementsAre(c.hop));
    EXPECT_EQ(Origin(dropped), (Dot{130 * 256, 250 * 256}));
    Viewable_Unlink(dropped);
  }
  // Elsewhere than in the library nothing moves.
  const RAMReference elsewhere = Named(NewView(kPartClass), "elsewhere");
  iCurrentScene = elsewhere;
  gEvents.clear();
  const RAMReference dropped = NewBook("dropped", library, 300, 150);
  Book_PositionBookIfInLibrary(dropped, true);
  EXPECT_TRUE(gEvents.empty());
  // The bookstand's own answer, through dispatch.
  Dot next{};
  ObjectMethod(bookstand.Value(), operation_NextBookPosition, Arguments(dropped.Value(), HostWord(&next)));
  EXPECT_EQ(next, (Dot{130 * 256, 250 * 256}));
}

TEST_F(BookTest, TheTitleRunsUprightWithABorderAndAlongTheSpineWithout) {
  const RAMReference title = Named(Object_NewTransient(kImageClass, 0), "title");
  struct Case {
    const char* where;
    bool spinesBottomToTop;
    uint32_t code;
  };
  const Case cases[] = {
      {"shelf", false, 0},         {"shelf", true, 0},           {"library", false, 7},
      {"library", true, 4},        {"dragged over shelf", false, 0}, {"dragged over a book on it", true, 0},
      {"dragged over nothing", false, 7},
  };
  const RAMReference onShelf = NewBook("standing", shelf, 200, 70);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    gSpinesBottomToTop = c.spinesBottomToTop;
    const std::string where = c.where;
    const RAMReference book = NewBook("book", where == "shelf" ? shelf : where == "library" ? library : screen, 100, 70);
    gHit = where == "dragged over shelf" ? shelf : where == "dragged over a book on it" ? onShelf : nilObject;
    EXPECT_EQ(Book_TitleCode(book), c.code);
    EXPECT_EQ(Book_ShouldDrawBorder(book), c.code == 0);
    Viewable_Unlink(book);
  }
  // Drawn without border or picture: at the origin, with the code.
  gSpinesBottomToTop = true;
  gHit = nilObject;
  const RAMReference book = NewBook("book", library, 100, 70);
  WriteReferenceField(book, _Book_titleImage_fixedOffset_, title);
  gEvents.clear();
  ObjectMethod(book.Value(), operation_Draw);
  EXPECT_THAT(gEvents, ElementsAre("draw title at (100, 70) code 4"));
  EXPECT_TRUE(Same(RAMReference(uint32_t(ObjectMethod(book.Value(), operation_Image))), title));
}

}  // namespace
}  // namespace book_tests
