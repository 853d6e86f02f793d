// The walk from a text field to the next view that takes typing, over a
// small tree of views standing for a card with fields and a plain view
// group holding one field.
#include "ViewSystem/TextEditing/NextFieldWalk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace {

// card 2 holds fields 10, 11, the read-only field 12 and the plain group 3,
// which holds field 20; a second card 4 holds only the group 5 with field
// 21.
class NextFieldWalkTest : public ::testing::Test {
 protected:
  std::map<uint32_t, std::vector<uint32_t>> children{{2, {10, 11, 12, 3}}, {3, {20}}, {4, {5}}, {5, {21}}};
  std::set<uint32_t> fields{10, 11, 12, 20, 21};
  std::set<uint32_t> editable{10, 11, 20, 21};
  std::map<uint32_t, uint32_t> flags;
  std::vector<uint32_t> flagsRead;

  NextFieldTree Tree() {
    NextFieldTree tree;
    tree.superview = [this](RAMReference v) {
      for (const auto& [parent, list] : children)
        if (std::find(list.begin(), list.end(), v.Value()) != list.end()) return RAMReference(parent);
      return nilObject;
    };
    tree.nextAcceptingTyping = [this](RAMReference container, RAMReference from) {
      const std::vector<uint32_t>& list = children[container.Value()];
      const auto at = std::find(list.begin(), list.end(), from.Value());
      const size_t start = at == list.end() ? list.size() - 1 : size_t(at - list.begin());
      for (size_t i = 1; i <= list.size(); ++i) {
        const uint32_t v = list[(start + i) % list.size()];
        if (fields.count(v)) return RAMReference(v);
      }
      return nilObject;
    };
    tree.isTextField = [this](RAMReference v) { return fields.count(v.Value()) != 0; };
    tree.fieldFlags = [this](RAMReference v) {
      flagsRead.push_back(v.Value());
      return flags[v.Value()];
    };
    tree.takesTyping = [this](RAMReference v) { return editable.count(v.Value()) != 0; };
    return tree;
  }
};

TEST_F(NextFieldWalkTest, TheNextEditableFieldTakesTheTypingOrTheGroupConfirms) {
  struct Case {
    const char* name;
    uint32_t field, fieldFlags;
    uint32_t target, confirmed;
    bool clearTyping;
  };
  const Case cases[] = {
      {"the next field", 10, 0, 11, 0, false},
      {"past a read-only field, round to the first", 11, 0, 10, 0, false},
      {"0x400 takes none and confirms after clearing", 10, kFieldNeverMovesOn, 0, 10, true},
      {"alone in its group: the group is the field, it confirms", 20, 0, 0, 20, false},
      {"alone with 0x800: one level out", 20, kFieldNextFieldOutward, 10, 0, false},
      {"out into a plain group with nothing else: the group confirms", 21, kFieldNextFieldOutward, 0, 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    flags = {{c.field, c.fieldFlags}};
    const NextFieldChoice choice = ChooseNextField(RAMReference(c.field), c.fieldFlags, Tree());
    EXPECT_EQ(choice.target.Value(), c.target);
    EXPECT_EQ(choice.confirmed.Value(), c.confirmed);
    EXPECT_EQ(choice.clearTyping, c.clearTyping);
  }
}

TEST_F(NextFieldWalkTest, AContainerThatIsNotATextFieldHasNoFlagsWordToRead) {
  // A field inside a plain view group: the outward step reaches the group,
  // whose flags word the walk must not read.
  flags = {{21, kFieldNextFieldOutward}};
  const NextFieldChoice choice = ChooseNextField(RAMReference(21), kFieldNextFieldOutward, Tree());
  EXPECT_EQ(choice.confirmed.Value(), 5u);
  for (uint32_t read : flagsRead) EXPECT_TRUE(fields.count(read)) << "flags read of view " << read;
  EXPECT_FALSE(flagsRead.empty());
}

TEST_F(NextFieldWalkTest, ADamagedListThatNeverComesRoundEndsTheWalk) {
  NextFieldTree tree = Tree();
  uint32_t next = 1000;
  tree.nextAcceptingTyping = [&](RAMReference, RAMReference) { return RAMReference(++next); };
  tree.takesTyping = [](RAMReference) { return false; };
  const NextFieldChoice choice = ChooseNextField(RAMReference(10), 0, tree);
  EXPECT_EQ(choice.confirmed.Value(), 10u);
  EXPECT_TRUE(choice.target.IsNil());
}

}  // namespace
