#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "Tools/CommonTools/Shared/List.h"
#include "Tools/CommonTools/Shared/ListNameIndex.h"
#include "Tools/CommonTools/Shared/NameDictionary.h"
#include "Tools/CommonTools/Shared/NameHashIndex.h"

namespace {

std::vector<int> Values(List<int>& list) {
  std::vector<int> values;
  for (uint32_t i = 1; i <= list.count(); ++i) values.push_back(list.at(i));
  return values;
}

TEST(List, PositionsAndTheIndex) {
  List<int> list;
  EXPECT_EQ(list.at(1), 0);
  EXPECT_EQ(list.last(), 0);
  for (int v : {5, 7, 5}) list.append(v);
  EXPECT_EQ(list.at(0), 0);
  EXPECT_EQ(list.at(4), 0);
  EXPECT_EQ(list.at(2), 7) << "builds the index";
  list.append(9);
  EXPECT_EQ(list.at(4), 9) << "the append dropped the old index";
  EXPECT_EQ(list.indexOf(5), 1u) << "the first of two";
  EXPECT_EQ(list.indexOf(6), 0u);
  EXPECT_EQ(list.last(), 9);
  list.removeAll();
  EXPECT_EQ(list.count(), 0u);
  EXPECT_EQ(list.at(1), 0);
  list.append(1);
  EXPECT_EQ(Values(list), std::vector<int>{1});
}

TEST(List, InsertSortedGoesBeforeEqualValues) {
  struct Item {
    int key;
    int tag;
  };
  Item a{2, 1}, b{1, 2}, c{2, 3}, d{3, 4}, e{0, 5};
  List<Item*> list;
  auto byKey = [](Item* value, Item* element) { return value->key - element->key; };
  for (Item* item : {&a, &b, &c, &d, &e}) {
    list.at(1);  // an index that each insertion must drop
    list.insertSorted(item, byKey);
  }
  std::vector<int> tags;
  for (uint32_t i = 1; i <= list.count(); ++i) tags.push_back(list.at(i)->tag);
  EXPECT_EQ(tags, (std::vector<int>{5, 2, 3, 1, 4}));
  EXPECT_EQ(list.last(), &d);
}

TEST(ListIterator, WalksAndReplaces) {
  List<int> empty;
  ListIterator<int> none(empty);
  EXPECT_EQ(none.position(), 0u);
  EXPECT_TRUE(none.atEnd());
  EXPECT_EQ(none.next(), 0);

  List<int> list;
  for (int v : {10, 20, 30}) list.append(v);
  ListIterator<int> it(list);
  EXPECT_EQ(it.position(), 1u);
  EXPECT_EQ(it.current(), 10);
  EXPECT_EQ(it.next(), 10);
  it.replaceCurrent(21);
  EXPECT_EQ(list.at(2), 21);
  ListIterator<int> last(list);
  EXPECT_EQ(last.seekLast(), 30);
  EXPECT_EQ(last.position(), 3u);
  // From the current element to the last one.
  std::vector<int> rest;
  while (it.position() <= last.position()) rest.push_back(it.next());
  EXPECT_EQ(rest, (std::vector<int>{21, 30}));
  EXPECT_TRUE(it.atEnd());
  EXPECT_EQ(it.next(), 0);
  it.reset(list);
  EXPECT_EQ(it.next(), 10);
}

std::vector<std::string> Keys(const NameDictionary<int>& dictionary) {
  std::vector<std::string> keys;
  for (NameDictionaryNode* node = dictionary.firstNode(); node; node = node->next()) keys.push_back(node->key);
  return keys;
}

TEST(NameDictionary, AddSetAndFloor) {
  NameDictionary<int> dictionary;
  char b[] = "B", a[] = "a", m[] = "m";
  EXPECT_EQ(dictionary.floorNode("x"), nullptr);
  EXPECT_NE(dictionary.add(m, 1), nullptr);
  EXPECT_NE(dictionary.add(a, 2), nullptr);
  EXPECT_NE(dictionary.add(b, 3), nullptr);
  EXPECT_EQ(Keys(dictionary), (std::vector<std::string>{"B", "a", "m"})) << "byte order: B before a";
  char otherM[] = "m";
  EXPECT_EQ(dictionary.add(otherM, 9), nullptr) << "present: nothing changes";
  EXPECT_EQ(dictionary.lookup("m"), 1);
  NameDictionaryNode* node = dictionary.set(otherM, 8);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->key, otherM) << "set takes the new key pointer";
  EXPECT_EQ(dictionary.lookup("m"), 8);
  EXPECT_EQ(dictionary.lookup("M"), 0) << "case matters";
  EXPECT_EQ(dictionary.floorNode("A"), nullptr) << "below every key";
  EXPECT_STREQ(dictionary.floorNode("z")->key, "m") << "above every key: the last";
  EXPECT_STREQ(dictionary.floorNode("c")->key, "a");
  EXPECT_STREQ(dictionary.floorNode("a")->key, "a");
  EXPECT_TRUE(dictionary.remove("a"));
  EXPECT_FALSE(dictionary.remove("a"));
  EXPECT_EQ(Keys(dictionary), (std::vector<std::string>{"B", "m"}));
  EXPECT_EQ(dictionary.findNode("a"), nullptr);
}

