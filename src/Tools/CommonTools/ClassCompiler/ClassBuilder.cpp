/*
 * Collects the clauses of one class definition and then works out the order of its ancestors. The
 * clause methods check each ancestor and file it under one of three lists: implementation, mixin
 * requirement or interface. finishClauses must come after them; it checks the lists and, if no
 * error was reported, calls linearize. That walks the ancestors recursively and fills the class's
 * chain, with requirements not yet met kept in pendingRequirements for classes further down.
 */
#include "Tools/CommonTools/ClassCompiler/ClassBuilder.h"

#include <cstring>

#include "Tools/CommonTools/ClassCompiler/ClassCompiler.h"
#include "Tools/CommonTools/ClassCompiler/CompilerClassDescriptor.h"
#include "Tools/CommonTools/Shared/ClassWalker.h"
#include "Tools/CommonTools/Shared/PackageDescriptor.h"
#include "Tools/CommonTools/Shared/Segment.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

// Two different descriptors can stand for one class, so their definitions are compared as well.
// Descriptors without a definition match only if they are the same object.
bool sameClass(ClassDescriptor* a, ClassDescriptor* b) {
  if (a == b) return true;
  DefinedClassDescriptor* definition = definitionOf(a);
  return definition && definition == definitionOf(b);
}

bool contains(List<ClassDescriptor*>& list, ClassDescriptor* item) {
  ListIterator<ClassDescriptor*> each(list);
  while (!each.atEnd())
    if (sameClass(each.next(), item)) return true;
  return false;
}

void appendAbsent(List<ClassDescriptor*>& list, ClassDescriptor* item) {
  // The first occurrence keeps its place, so a class reached by several paths stands where it was
  // first needed.
  if (!contains(list, item)) list.append(item);
}

// The ancestor's compiler definition, linearised first when it is not yet.
CompilerClassDescriptor* linearizedDefinition(ClassDescriptor* item) {
  CompilerClassDescriptor* definition = compilerClassOf(item);
  // The linearizing test stops endless recursion when ancestors lead back to a class still in
  // work. Such a class is returned as it is, so its chain may be only partly filled.
  if (definition && !definition->linearized && !definition->linearizing) ClassBuilder::linearize(definition);
  return definition;
}

// The requirement test of one further ancestor X against the chain.
bool requirementsMet(CompilerClassDescriptor* item, CompilerClassDescriptor* x, List<ClassDescriptor*>& chain,
                     List<ClassDescriptor*>& inheritedPending) {
  ListIterator<ClassDescriptor*> each(x->mixesInWith);
  while (ClassDescriptor* required = each.next()) {
    // A requirement is met when the class is already in the chain, so the order of the ancestors
    // in the source matters. With a chain of Object and A, a mixin that mixes in with A passes,
    // while one that needs B is reported unless B is pending.
    if (contains(chain, required)) continue;
    // At this point incomplete still has the value copied from the first ancestor. Only below a
    // complete first ancestor does a class that is merely pending count as present.
    if (!item->incomplete && contains(inheritedPending, required)) continue;
    reportError("Could not find class %s required as mixin requirement for class %s in class %s",
                required->displayName(), x->displayName(), item->displayName());
    return false;
  }
  return true;
}

// Adds the further ancestors of a list (from the given position on) to the
// chain; false when a requirement fails.
bool addFurtherAncestors(CompilerClassDescriptor* item, List<ClassDescriptor*>& ancestors, uint32_t from,
                         List<ClassDescriptor*>& chain, List<ClassDescriptor*>& inheritedPending,
                         List<ClassDescriptor*>& gathered, bool* stopped) {
  // List positions start at 1, hence the comparison with count() included. An ancestor without a
  // compiler definition sets stopped and ends the walk without an error, while a false result
  // means that a requirement failed.
  for (uint32_t i = from; i <= ancestors.count() && !*stopped; ++i) {
    CompilerClassDescriptor* x = linearizedDefinition(ancestors.at(i));
    if (!x) {
      *stopped = true;
      break;
    }
    if (!requirementsMet(item, x, chain, inheritedPending)) return false;
    // What x requires goes in before x itself, so that a mixin stands after the classes it builds
    // on. Its pending requirements are only gathered, because a later ancestor may still supply
    // them.
    ListIterator<ClassDescriptor*> requirements(x->requirementChain);
    while (ClassDescriptor* each = requirements.next()) appendAbsent(chain, each);
    appendAbsent(chain, x);
    ListIterator<ClassDescriptor*> pending(x->pendingRequirements);
    while (ClassDescriptor* each = pending.next()) appendAbsent(gathered, each);
  }
  return true;
}

