// An object's URL: kept as its own copy, handed out as copies.
#include "BuildingBlocks/Text/HasURL.h"

#include <gtest/gtest.h>

#include "TextWorld.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

constexpr ClassNumber kLinkedClass{1411};

// Tests look at an object's URL from two sides: Held reads the stored reference straight from the
// object's field, while URL and SetURL go through the operations. Comparing the two is what shows
// whether a text was copied.
class HasURLTest : public ::testing::Test, public TextWorld {
 protected:
  HasURLTest() {
    InstallHasURLRoutines();
    std::vector<MethodEntry> operations;
    for (const SystemMethod& m : HasURLOperations()) operations.push_back(m.Entry());
    // The mixin's fields start at offset 0 of the object, which is why Held can read word 0.
    // Another offset here would need the same change there.
    world.classes.DefineClass(kLinkedClass,
                              {.precedence = {1}, .operations = operations, .mixinOffsets = {{kHasURLClass, 0}}});
    world.SetFixedWords(kLinkedClass, kHasURLFixedWords);
  }
  static RAMReference Held(RAMReference object) { return RAMReference(ReadWordField(object, 0)); }
  static std::string URL(RAMReference object) {
    return TextToString(RAMReference(uint32_t(ObjectMethod(object.Value(), kURLOperation))));
  }
  static void SetURL(RAMReference object, RAMReference text) {
    ObjectMethod(object.Value(), kSetURLOperation, Arguments(text.Value()));
  }
};

TEST_F(HasURLTest, TheURLIsACopyNearTheObjectAndGoesWithNilOrAnEmptyText) {
  RAMReference object = Object_NewTransient(kLinkedClass, 0);
  EXPECT_TRUE(RAMReference(uint32_t(ObjectMethod(object.Value(), kURLOperation))).IsNil());
  RAMReference given = Text(u"http://a");
  SetURL(object, given);
  RAMReference held = Held(object);
  EXPECT_NE(held, given);
  EXPECT_EQ(URL(object), "http://a");
  EXPECT_NE(RAMReference(uint32_t(ObjectMethod(object.Value(), kURLOperation))), held) << "handed out as a copy";

  // Passing the object its own stored text is the risky case: a setter that dropped the old text
  // before copying the new one would lose both.
  SetURL(object, held);
  EXPECT_EQ(Held(object), held) << "the text held already changes nothing";
  EXPECT_TRUE(Object_HasObject(held.Value()));

  SetURL(object, Text(u"http://b"));
  EXPECT_FALSE(Object_HasObject(held.Value())) << "the URL before goes";
  EXPECT_EQ(URL(object), "http://b");
  // Each pass first stores a real URL, so there is a text whose disappearance can be checked after
  // nil or an empty text is set.
  for (RAMReference none : {nilObject, Text(u"")}) {
    SetURL(object, Text(u"http://c"));
    RAMReference before = Held(object);
    SetURL(object, none);
    EXPECT_TRUE(Held(object).IsNil());
    EXPECT_FALSE(Object_HasObject(before.Value()));
  }
}

}  // namespace