TEST(NameDictionary, AgreesWithAnOrderedMap) {
  std::mt19937 random(7);
  std::vector<std::string> names;
  // GCC 12 at -O3 takes a literal + string here for an overlapping copy
  // inside the standard library (-Wrestrict), which it is not.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
  for (int i = 0; i < 300; ++i) names.push_back("n" + std::to_string(random() % 500));
#pragma GCC diagnostic pop
  NameDictionary<int> dictionary;
  std::map<std::string, int> model;
  for (int step = 0; step < 3000; ++step) {
    const std::string& name = names[random() % names.size()];
    int action = random() % 3;
    if (action == 0) {
      bool added = dictionary.add(name.c_str(), step) != nullptr;
      EXPECT_EQ(added, model.emplace(name, step).second);
    } else if (action == 1) {
      dictionary.set(name.c_str(), step);
      model[name] = step;
    } else {
      EXPECT_EQ(dictionary.remove(name.c_str()), model.erase(name) == 1);
    }
    ASSERT_EQ(dictionary.count(), model.size());
  }
  std::vector<std::string> expected;
  for (const auto& [name, value] : model) {
    expected.push_back(name);
    EXPECT_EQ(dictionary.lookup(name.c_str()), value);
  }
  EXPECT_EQ(Keys(dictionary), expected);
}

// Past the size at which a hash index joins the tree: set must move the
// index to the new key pointer too, since the old one may be gone.
TEST(NameDictionary, SetInALargeDictionaryTakesTheNewKey) {
  std::vector<std::string> names;
  for (int i = 0; i < 40; ++i) names.push_back("name" + std::to_string(i));
  NameDictionary<int> dictionary;
  for (size_t i = 0; i < names.size(); ++i) dictionary.add(names[i].c_str(), static_cast<int>(i));
  std::string replacement = "name7";
  dictionary.set(replacement.c_str(), 70);
  names[7] = "gone!";  // the old key's bytes change under the dictionary
  EXPECT_EQ(dictionary.lookup("name7"), 70);
  EXPECT_EQ(dictionary.findNode("name7")->key, replacement.c_str());
  EXPECT_EQ(dictionary.lookup(HashedName("name7")), 70);
  EXPECT_EQ(dictionary.lookup(HashedName("name41")), 0);
  for (int i = 0; i < 40; ++i) {
    if (i != 7) {
      EXPECT_TRUE(dictionary.remove(("name" + std::to_string(i)).c_str())) << i;
    }
  }
  EXPECT_EQ(Keys(dictionary), (std::vector<std::string>{"name7"}));
  EXPECT_EQ(dictionary.lookup("name7"), 70);
}

// A large dictionary that is only searched takes its names into the tree
// when the order is first asked for: the names are found before that, the
// first walk and floor see every name in order, and a name added during a
// walk is met by the walk as in a tree that always held every name. A
// dictionary that ends with names still outside its tree frees them.
TEST(NameDictionary, OrderIsMadeWhenFirstAskedFor) {
  std::vector<std::string> names;
  // GCC 12 at -O3 takes a literal + string here for an overlapping copy
  // inside the standard library (-Wrestrict), which it is not.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
  for (int i = 0; i < 500; ++i) names.push_back("n" + std::to_string((i * 7919) % 500));
#pragma GCC diagnostic pop
  {
    NameDictionary<int> unwalked;
    for (size_t i = 0; i < names.size(); ++i) unwalked.add(names[i].c_str(), static_cast<int>(i) + 1);
    EXPECT_EQ(unwalked.count(), 500u);
  }
  NameDictionary<int> dictionary;
  for (size_t i = 0; i < names.size(); ++i) EXPECT_NE(dictionary.add(names[i].c_str(), static_cast<int>(i) + 1), nullptr);
  EXPECT_EQ(dictionary.add(names[3].c_str(), 0), nullptr) << "a name is present before the order is made";
  EXPECT_EQ(dictionary.count(), 500u);
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(dictionary.lookup(names[i].c_str()), static_cast<int>(i) + 1);
  NameDictionaryNode* floor = dictionary.floorNode("n250x");
  ASSERT_NE(floor, nullptr);
  EXPECT_STREQ(floor->key, "n250");
  std::vector<std::string> expected(names);
  std::string late = "zz";
  expected.push_back(late);
  std::sort(expected.begin(), expected.end());
  std::vector<std::string> walked;
  for (NameDictionaryNode* node = dictionary.firstNode(); node; node = node->next()) {
    if (walked.empty()) dictionary.add(late.c_str(), 9999);
    walked.push_back(node->key);
  }
  EXPECT_EQ(walked, expected);
  EXPECT_EQ(dictionary.count(), 501u);
  EXPECT_TRUE(dictionary.remove("n0"));
  EXPECT_EQ(dictionary.lookup("n0"), 0);
  EXPECT_EQ(dictionary.count(), 500u);
}

