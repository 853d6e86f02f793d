// The class checks of values: a class stands for another when it has the
// same name in a package of the same name, wherever its descriptor was
// read; a class is of a kind when it is that class or inherits from it
// through any of its superclass lists.
#pragma once

class ClassDescriptor;
class DefinedClassDescriptor;
class IndexicalDescriptor;
class OperationDescriptor;
class TypeDescriptor;

bool isSameClass(const ClassDescriptor* a, const ClassDescriptor* b);
bool isSameClassName(const ClassDescriptor* a, const ClassDescriptor* b);
bool isKindOf(DefinedClassDescriptor* item, const ClassDescriptor* wanted);
bool isKindOf(DefinedClassDescriptor* item, const char* wantedName);
// The package name of a class for messages ("" without one).
const char* packageNameOf(const ClassDescriptor* item);
// The class of a type (a field's, an indexical's), null when the type is
// no class.
ClassDescriptor* classOfType(TypeDescriptor* type);
ClassDescriptor* declaredClassOf(IndexicalDescriptor* indexical);
// The operation of the class's method of that name, or of an operation it
// declares, here or in an ancestor; null when there is none.
OperationDescriptor* findClassMethod(DefinedClassDescriptor* item, const char* operationName);
