// Class objects: the objects that say which classes a class inherits from
// and which methods it has. The dispatcher reads them on every call that
// misses its caches, so their layout is fixed to the bit.
//
// Fields, from the start of the class object's data (the classes of class
// objects and the fields each adds, in layout order):
//   ClassWithMethods (1301)    +0  u16 implementationSuperOffset  the precedence list, 0 for none
//                              +2  u16 objectMethodOffset         the operations' method list
//   ClassWithFields (1302)     +4  u16 classMethodOffset          the class operations' method list
//                              +6  2 bytes, always 0
//   ClassWithInstances (1300)  +8  u16 interfaceSuperOffset       the interface list (equal to
//                                                                 implementationSuperOffset when
//                                                                 the two are one list)
//                              +10 u16 mixinFieldStartsOffset     the MixinFieldStarts table
//   ScriptClass (350)          no fields of its own
// Each offset counts bytes from the start of the fields to a structure
// stored later in the same object; 0 means none.
//
// Stored structures:
//   superclass list      u16 count, then count u16 class numbers (halfword-aligned). The
//                        implementation list is the precedence list, nearest first, ending
//                        with 1 for a class descending from Object; the interface list holds
//                        the same classes and the extra interface superclasses, strictly
//                        ascending.
//   method list          MethodList.h (word-aligned)
//   MixinFieldStarts     u16 numMixinClasses, u16 0, then per mixin u16 class number and
//                        u16 offset of its fields in instances (word-aligned)
//   script list          when the class has scripted methods, the object's extra part is a
//                        list (extra-list header, element format 14 weakObjectWord) of the
//                        scripts' references, script 1 first; the other structures follow it.
//
// ClassWithInstances_Init is the one writer of this layout: class objects are
// created empty (the 12 bytes of fields, zero) and Init appends everything.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"
#include "Platform/Board/RecordView.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/MethodList.h"
#include "Underpinnings/ObjectFramework/References.h"
#define TAVEL_GENERATED_HEADER "Object.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ClassObject.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ScriptClass.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kObjectClass = Object_;
inline constexpr ClassNumber kClassWithInstancesClass = ClassWithInstances_;
inline constexpr ClassNumber kClassWithMethodsClass = ClassWithMethods_;
inline constexpr ClassNumber kClassWithFieldsClass = ClassWithFields_;
inline constexpr ClassNumber kScriptClassClass = ScriptClass_;

inline constexpr OperationNumber kInitOperation = operation_Init;
inline constexpr OperationNumber kHasClassMethodOperation = operation_HasClassMethod;
inline constexpr OperationNumber kIsImplementationSuperclassOperation = operation_IsImplementationSuperclass;
inline constexpr IntrinsicNumber kIsInterfaceSuperclassIntrinsic = intrinsic_IsInterfaceSuperclass;
inline constexpr IntrinsicNumber kClosestCommonAncestorIntrinsic = intrinsic_ClosestCommonAncestor;

inline constexpr uint32_t kClassObjectFixedSize = 12;
inline constexpr uint32_t kScriptListWordsFormat = 14;  // weakObjectWord

// The argument record of ClassWithInstances Init: six pointers, any of
// which may be null for an empty part.
struct NewClassWithInstancesParameters {
  const SuperclassList* implementationSuperclasses = nullptr;
  const SuperclassList* extraInterfaceSuperclasses = nullptr;
  const MethodList* operations = nullptr;
  const ScriptList* scripts = nullptr;
  const MethodList* classOperations = nullptr;
  const MixinFieldOffsetsList* mixinFieldOffsets = nullptr;
};

// A view of a class object: its data address and its size, so that no
// offset stored in it (a damaged package may hold any) is followed outside
// the object.
class ClassObject : public RecordView {
 public:
  static constexpr RecordField<uint16_t> implementationSuperOffsetOffset{_ClassWithMethods_implementationSuperOffset_fixedOffset_};
  static constexpr RecordField<uint16_t> objectMethodOffsetOffset{_ClassWithMethods_objectMethodOffset_fixedOffset_};
  static constexpr RecordField<uint16_t> classMethodOffsetOffset{_ClassWithFields_classMethodOffset_fixedOffset_};
  static constexpr RecordField<uint16_t> interfaceSuperOffsetOffset{_ClassWithInstances_interfaceSuperOffset_fixedOffset_};
  static constexpr RecordField<uint16_t> mixinFieldStartsOffsetOffset{
      _ClassWithInstances_mixinFieldStartsOffset_fixedOffset_};