// Names whose hashes all fall on few slots, near the end of the table too,
// so that probe runs wrap around and removals have to close their gaps.
TEST(NameHashIndex, AgreesWithAMapUnderCollisions) {
  for (uint32_t hashes : {1u, 3u, 16u}) {
    std::mt19937 random(hashes);
    std::vector<std::string> names;
    // GCC 12 at -O3 takes a literal + string here for an overlapping copy
    // inside the standard library (-Wrestrict), which it is not.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
    for (int i = 0; i < 40; ++i) names.push_back("k" + std::to_string(i));
#pragma GCC diagnostic pop
    auto key = [&](const std::string& name) {
      HashedName hashed(name.c_str());
      hashed.hash = 15 - hashed.hash % hashes;  // homes at the end of the first table
      return hashed;
    };
    NameHashIndex index;
    std::map<std::string, uintptr_t> model;
    for (int step = 1; step <= 2000; ++step) {
      const std::string& name = names[random() % names.size()];
      if (random() % 2) {
        EXPECT_EQ(index.add(key(name), step), model.emplace(name, step).second) << name;
      } else {
        EXPECT_EQ(index.remove(key(name)), model.erase(name) == 1) << name;
      }
      ASSERT_EQ(index.count(), model.size());
      for (const std::string& each : names) {
        NameHashIndex::Entry* entry = index.find(key(each));
        auto expected = model.find(each);
        ASSERT_EQ(entry != nullptr, expected != model.end()) << each << " after step " << step;
        if (entry) {
          EXPECT_EQ(entry->value, expected->second);
        }
      }
    }
  }
}

// The first element of each name, through the changes a list can undergo.
TEST(ListNameIndex, FollowsTheList) {
  std::vector<std::string> texts = {"a", "b", "a", "", "c"};
  List<const char*> list;
  auto nameOf = [](GenericList::Value element) -> const char* {
    const char* text = listvalues::fromValue<const char*>(element);
    return text && *text ? text : nullptr;  // the empty text has no name
  };
  auto find = [&](ListNameIndex& index, const char* name) {
    return listvalues::fromValue<const char*>(index.find(list.generic(), nameOf, HashedName(name)));
  };
  ListNameIndex index;
  EXPECT_EQ(find(index, "a"), nullptr) << "an empty list";
  for (const std::string& text : texts) list.append(text.c_str());
  list.append(nullptr);
  EXPECT_EQ(find(index, "a"), texts[0].c_str()) << "the first of two";
  EXPECT_EQ(find(index, ""), nullptr);
  EXPECT_EQ(find(index, "d"), nullptr);
  std::string d = "d", b2 = "b";
  list.append(d.c_str());
  list.append(b2.c_str());
  EXPECT_EQ(find(index, "d"), d.c_str()) << "appended after the last search";
  EXPECT_EQ(find(index, "b"), texts[1].c_str()) << "an appended name stays behind the earlier one";

  ListIterator<const char*> each(list);
  each.replaceCurrent(b2.c_str());  // the first "a" becomes a second "b"
  EXPECT_EQ(find(index, "a"), texts[2].c_str());
  EXPECT_EQ(find(index, "b"), b2.c_str());

  list.removeAll();
  list.append(texts[4].c_str());
  EXPECT_EQ(find(index, "b"), nullptr) << "emptied and refilled to fewer elements";
  EXPECT_EQ(find(index, "c"), texts[4].c_str());
  list.removeAll();
  for (const std::string& text : texts) list.append(text.c_str());
  list.removeAll();
  list.append(d.c_str());
  EXPECT_EQ(find(index, "d"), d.c_str()) << "the same count again, other elements";
  EXPECT_EQ(find(index, "c"), nullptr);
}

}  // namespace