void addInterfaceRequirements(CompilerClassDescriptor* item) {
  // Inheriting an interface brings no implementation, so nothing is added to the chain here.
  // Classes from the interface's own chain that this class lacks are recorded as pending instead.
  List<ClassDescriptor*>& target = item->isMixin() ? item->requirementChain : item->implementationAncestors;
  ListIterator<ClassDescriptor*> interfaces(item->inheritsInterfaceFrom);
  while (ClassDescriptor* entry = interfaces.next()) {
    CompilerClassDescriptor* i = linearizedDefinition(entry);
    if (!i) break;
    List<ClassDescriptor*>* sources[] = {i->isMixin() ? &i->requirementChain : &i->implementationAncestors,
                                         &i->pendingRequirements};
    for (List<ClassDescriptor*>* source : sources) {
      ListIterator<ClassDescriptor*> each(*source);
      while (ClassDescriptor* c = each.next())
        if (!contains(target, c)) appendAbsent(item->pendingRequirements, c);
    }
    if (!contains(item->requirementChain, i)) appendAbsent(item->pendingRequirements, i);
  }
}

}  // namespace

ClassBuilder::ClassBuilder(ClassCompiler* compiler, const char* name) : compiler(compiler) {
  classItem = new CompilerClassDescriptor(compiler->ownPackage, name);
  // The class is entered in the segment before its clauses are read, so a lookup by name can
  // already find it; findAncestor rules it out for that reason.
  compiler->ownSegment->classes.append(classItem);
  compiler->ownSegment->addClass(classItem);
}

bool ClassBuilder::isConcrete() const { return !(classItem->flagsA & kAbstract) && !classItem->isMixin(); }

// Clauses

void ClassBuilder::setClassFlag(uint8_t& flags, uint8_t flag, const char* clause) {
  // A repeated clause is reported and the flag stays set. The caller must pass the byte the flag
  // belongs to, flagsA or flagsB, as nothing here can tell them apart.
  if (flags & flag) reportError("specified \"%s\" twice", clause);
  flags |= flag;
}

void ClassBuilder::setAbstract() { setClassFlag(classItem->flagsA, kAbstract, "abstract"); }
void ClassBuilder::setUsesExtra() { setClassFlag(classItem->flagsB, kUsesExtra, "uses extra"); }
void ClassBuilder::setUsesExtraList() { setClassFlag(classItem->flagsA, kUsesExtraList, "uses extra list"); }
void ClassBuilder::setSharesExtra() { setClassFlag(classItem->flagsB, kSharesExtra, "shares extra"); }
void ClassBuilder::setUsesSharedExtra() { setClassFlag(classItem->flagsB, kUsesSharedExtra, "uses shared extra"); }
void ClassBuilder::setSubclassesFlexibly() {
  setClassFlag(classItem->flagsA, kSubclassesFlexibly, "subclasses flexibly");
}

void ClassBuilder::setUsesExtraListOf(const char* elementName, bool weak) {
  setUsesExtraList();
  // A class defined in a file read before has no type of its own here yet:
  // it gets one, as when a field names it; an unknown name is an error.
  TypeDescriptor* type = compiler->findType(elementName, false);
  // findClass is asked before a type is made, so a misspelt name does not create a type of its
  // own.
  if (!type && compiler->findClass(elementName, false)) type = compiler->findOrCreateType(elementName);
  classItem->extraListElementType = type ? type : compiler->findType(elementName, true);
  if (weak) classItem->flagsB |= kExtraListElementWeak;
}

void ClassBuilder::setInheritsFlexibly() {
  if (inheritsFlexiblyGiven) reportError("specified \"inherits flexibly\" twice");
  inheritsFlexiblyGiven = true;
  classItem->flagsB |= kInheritsFlexibly;
}

void ClassBuilder::setSharesMembers(uint8_t value) {
  // The value is held in the builder, apart from the class's flags, because kSharesMembers can
  // also be set there by an ancestor. If the clause is repeated, the later value replaces the
  // earlier.
  if (sharesMembersGiven) reportError("specified \"shares/does not share members\" twice");
  sharesMembersGiven = true;
  sharesMembersValue = value;
}

void ClassBuilder::setDispatcherHintData(uint32_t value) {
  // Zero means that no hint has been given, and the first other value stays: 5 and then 7 leaves 5
  // with an error, while 0 and then 7 gives 7.
  if (classItem->dispatcherHintData != 0) {
    reportError("trying to set/reset dispatcher hint data again for class %s", classItem->displayName());
    return;
  }
  classItem->dispatcherHintData = value;
}