  constexpr ClassObject() = default;
  constexpr ClassObject(Address data, uint32_t size) : RecordView(data), size_(size) {}
  // The class object of a reference; an empty view when it holds no object.
  static ClassObject Of(RAMReference classObject);

  constexpr Address Data() const { return GetAddress(); }
  constexpr uint32_t Size() const { return size_; }

  uint16_t ImplementationSuperOffset() const { return Field(implementationSuperOffsetOffset); }
  uint16_t ObjectMethodOffset() const { return Field(objectMethodOffsetOffset); }
  uint16_t ClassMethodOffset() const { return Field(classMethodOffsetOffset); }
  uint16_t InterfaceSuperOffset() const { return Field(interfaceSuperOffsetOffset); }
  uint16_t MixinFieldStartsOffset() const { return Field(mixinFieldStartsOffsetOffset); }

  // A stored superclass list: its count (0 when the offset is 0 or the list
  // does not lie in the object) and element i.
  uint32_t SuperclassCount(uint32_t offset) const;
  ClassNumber SuperclassAt(uint32_t offset, uint32_t index) const { return ClassNumber(Halfword(offset + 2 + 2 * index)); }
  // The method list at the offset when it is sound (MethodList.h), else nil.
  Address MethodListAt(uint32_t offset) const;

 private:
  uint16_t Field(uint32_t offset) const { return size_ >= kClassObjectFixedSize ? Halfword(offset) : 0; }

  uint32_t size_ = 0;
};

// The fixed fields; bytes 6 and 7 are always 0.
static_assert(RecordFieldsFit(kClassObjectFixedSize, ClassObject::implementationSuperOffsetOffset,
                              ClassObject::objectMethodOffsetOffset, ClassObject::classMethodOffsetOffset,
                              ClassObject::interfaceSuperOffsetOffset, ClassObject::mixinFieldStartsOffsetOffset) &&
              ClassObject::mixinFieldStartsOffsetOffset.End() == kClassObjectFixedSize && kClassObjectFixedSize == 12);

// ClassWithInstances Init (operation 0x10de): appends the scripts, the two
// superclass lists, the two method lists and the mixin field starts, and
// stores their offsets. Fails with iCannotAllocateMemory when the object
// cannot grow.
void ClassWithInstances_Init(RAMReference classObject, const NewClassWithInstancesParameters& parameters);

// The builders Init uses; each appends to the class object and answers the
// offset of what it appended (0 for nothing).
uint16_t SetUpClassList(RAMReference classObject, const SuperclassList* superclasses,
                        const SuperclassList* extraSuperclasses, bool sorted);
uint16_t SetUpMethodList(RAMReference classObject, const MethodList* methods);
uint16_t SetUpMixinFieldsOffsets(RAMReference classObject, const MixinFieldOffsetsList* offsets);
void SetUpScriptedMethods(RAMReference classObject, const ScriptList* scripts);
bool CompareUnsignedShorts(uint16_t a, uint16_t b);

// Class tests over one class object.
bool IsSuperclass(ClassObject classObject, ClassNumber number, uint32_t listOffset);
bool IsSuperclassWithSortedInterfaceList(ClassObject classObject, ClassNumber number, uint32_t listOffset);
bool ClassWithMethods_IsImplementationSuperclass(RAMReference classObject, ClassNumber number);
bool ClassWithInstances_IsInterfaceSuperclass(RAMReference classObject, ClassNumber number);
// ClassWithFields answers whether its class-operation list holds the number;
// a class object of class ClassWithMethods has no such list and answers 0.
bool ClassWithFields_HasClassMethod(RAMReference classObject, ClassOperationNumber number);
bool IsMixinOrClassObject(ClassObject classObject);
bool IsMixin(ClassNumber classNumber);
ClassNumber ClassWithMethods_ClosestCommonAncestor(ClassNumber a, ClassNumber b);
// Where the mixin's fields start in instances of the class; fails with
// iCannotFindMixin when the class does not list the mixin.
uint32_t UncheckedMixinFieldsOffset(ClassNumber classNumber, ClassNumber mixinClassNumber);
