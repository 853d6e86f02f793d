/*
 * Defines the shelf class over the view class with no operations, so its behaviour comes from the
 * classes in its precedence list.
 */
#include "ViewSystem/Fakes/FakeShelf.h"

#include "ClassWorldFixture/ClassWorldFixture.h"
#include "ViewSystem/ViewFramework/Viewable.h"

namespace fakes {

void EnterFakeShelf(ClusterWorld& world, uint32_t viewWords) {
  world.classes.DefineClass(kFakeShelfClass, {.precedence = {uint16_t(kViewableClass.Value()), 1}, .operations = {}});
  world.SetFixedWords(kFakeShelfClass, viewWords);
}

}  // namespace fakes
