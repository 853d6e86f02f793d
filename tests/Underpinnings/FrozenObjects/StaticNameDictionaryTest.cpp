// The static name dictionary a package brings: a name found by the
// object's place in the locator array the lookup table covers, and nil for
// an unnamed object and for objects outside the table.
#include <gtest/gtest.h>

#include <string>

#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/Text.h"
#include "FrozenClusterTables.h"
#include "FrozenWorldTest.h"
#include "Underpinnings/Kernel/Buffer.h"
#include "Underpinnings/Kernel/TextHeap.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectNameDictionary.h"

namespace {

constexpr ClassNumber kStaticObjectNameDictionaryClass{1317};

class StaticNameDictionaryTest : public FrozenWorldTest {
 protected:
  StaticNameDictionaryTest() {
    world.SetFixedWords(kTextHeapClass, 1);
    world.SetFixedWords(kStaticObjectNameDictionaryClass, 4);
    world.SetFixedWords(kBufferClass, 0);
  }

  // Three objects in a row of locators: the first named "Bo", the second
  // unnamed (-1), the third named "Cy"; the table covers them from the
  // first.
  void MakeDictionary() {
    for (RAMReference& object : objects) object = world.AddObject(cluster, 8, kFrozenPlainClass);
    RAMReference heap = world.AddObject(cluster, 4, kTextHeapClass);
    auto add = [&](const std::u16string& name) {
      return uint32_t(ObjectMethod(heap.Value(), kAddTextStringOperation,
                                   Arguments(NewTextFromCharacters(name.data(), uint32_t(name.size())).Value())));
    };
    uint32_t bo = add(u"Bo"), cy = add(u"Cy");
    // The lookup table: its entries are its extra data.
    RAMReference table = world.AddObject(cluster, 6, kBufferClass);
    Address entries = Object_PeekExtra(table);
    Board::Store16(entries, uint16_t(bo / 2));
    Board::Store16(entries + 2, 0xFFFF);
    Board::Store16(entries + 4, uint16_t(cy / 2));
    dictionary = world.AddObject(cluster, 16, kStaticObjectNameDictionaryClass);
    WriteReferenceField(dictionary, ObjectNameDictionaryFields::hashTableOffset, table);
    WriteReferenceField(dictionary, ObjectNameDictionaryFields::textHeapOffset, heap);
    WriteWordField(dictionary, StaticObjectNameDictionaryFields::locatorRAMArrayOffset, objects[0].Value());
    WriteWordField(dictionary, StaticObjectNameDictionaryFields::numLookupTableEntries, 3);
  }
  std::string NameOf(RAMReference object) {
    RAMReference text = StaticObjectNameDictionary_LookUpObjectName(dictionary, object);
    if (text.IsNil()) return "<nil>";
    TextRange range{0, HasText_TextLength(text)};
    std::u16string characters(range.length, u'\0');
    CopyTextRangeToBuffer(text, &range, characters.data());
    return std::string(characters.begin(), characters.end());
  }

  FrozenClusterTables tables{*this};
  RAMReference objects[3];
  RAMReference dictionary;
};

TEST_F(StaticNameDictionaryTest, ANameIsFoundByTheObjectsPlaceAndNoneOutsideTheTable) {
  MakeDictionary();
  ASSERT_EQ(objects[1].Value(), objects[0].Value() + 8) << "the objects' locators follow each other";
  ASSERT_EQ(objects[2].Value(), objects[0].Value() + 16);
  EXPECT_EQ(NameOf(objects[0]), "Bo");
  EXPECT_EQ(NameOf(objects[1]), "<nil>") << "an entry of -1 names nothing";
  EXPECT_EQ(NameOf(objects[2]), "Cy");
  EXPECT_EQ(NameOf(RAMReference(objects[2].Value() + 8)), "<nil>") << "past the table's entries";
  EXPECT_EQ(NameOf(RAMReference(objects[0].Value() - 8)), "<nil>") << "below the array";
}

}  // namespace
