// The tools' list: singly linked, 1-based positions, and a position index
// built on the first positional read and dropped by every change, so that a
// run of positional reads after a run of changes costs one walk. A count of
// the changes other than appends lets what is kept beside a list (a name
// index) tell a list that only grew from one that changed.
//
// Values are pointers or numbers of at most pointer width; one generic
// implementation serves every element type. A list does not own what its
// values point to. ListIterator is its cursor.
#pragma once

#include <cstdint>
#include <type_traits>

class GenericList {
 public:
  using Value = uintptr_t;
  struct Node {
    Node* next;
    Value value;
  };

  GenericList() = default;
  ~GenericList();
  GenericList(const GenericList&) = delete;
  GenericList& operator=(const GenericList&) = delete;

  void append(Value value);
  // In front of the first element e with compare(value, e) <= 0, else at the end.
  void insertSorted(Value value, int (*compare)(Value value, Value element, void* context), void* context);
  uint32_t count() const { return elementCount; }
  // 0 for a position of 0 or above the count.
  Value at(uint32_t position) const;
  // The first position holding the value; 0 when absent.
  uint32_t indexOf(Value value) const;
  Value last() const { return lastNode ? lastNode->value : 0; }
  void removeAll();
  void discardIndex();
  // Changes by insertion, removal or replacement since the list was made.
  uint32_t rewrites() const { return rewriteCount; }
  void replace(Node* node, Value value);

  Node* first() const { return firstNode; }
  Node* lastOne() const { return lastNode; }

 private:
  void buildIndex() const;

  Node* firstNode = nullptr;
  Node* lastNode = nullptr;
  mutable Node** index = nullptr;  // built by positional reads
  uint32_t elementCount = 0;
  uint32_t rewriteCount = 0;
};

namespace listvalues {
template <class T>
GenericList::Value toValue(T value) {
  if constexpr (std::is_pointer_v<T>)
    return reinterpret_cast<GenericList::Value>(value);
  else
    return static_cast<GenericList::Value>(value);
}
template <class T>
T fromValue(GenericList::Value value) {
  if constexpr (std::is_pointer_v<T>)
    return reinterpret_cast<T>(value);
  else
    return static_cast<T>(value);
}
}  // namespace listvalues

template <class T>
class ListIterator;

template <class T>
class List {
  static_assert(sizeof(T) <= sizeof(GenericList::Value));

 public:
  using value_type = T;
  using Comparison = int (*)(T value, T element);

  void append(T value) { list.append(listvalues::toValue(value)); }
  void insertSorted(T value, Comparison compare) {
    list.insertSorted(
        listvalues::toValue(value),
        [](GenericList::Value v, GenericList::Value e, void* context) {
          return reinterpret_cast<Comparison>(context)(listvalues::fromValue<T>(v), listvalues::fromValue<T>(e));
        },
        reinterpret_cast<void*>(compare));
  }
  uint32_t count() const { return list.count(); }
  uint32_t rewrites() const { return list.rewrites(); }
  const GenericList& generic() const { return list; }
  T at(uint32_t position) const { return listvalues::fromValue<T>(list.at(position)); }
  uint32_t indexOf(T value) const { return list.indexOf(listvalues::toValue(value)); }
  T last() const { return listvalues::fromValue<T>(list.last()); }
  void removeAll() { list.removeAll(); }
  void discardIndex() { list.discardIndex(); }

 private:
  friend class ListIterator<T>;
  GenericList list;
};

template <class T>
class ListIterator {
 public:
  ListIterator() = default;
  explicit ListIterator(List<T>& list) { reset(list); }

  void reset(List<T>& list) {
    owner = &list.list;
    currentNode = owner->first();
    currentPosition = currentNode ? 1 : 0;
  }
  // The current value, then a step on; 0 at the end.
  T next() {
    if (!currentNode) return listvalues::fromValue<T>(0);
    GenericList::Value value = currentNode->value;
    currentNode = currentNode->next;
    ++currentPosition;
    return listvalues::fromValue<T>(value);
  }
  T current() const { return listvalues::fromValue<T>(currentNode ? currentNode->value : 0); }
  bool atEnd() const { return !currentNode; }
  void replaceCurrent(T value) {
    if (currentNode) owner->replace(currentNode, listvalues::toValue(value));
  }
  T seekLast() {
    currentNode = owner ? owner->lastOne() : nullptr;
    currentPosition = owner ? owner->count() : 0;
    return current();
  }
  uint32_t position() const { return currentPosition; }

 private:
  GenericList* owner = nullptr;
  GenericList::Node* currentNode = nullptr;
  uint32_t currentPosition = 0;
};