namespace {

// The class being defined is no ancestor of its own: it is not found.
DefinedClassDescriptor* findAncestor(ClassCompiler* compiler, CompilerClassDescriptor* self,
                                            const char* name) {
  DefinedClassDescriptor* found = compiler->findDefinedClass(name, false);
  if (found == self) found = nullptr;
  if (!found) reportError("could not find class %s", name);
  return found;
}

}  // namespace

void ClassBuilder::addInheritsFrom(const char* name) {
  // The first place is used up even if the name turns out to be unknown or unsuitable. The next
  // ancestor is then still judged as a further one and must be a mixin.
  bool first = firstInheritsFromEntry;
  firstInheritsFromEntry = false;
  DefinedClassDescriptor* ancestor = findAncestor(compiler, classItem, name);
  if (!ancestor) return;
  if (ancestor->importedWeakly) {
    reportError("Class %s inherits from %s but %s is imported weakly which will not work.", classItem->displayName(),
                ancestor->displayName(), ancestor->displayName());
    return;
  }
  if (!first && !ancestor->isMixin()) {
    reportError("class %s in the inherits from list of class %s must be a mixin class - but it is not", name,
                classItem->displayName());
    return;
  }
  // The check has to run before the append, or the ancestor would be found in the list as its own
  // duplicate.
  checkDuplicateAncestor(ancestor, inheritsFromKind);
  classItem->inheritsFromList.append(ancestor);
  // Sharing members passes down through implementation ancestors only; the other two lists do not
  // hand it on.
  if (ancestor->flagsB & kSharesMembers) classItem->flagsB |= kSharesMembers;
}

void ClassBuilder::addMixesInWith(const char* name) {
  bool first = firstMixesInWithEntry;
  firstMixesInWithEntry = false;
  DefinedClassDescriptor* ancestor = findAncestor(compiler, classItem, name);
  if (!ancestor) return;
  // As with implementation ancestors, only the first entry may be a class that is not a mixin.
  if (!first && !ancestor->isMixin()) {
    reportError("class %s in the mixes in with list of class %s must be a mixin class - but it is not", name,
                classItem->displayName());
    return;
  }
  checkDuplicateAncestor(ancestor, mixesInWithKind);
  classItem->mixesInWith.append(ancestor);
}

void ClassBuilder::addInheritsInterfaceFrom(const char* name) {
  DefinedClassDescriptor* ancestor = findAncestor(compiler, classItem, name);
  if (!ancestor) return;
  // Position plays no part for interfaces. What counts is the class itself: a mixin may take
  // interfaces only from mixins, any other class from either kind.
  if (classItem->isMixin() && !ancestor->isMixin()) {
    reportError("class %s in the inherits interface from list of class %s must be mixin - but it's not", name,
                classItem->displayName());
    return;
  }
  checkDuplicateAncestor(ancestor, inheritsInterfaceFromKind);
  classItem->inheritsInterfaceFrom.append(ancestor);
}

void ClassBuilder::checkDuplicateAncestor(ClassDescriptor* ancestor, AncestorList kind) {
  static const char* const kKindWords[] = {"inherit implementation from", "mixes in with", "inherit interface from"};
  const char* self = classItem->displayName();
  const char* other = ancestor->displayName();
  // The kind is used as an index, so the words must stay in the order of AncestorList's values.
  // The first list that holds the ancestor decides the message, so one call reports at most one
  // error. An interface already inherited as implementation gives \"cannot inherit implementation
  // and inherit interface from the same class\".
  const char* word = kKindWords[kind];
  if (contains(classItem->mixesInWith, ancestor)) {
    if (kind == mixesInWithKind)
      reportError("class %s cannot mixin with class %s more than once", self, other);
    else
      reportError("class %s cannot mixin and %s the same class %s", self, word, other);
  } else if (contains(classItem->inheritsFromList, ancestor)) {
    if (kind == inheritsFromKind)
      reportError("class %s cannot inherit implementation from class %s more than once", self, other);
    else
      reportError("class %s cannot inherit implementation and %s the same class %s", self, word, other);
  } else if (contains(classItem->inheritsInterfaceFrom, ancestor)) {
    if (kind == inheritsInterfaceFromKind)
      reportError("class %s cannot inherit interface from class %s more than once", self, other);
    else
      reportError("class %s cannot inherit interface and %s the same class %s", self, word, other);
  }
}

