// The linked image holds the library (a place with the shelf and the
// bookstand in it), the book scene and the bookmark's prototype with its
// picture, and the attribute stamps' conflict window with its two
// buttons, each bound to its indexical at the boot.
#include <gtest/gtest.h>

#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/AttributeEditors/AttributeStamp.h"
#include "ViewSystem/Books/Book.h"
#include "ViewSystem/Books/BookPage.h"
#include "ViewSystem/Books/BookScene.h"
#include "ViewSystem/Books/Bookmark.h"
#include "ViewSystem/Books/BooksRoutines.h"
#include "ViewSystem/Books/Bookstand.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "../../Underpinnings/ObjectFramework/BootWorld.h"

// Has to be defined before the include below, which reads it to choose the generated header;
// `_Stamp_image_fixedOffset_` further down depends on it.
#define TAVEL_GENERATED_HEADER "Stamp.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

constexpr ClassNumber kSceneClass{277}, kShelfClass{151}, kWindowClass{178};

// False when either side has no object, so two unbound indexicals never pass as equal. Comparing
// direct IDs lets two references that differ in form still match.
bool Same(RAMReference a, RAMReference b) {
  return Object_HasObject(a.Value()) && Object_HasObject(b.Value()) && Object_DirectID(a) == Object_DirectID(b);
}

TEST(BookObjectsBootTest, TheLibraryTheBookSceneTheBookmarkAndTheConflictWindowAreBound) {
  // The native routines are entered before the power-on, so they are in place for whatever the
  // boot and the checks call.
  EnterViewableRoutines();
  EnterBooksRoutines();
  EnterAttributeStampRoutines();
  BootWorld world{BootImage::kLinked};
  world.harness.PowerOn();

  ASSERT_TRUE(Object_HasObject(iLibraryScene.Value()));
  EXPECT_TRUE(Object_Implements(iLibraryScene, kSceneClass));
  // Fatal on a wrong count, since the next lines index entries 1 and 2; positions count from 1,
  // shelf first.
  ASSERT_EQ(Viewable_Count(iLibraryScene), 2u);
  EXPECT_TRUE(Same(Viewable_At(iLibraryScene, 1), iLibraryShelf));
  EXPECT_TRUE(Same(Viewable_At(iLibraryScene, 2), iLibraryBookstand));
  EXPECT_TRUE(Object_Implements(iLibraryShelf, kShelfClass));
  EXPECT_TRUE(Object_Implements(iLibraryBookstand, kBookstandClass));
  // The link upward is stored apart from the scene's own list, so it is checked too.
  EXPECT_TRUE(Same(Viewable_Superview(iLibraryBookstand), iLibraryScene));

  ASSERT_TRUE(Object_HasObject(iBookScene.Value()));
  EXPECT_TRUE(Object_Implements(iBookScene, kBookSceneClass));

  ASSERT_TRUE(Object_HasObject(iProtoBookmark.Value()));
  EXPECT_TRUE(Object_Implements(iProtoBookmark, kBookmarkClass));
  // Read straight from the field by its offset; this also fails if either reference has no object.
  EXPECT_TRUE(Same(ReadReferenceField(iProtoBookmark, _Stamp_image_fixedOffset_), iBookmarkAttachedImage));
  EXPECT_TRUE(Object_HasObject(iBookmarkTinyImage.Value()));

  ASSERT_TRUE(Object_HasObject(iStampConflictWindow.Value()));
  EXPECT_TRUE(Object_Implements(iStampConflictWindow, kWindowClass));
  // Checks only how many children there are, not which buttons they are.
  EXPECT_EQ(Viewable_Count(iStampConflictWindow), 2u);
}

}  // namespace
