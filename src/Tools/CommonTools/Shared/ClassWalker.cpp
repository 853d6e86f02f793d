/*
 * Steps through a class's ancestors with a stack of list iterators instead of recursion; the
 * current class is the one under the top iterator, or the root once the stack is empty. init
 * descends to the first class, and next moves on until currentClass gives null. The checking
 * walker uses the same stack but visits all ancestors inside push, entering names as it goes.
 */
#include "Tools/CommonTools/Shared/ClassWalker.h"

#include <cstring>

#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {
// Moves the iterator to an entry with a full definition; false at the end.
bool skipUndefined(ListIterator<ClassDescriptor*>& level) {
  while (!level.atEnd() && !definitionOf(level.current())) level.next();
  return !level.atEnd();
}
}  // namespace

void ClassWalker::init(DefinedClassDescriptor* rootClass) {
  root = rootClass;
  depth = 0;
  if (root) descend();
}

DefinedClassDescriptor* ClassWalker::currentClass() const {
  if (depth == 0) return root;
  return definitionOf(levels[depth - 1].current());
}

// A list without a single definition leaves depth unchanged, so its slot is reused. Superclass
// lists that form a loop end in the fatal error here.
bool ClassWalker::push(List<ClassDescriptor*>& list) {
  if (list.count() == 0) return false;
  if (depth == kMaximumLevels) fatalError("too many superclass levels");
  levels[depth].reset(list);
  if (!skipUndefined(levels[depth])) return false;
  ++depth;
  return true;
}

bool ClassWalker::pushListsOf(DefinedClassDescriptor* item) {
  if (inheritsFromOnly) return push(item->inheritsFromList);
  bool pushed = push(item->mixesInWith);
  // push stands before || so that it runs even when an earlier list was pushed.
  pushed = push(item->inheritsFromList) || pushed;
  pushed = push(item->inheritsInterfaceFrom) || pushed;
  return pushed;
}

void ClassWalker::descend() {
  while (DefinedClassDescriptor* item = currentClass())
    if (!pushListsOf(item)) break;
}

// With inheritsFromOnly, C inheriting from B and B from A, the walk gives A, B, C, then null.
void ClassWalker::next() {
  if (depth == 0) {
    root = nullptr;
    return;
  }
  ListIterator<ClassDescriptor*>& top = levels[depth - 1];
  top.next();
  if (skipUndefined(top))
    descend();
  else
    --depth;
}

bool CheckingClassWalker::push(List<ClassDescriptor*>& list) {
  int level = depth;
  bool pushed = ClassWalker::push(list);
  // This second iterator also meets entries without a definition, so a superclass known only by
  // reference still counts for seen.
  ListIterator<ClassDescriptor*> each(list);
  while (!each.atEnd()) {
    ClassDescriptor* item = each.next();
    if (!item) continue;
    if (names.lookup(item->displayName()))
      reportError("class %s is inherited more than once in class %s", item->displayName(), root->displayName());
    else
      names.set(item->displayName(), item);
    if (DefinedClassDescriptor* definition = definitionOf(item)) {
      push(definition->inheritsFromList);
      // Without this reset the lists of sibling classes would pile up towards the level limit.
      depth = pushed ? level + 1 : level;  // each class's ancestors lie one level below its list
    }
  }
  return pushed;
}

void checkSuperclassLists(DefinedClassDescriptor* item) {
  CheckingClassWalker walker;
  // setRoot does not descend as init does: push makes the whole walk and needs root for its
  // reports.
  walker.setRoot(item);
  List<ClassDescriptor*> firstMixin;
  ClassDescriptor* first;
  const char* listName;
  if (item->isMixin()) {
    first = item->mixesInWith.at(1);
    firstMixin.append(first);
    walker.push(firstMixin);
    listName = "mixes in with";
  } else {
    first = item->inheritsFromList.at(1);
    walker.push(item->inheritsFromList);
    listName = "inherits from";
  }
  if (std::strcmp(item->displayName(), "Object") == 0 || walker.seen("Object")) return;
  reportError("the first class %s in the %s list of class %s does not inherit from Object",
              first ? first->displayName() : "", listName, item->displayName());
}