void ClassBuilder::finishClauses() {
  // Only Object may be without an ancestor. It returns here too and is linearised on demand, when
  // a descendant asks for it.
  if (!classItem->isMixin() && classItem->inheritsFromList.count() == 0) {
    if (std::strcmp(classItem->displayName(), "Object") != 0)
      reportError("class %s must mixin or inherit implementation from Object or one of its derived classes",
                  classItem->displayName());
    return;
  }
  if (classItem->isMixin() && (classItem->flagsA & kAbstract)) {
    reportError("class %s can not be declared abstract and mixin with other classes as well",
                classItem->displayName());
    return;
  }
  checkSuperclassLists(classItem);
  // The ancestor lists are walked only when no error has been reported, since linearize relies on
  // them, for instance on a first entry being there.
  if (!toolRun().errorReported) linearize(classItem);
}

// Linearisation

void ClassBuilder::linearize(CompilerClassDescriptor* item) {
  bool mixin = item->isMixin();
  // A class without ancestors ends the recursion with an empty chain.
  if (!mixin && item->inheritsFromList.count() == 0) {
    item->linearized = true;
    if (!item->noMethodNamesCollected) item->collectNoMethodNames();
    return;
  }
  // The mark is set before any ancestor is visited, so that a path back to this class is noticed,
  // and each way out below clears it again.
  item->linearizing = true;
  List<ClassDescriptor*>& primary = mixin ? item->mixesInWith : item->inheritsFromList;
  List<ClassDescriptor*>& chain = mixin ? item->requirementChain : item->implementationAncestors;
  CompilerClassDescriptor* first = linearizedDefinition(primary.at(1));
  // Without a definition for the first ancestor the class stays unlinearised, so a later request
  // tries again.
  if (!first) {
    item->linearizing = false;
    return;
  }
  List<ClassDescriptor*> inheritedPending;
  // The chain runs from the root downwards and leaves out the class itself. If B inherits from A
  // and A from Object, A's chain is Object and B's becomes Object, A.
  ListIterator<ClassDescriptor*> firstAncestors(first->implementationAncestors);
  while (ClassDescriptor* each = firstAncestors.next()) appendAbsent(chain, each);
  appendAbsent(chain, first);
  // This value is provisional: requirementsMet reads it for the further ancestors, and the final
  // one is set below.
  item->incomplete = first->incomplete;
  ListIterator<ClassDescriptor*> firstPending(first->pendingRequirements);
  while (ClassDescriptor* each = firstPending.next())
    if (mixin || !contains(chain, each)) inheritedPending.append(each);

  List<ClassDescriptor*> gathered;
  bool stopped = false;
  // Position 1 is already in the chain. Suppose C inherits from B and the mixin M, B inherits from
  // A, and M mixes in with A: the chain Object, A, B already holds what M needs, so only M is
  // added at the end.
  bool met = addFurtherAncestors(item, primary, 2, chain, inheritedPending, gathered, &stopped);
  if (met && mixin)
    met = addFurtherAncestors(item, item->inheritsFromList, 1, chain, inheritedPending, gathered, &stopped);
  item->linearizing = false;
  // After a failed requirement linearized stays false, and what was added to the chain so far
  // remains there.
  if (!met) return;

  // Pending classes are compared with the chain only now that it is full, because an ancestor
  // later in the list may have supplied them.
  if (mixin) {
    List<ClassDescriptor*>* lists[] = {&inheritedPending, &gathered};
    for (List<ClassDescriptor*>* list : lists) {
      ListIterator<ClassDescriptor*> pending(*list);
      while (ClassDescriptor* c = pending.next())
        if (!contains(chain, c)) appendAbsent(item->pendingRequirements, c);
    }
    // A mixin always counts as incomplete, as it has yet to be joined to a class; another class
    // does so only if it is abstract.
    item->incomplete = true;
  } else {
    ListIterator<ClassDescriptor*> each(gathered);
    while (ClassDescriptor* c = each.next()) appendAbsent(inheritedPending, c);
    ListIterator<ClassDescriptor*> pending(inheritedPending);
    while (ClassDescriptor* c = pending.next())
      if (!contains(chain, c)) appendAbsent(item->pendingRequirements, c);
    item->incomplete = (item->flagsA & kAbstract) != 0;
  }
  // This needs the finished chain, since it records only the interface classes that the chain
  // lacks.
  addInterfaceRequirements(item);
  item->linearized = true;
  if (!item->noMethodNamesCollected) item->collectNoMethodNames();
}
