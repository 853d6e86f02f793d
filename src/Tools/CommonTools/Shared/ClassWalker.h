// Walks a class's ancestors: the deepest first, each class after the
// classes its lists lead to, the root last. A level of the stack iterates
// one superclass list; entries without a full definition are passed over.
#pragma once

#include <cstdint>

#include "Tools/CommonTools/Shared/List.h"
#include "Tools/CommonTools/Shared/NameDictionary.h"

class ClassDescriptor;
class DefinedClassDescriptor;

class ClassWalker {
 public:
  static constexpr int kMaximumLevels = 32;

  // inheritsFromOnly: follow inherits-from lists only.
  explicit ClassWalker(bool inheritsFromOnly) : inheritsFromOnly(inheritsFromOnly) {}
  virtual ~ClassWalker() = default;
  ClassWalker(const ClassWalker&) = delete;
  ClassWalker& operator=(const ClassWalker&) = delete;

  void init(DefinedClassDescriptor* rootClass);
  DefinedClassDescriptor* currentClass() const;
  void next();
  // Puts an iterator over a non-empty list on the stack; a stack that is
  // full ends the tool with "too many superclass levels".
  virtual bool push(List<ClassDescriptor*>& list);

 protected:
  void descend();
  bool pushListsOf(DefinedClassDescriptor* item);

  DefinedClassDescriptor* root = nullptr;
  ListIterator<ClassDescriptor*> levels[kMaximumLevels];
  int depth = 0;
  bool inheritsFromOnly;
};

// The ancestor check: every class reached is entered by name, and a name met
// twice is reported.
class CheckingClassWalker : public ClassWalker {
 public:
  CheckingClassWalker() : ClassWalker(true) {}
  bool push(List<ClassDescriptor*>& list) override;
  bool seen(const char* name) const { return names.lookup(name) != nullptr; }
  void setRoot(DefinedClassDescriptor* rootClass) {
    root = rootClass;
    depth = 0;
  }

 private:
  NameDictionary<ClassDescriptor*> names;
};

// Reports a class that is inherited twice, and a class whose first
// superclass does not lead to Object.
void checkSuperclassLists(DefinedClassDescriptor* item);
