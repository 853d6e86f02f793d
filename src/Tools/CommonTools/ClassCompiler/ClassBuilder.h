// One class definition in progress, from its first line to "end class":
// the clauses with their checks, the linearisation of the ancestors and
// mixins with their requirements, the members as the grammar reads them,
// and the end-of-class pass when the builder is destroyed.
#pragma once

#include <cstdint>

#include "Tools/CommonTools/Shared/List.h"
#include "Tools/CommonTools/Shared/NameDictionary.h"
#include "Tools/CommonTools/Shared/NameHashIndex.h"

class AttributeBuilder;
class ClassDescriptor;
class ClassCompiler;
class CompilerClassDescriptor;
class DefinedOperationDescriptor;
class FieldBuilder;
class FieldDescriptor;
class MethodDescriptor;
class OperationBuilder;
class OperationDescriptor;

// The largest own fixed part of a class, in 32-bit words.
constexpr uint32_t kMaximumClassFieldWords = 64;

class ClassBuilder {
 public:
  ClassBuilder(ClassCompiler* compiler, const char* name);
  ~ClassBuilder();
  ClassBuilder(const ClassBuilder&) = delete;
  ClassBuilder& operator=(const ClassBuilder&) = delete;

  // Clauses.
  void setAbstract();
  void setUsesExtra();
  void setUsesExtraList();
  void setUsesExtraListOf(const char* elementName, bool weak);
  void setSharesExtra();
  void setUsesSharedExtra();
  void setInheritsFlexibly();
  void setSubclassesFlexibly();
  void setSharesMembers(uint8_t value);
  void setDispatcherHintData(uint32_t value);
  void addInheritsFrom(const char* name);
  void addMixesInWith(const char* name);
  void addInheritsInterfaceFrom(const char* name);
  void finishClauses();

  static void linearize(CompilerClassDescriptor* item);

  // Members.
  FieldBuilder* addField(const char* name, const char* typeName);
  void placeField(FieldDescriptor* field, bool getter, bool setter, bool sharedSetter);
  OperationBuilder* beginOperation(const char* name);
  OperationBuilder* beginClassOperation(const char* name);
  OperationBuilder* beginIntrinsic(const char* name);
  OperationBuilder* beginLibraryFunction(const char* name);
  AttributeBuilder* beginAttribute(const char* name, const char* typeName);
  // The operation to use in place of the given one (an existing declaration
  // it merged into, or itself); null when it was refused.
  OperationDescriptor* addOperation(DefinedOperationDescriptor* operation, bool mayRedeclare);
  void addOverride(const char* name);
  void recordAttributeAccessors(const char* attributeName, MethodDescriptor* getterMethod,
                                MethodDescriptor* setterMethod);
  uint32_t operationNumberFor(const char* name);

  bool isConcrete() const;

  ClassCompiler* compiler;
  CompilerClassDescriptor* classItem;
  // Set for a class abandoned by a syntax error: no end-of-class pass.
  bool abandoned = false;

 private:
  enum AncestorList { inheritsFromKind = 0, mixesInWithKind = 1, inheritsInterfaceFromKind = 2 };
  void checkDuplicateAncestor(ClassDescriptor* ancestor, AncestorList kind);
  void setClassFlag(uint8_t& flags, uint8_t flag, const char* clause);
  OperationDescriptor* findExistingDeclaration(DefinedOperationDescriptor* operation, bool ancestorsSearched,
                                               bool* refused);
  OperationDescriptor* compareSignatures(DefinedOperationDescriptor* existing, DefinedOperationDescriptor* operation);

  // The end-of-class pass.
  void makeAutomaticAccessors();
  void makeAccessorsFor(List<FieldDescriptor*>& fields, int list);
  void checkSharedNamesInheritedTwice();
  void checkMethodsImplemented(NameDictionary<OperationDescriptor*>& names);
  void checkNames(NameDictionary<OperationDescriptor*>& names);

  uint32_t fieldBitOffset = 0;
  // Whether the next entry of each list is its first.
  bool firstInheritsFromEntry = true;
  bool firstMixesInWithEntry = true;
  bool inheritsFlexiblyGiven = false;
  bool sharesMembersGiven = false;
  uint8_t sharesMembersValue = 0;
  // The names of the fields so far, only asked whether a name is among them.
  NameHashIndex fieldNames;
  List<FieldDescriptor*> getterFields;
  List<FieldDescriptor*> setterFields;
  List<FieldDescriptor*> sharedSetterFields;
  NameDictionary<MethodDescriptor*> attributeGetters;
  NameDictionary<MethodDescriptor*> attributeSetters;
  List<char*> attributeKeys;  // the keys of the two dictionaries, owned
};
