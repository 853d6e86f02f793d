/*
 * Writes the C declarations, macros and inline functions through which generated headers call
 * operations, intrinsics and patched methods. One routine builds every parameter and argument
 * list, so a declaration, its cast and its call agree in order and names. writeOperationMacros
 * sends intrinsics to a function pointer, a direct method call or a dispatcher, and other
 * operations to three dispatching forms: plain, Inherited and Delegate. The header writer's style
 * number, its GNU setting and whether the package is built in choose the text. Patches get a
 * global variable and a Patched macro that calls through it.
 */
#include "Tools/CommonTools/ClassCompiler/OperationMacros.h"

#include <cctype>
#include <cstring>

#include "Tools/CommonTools/ClassCompiler/CompilerContext.h"
#include "Tools/CommonTools/ClassCompiler/HeaderPlan.h"
#include "Tools/CommonTools/ClassCompiler/HeaderWriter.h"
#include "Tools/CommonTools/ClassCompiler/SharedOperationNames.h"
#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/OperationDescriptor.h"
#include "Tools/CommonTools/Shared/PackageDescriptor.h"
#include "Tools/CommonTools/Shared/PackageEntry.h"
#include "Tools/CommonTools/Shared/PatchDescriptor.h"
#include "Tools/CommonTools/Shared/Segment.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"
#include "Tools/CommonTools/Shared/TypeDescriptor.h"

namespace {

struct Substitution {
  const char* name;
  const char* replacement;
};

// Parameter names that cannot stand in a generated header as they are, each with a fixed
// replacement. Other names pass through substitutedParameterName unchanged.
const Substitution kReservedWords[] = {
    {"class", "he_said_class"},         {"continue", "she_said_continue"}, {"delete", "he_said_delete"},
    {"private", "she_said_private"},    {"protected", "he_said_protected"}, {"new", "she_said_new"},
    {"template", "he_said_template"},   {"near", "she_said_near"},
};

// The self argument's type, or null for an operation without one.
const char* selfType(DefinedOperationDescriptor* operation) {
  switch (operation->operationKind) {
    case kIntrinsicMember:
    case kLibraryFunction:
      return nullptr;
    case kOperation:
    case kOperationMadeIntrinsic:
    case kAttributeGetter:
    case kAttributeSetter:
      return "Reference";
    case kClassOperation:
    case kClassOperationMadeIntrinsic:
      return "ClassNumber";
    default:
      // After the report the operation is treated as one without a self argument.
      reportError("internal error: unknown operation type");
      return nullptr;
  }
}

std::string parameterTypeText(ParameterDescriptor* parameter) {
  TypeDescriptor* type = parameter->type;
  std::string word = type ? type->typeWord() : "";
  // The var test comes first, so a structure that is to be changed is not made const. For a
  // structured type with the word T, var gives "T *" and a plain parameter "const T *".
  // kPixelDotType is the exception and is passed by value, like unstructured types.
  if (parameter->var) return word + " *";
  if (type && type->isStructured() && type->kind() != kPixelDotType) return "const " + word + " *";
  return word;
}

// Lets a declaration read "T *name", with no blank between the star and the name.
bool endsWithPointer(const std::string& text) { return text.size() >= 2 && text.compare(text.size() - 2, 2, " *") == 0; }

bool hasOptionalParameters(DefinedOperationDescriptor* operation) {
  return (operation->definitionFlags & kOptionalParameters) != 0;
}

// A class operation made intrinsic does not count here; isIntrinsicKind claims it.
bool isClassOperationKind(uint32_t kind) { return kind == kClassOperation; }

const char* wordOf(DefinedOperationDescriptor* operation) {
  return isIntrinsicKind(operation->operationKind) ? "intrinsic" : "operation";
}

}  // namespace

bool isIntrinsicKind(unsigned kind) {
  // Covers both the operations declared as intrinsics and those turned into one by the intrinsic
  // flag.
  return kind == kIntrinsicMember || kind == kOperationMadeIntrinsic || kind == kClassOperationMadeIntrinsic ||
         kind == kLibraryFunction;
}

const char* resultTypeWord(DefinedOperationDescriptor* operation) {
  return operation->resultType ? operation->resultType->typeWord() : "void";
}

const char* substitutedParameterName(const char* name) {
  for (const Substitution& each : kReservedWords)
    if (std::strcmp(each.name, name) == 0) return each.replacement;
  return name;
}

// Builds the comma-separated list behind all the list methods: self, then the parameters, then the
// optional tail. An operation with self and one parameter x of type word T gives ", Reference
// self, T x" as a declaration, ", Reference, T" as types and ", self, x" as arguments when
// firstSeparator is ", ".
std::string OperationMacros::list(DefinedOperationDescriptor* operation, const char* firstSeparator, ListKind kind,
                                  bool forInline) {
  std::string text;
  bool first = true;
  auto element = [&](const std::string& value) {
    // firstSeparator goes before the first element only, so it joins the list to text already
    // written. An empty list yields no separator at all, which leaves no stray comma.
    text += first ? firstSeparator : ", ";
    text += value;
    first = false;
  };
  if (const char* self = selfType(operation)) {
    if (kind == ListKind::declaration)
      element(std::string(self) + " self");
    else if (kind == ListKind::type)
      element(self);
    else
      element("self");
  }
  ListIterator<ParameterDescriptor*> parameters(operation->parameters);
  while (ParameterDescriptor* parameter = parameters.next()) {
    // The replacement is made for every kind of list, so a renamed parameter has the same name
    // where it is declared and where it is passed on.
    const char* name = substitutedParameterName(parameter->displayName());
    std::string type = parameterTypeText(parameter);
    if (kind == ListKind::declaration)
      element(type + (endsWithPointer(type) ? "" : " ") + name);
    else if (kind == ListKind::type)
      element(type);
    else
      element(name);
  }
  if (!hasOptionalParameters(operation)) return text;
  switch (kind) {
    case ListKind::declaration:
    case ListKind::type:
      element("...");
      break;
    case ListKind::argument:
      // A function cannot hand its unnamed arguments on to another call as a list, so an inline
      // definition is not possible here. The returned text has the named arguments only.
      if (forInline)
        reportError("tried to write an inline with optional arguments for operation %s", operation->displayName());
      break;
    case ListKind::macroParameter:
    case ListKind::macroArgument:
      // GNU compilers allow a named variadic macro parameter, and the ## in front of its use
      // removes the comma before it when a call gives no extra arguments.
      if (out.isGnu())
        element(kind == ListKind::macroParameter ? "__ExtraArgs..." : "## __ExtraArgs");
      else
        reportError("tried to write a macro with optional arguments for operation %s, but this compiler does not "
                    "support that",
                    operation->displayName());
      break;
  }
  return text;
}

std::string OperationMacros::declarationList(DefinedOperationDescriptor* operation, const char* firstSeparator) {
  return list(operation, firstSeparator, ListKind::declaration, false);
}
std::string OperationMacros::typeList(DefinedOperationDescriptor* operation, const char* firstSeparator) {
  return list(operation, firstSeparator, ListKind::type, false);
}
std::string OperationMacros::argumentList(DefinedOperationDescriptor* operation, const char* firstSeparator,
                                          bool forInline) {
  return list(operation, firstSeparator, ListKind::argument, forInline);
}
std::string OperationMacros::macroParameterList(DefinedOperationDescriptor* operation, const char* firstSeparator) {
  return list(operation, firstSeparator, ListKind::macroParameter, false);
}
std::string OperationMacros::macroArgumentList(DefinedOperationDescriptor* operation, const char* firstSeparator) {
  return list(operation, firstSeparator, ListKind::macroArgument, false);
}

// For an operation without result or parameters this gives "(void (*)(Reference))".
std::string OperationMacros::cast(DefinedOperationDescriptor* operation) {
  return std::string("(") + resultTypeWord(operation) + " (*)(" + typeList(operation, "") + "))";
}

// The dispatchers are declared once per operation, under a name of its own, so that the compiler
// checks the operation's argument types. The flag two adds the class number as a second int: for
// Draw without parameters, it gives "void __2d_Draw(DispatcherAddress, int, int, Reference);" in
// style 3.
std::string OperationMacros::dispatcherPrototype(DefinedOperationDescriptor* operation, bool two) {
  const char* name = operation->displayName();
  int32_t style = out.getStyle();
  std::string text;
  if (style == 1)
    text += std::string(two ? "#pragma parameter __2d_" : "#pragma parameter __1d_") + name +
            (two ? "(__a0, __d2, __d0)\n" : "(__a0, __d2)\n");
  text += std::string(resultTypeWord(operation)) + " __" + (two ? "2" : "1") + "d_" + name +
          "(DispatcherAddress, int" + (two ? ", int" : "") + typeList(operation, ", ");
  if (style == 1)
    text += ") = 0x4E90;";
  else if (out.isGnu() && std::strcmp(name, "Fail") == 0)
    text += ") __attribute__ ((noreturn));";
  else
    text += ");";
  return text;
}

void OperationMacros::writeMethodPrototype(DefinedClassDescriptor* owner, DefinedOperationDescriptor* operation) {
  out.write("Method %s %s_%s(%s);\n", resultTypeWord(operation), owner ? owner->displayName() : "",
            operation->displayName(), typeList(operation, "").c_str());
}

// Names the variable that holds an intrinsic's address. Declaration and call both take the name
// from here, so they cannot drift apart. With clique C at index 3 in package P, the name is
// "_functionPointer_P_C_3_"; without a clique it is made from the operation's own package and
// name. Style 6 puts "_functionVector" in front instead.
std::string OperationMacros::functionPointerSymbol(DefinedOperationDescriptor* operation,
                                                   const HeaderPlanEntry& entry) {
  std::string text = out.getStyle() == 6 ? "_functionVector" : "_functionPointer";
  if (entry.hasClique())
    return text + "_" + out.getPackageName() + "_" + entry.cliqueName + "_" + std::to_string(entry.cliqueIndex) + "_";
  return text + "_" + operation->packageName() + "_" + operation->displayName() + "_";
}

void OperationMacros::functionPointerDeclaration(DefinedOperationDescriptor* operation,
                                                 const HeaderPlanEntry& entry) {
  std::string symbol = functionPointerSymbol(operation, entry);
  const char* type = out.getStyle() == 6 ? "TransitionVector " : "CodePointer ";
  out.write("extern%s %s%s;\n", out.externLinkage(), type, symbol.c_str());
}

// In style 6 the variable is itself the transition vector, so its address serves as the function
// pointer; in other styles the variable holds the code pointer, and its value is cast.
std::string OperationMacros::functionPointerCall(DefinedOperationDescriptor* operation,
                                                 const HeaderPlanEntry& entry) {
  // GCC 12 at -O3 takes a literal + string here for an overlapping copy
  // inside the standard library (-Wrestrict), which it is not.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
  return "(" + cast(operation) + (out.getStyle() == 6 ? "&" : "") + functionPointerSymbol(operation, entry) + ")";
#pragma GCC diagnostic pop
}

void OperationMacros::intrinsicMacros(DefinedOperationDescriptor* operation, const HeaderPlanEntry& entry) {
  const char* name = operation->displayName();
  const char* owner = entry.ownerClass ? entry.ownerClass->displayName() : "";
  int32_t style = out.getStyle();
  // Mode 0 calls through a function pointer, for packages that are not built in. Mode 1 calls the
  // method Owner_Name directly, in a built-in package of style 1, 2 or 4. Mode 2 goes through the
  // intrinsic dispatcher, in a built-in package of any other style.
  int mode = !out.isBuiltIn() ? 0 : (style == 1 || style == 2 || style == 4) ? 1 : 2;
  bool optional = hasOptionalParameters(operation);
  bool result = operation->resultType != nullptr;
  // Without variadic macros the name is defined with no parameter list at all. Only the name is
  // then replaced, and the arguments written at the call, however many, follow the callee as they
  // stand.
  if (optional && !out.isGnu() && mode != 2) {
    if (mode == 0) {
      functionPointerDeclaration(operation, entry);
      out.write("#define %s %s\n", name, functionPointerCall(operation, entry).c_str());
    } else {
      writeMethodPrototype(entry.ownerClass, operation);
      out.write("#define %s %s_%s\n", name, owner, name);
    }
    return;
  }
  // Only mode 2 is left here. A dispatcher call puts its own arguments in front of the caller's,
  // so replacing the name alone would not do, and nothing is written.
  if (optional && !out.isGnu()) {
    reportError("can't handle intrinsic %s with optional parameters with intrinsic dispatcher", name);
    return;
  }
  if (mode == 2) {
    // Style 1 cannot occur in mode 2, and GNU macros carry the prototype in their body, which
    // leaves style 3 to declare it ahead of the macro.
    if (style == 3) out.write("%s\n", dispatcherPrototype(operation, false).c_str());
    writeDispatchDefinition(operation, "IntrinsicDispatcher", "", nullptr, nullptr);
    return;
  }
  // The callee has to be declared before the inline function or macro that uses it.
  if (mode == 0)
    functionPointerDeclaration(operation, entry);
  else
    writeMethodPrototype(entry.ownerClass, operation);
  std::string callee = mode == 0 ? functionPointerCall(operation, entry) : std::string(owner) + "_" + name;
  // Only GNU output still has optional parameters at this point, and it needs a macro, since an
  // inline function could not pass them on.
  if (optional) {
    out.write("#define %s(%s) \\\n", name, macroParameterList(operation, "").c_str());
    out.write("\t%s(%s)\n", callee.c_str(), macroArgumentList(operation, "").c_str());
    return;
  }
  out.write("inline %s\n%s(%s)\n", resultTypeWord(operation), name, declarationList(operation, "").c_str());
  out.write("\t{\n\t%s%s(%s);\n\t}\n", result ? "return " : "", callee.c_str(),
            argumentList(operation, "", true).c_str());
}

void OperationMacros::dispatchingMacros(DefinedOperationDescriptor* operation) {
  const char* name = operation->displayName();
  bool shared = isSharedOperationName(name);
  bool classOperation = isClassOperationKind(operation->operationKind);
  // A shared name can be defined by more than one header; with the guard the first definition met
  // holds and later ones are skipped.
  if (shared) out.write("#ifndef DEFINED_OPERATION_%s\n#define DEFINED_OPERATION_%s\n", name, name);
  // Both prototypes are needed, as the plain form below calls the __1d_ one, and Inherited and
  // Delegate the __2d_ one.
  if (out.getStyle() == 1 || out.getStyle() == 3)
    out.write("%s\n%s\n", dispatcherPrototype(operation, false).c_str(), dispatcherPrototype(operation, true).c_str());
  writeDispatchDefinition(operation, classOperation ? "ClassMethodDispatcher" : "ObjectMethodDispatcher", "", nullptr,
                          nullptr);
  // Inherited takes its class from CURRENTCLASS where the call stands, so callers do not name one.
  // Delegate has no such value and takes the class as its first argument, toClass.
  writeDispatchDefinition(operation,
                          classOperation ? "InheritedClassMethodDispatcher" : "InheritedObjectMethodDispatcher",
                          "Inherited", "fromClass", "ClassNameToNumber(CURRENTCLASS)");
  writeDispatchDefinition(operation,
                          classOperation ? "DelegatedClassMethodDispatcher" : "DelegatedObjectMethodDispatcher",
                          "Delegate", "toClass", nullptr);
  if (shared) out.writeText("#endif\n");
}

void OperationMacros::writeOperationMacros(DefinedOperationDescriptor* operation, const HeaderPlanEntry& entry) {
  if (isIntrinsicKind(operation->operationKind))
    intrinsicMacros(operation, entry);
  else
    dispatchingMacros(operation);
}

void OperationMacros::writeDispatchDefinition(DefinedOperationDescriptor* operation, const char* dispatcher,
                                              const char* prefix, const char* classParameter,
                                              const char* classValue) {
  int32_t style = out.getStyle();
  // Styles 2 and 4 fill a parameter block in an inline function; the others pass everything to the
  // declared dispatcher in a macro.
  if (style == 2 || style == 4)
    inlineDefinition(operation, dispatcher, prefix, classParameter, classValue);
  else
    macroDefinition(operation, dispatcher, prefix, classParameter, classValue);
}

// For Draw without parameters and without GNU, the Delegate form becomes "#define
// DelegateDraw(toClass, self)" with the body "__2d_Draw(DelegatedObjectMethodDispatcher,
// (int)operation_Draw, (int)(toClass), self)".
void OperationMacros::macroDefinition(DefinedOperationDescriptor* operation, const char* dispatcher,
                                      const char* prefix, const char* classParameter, const char* classValue) {
  const char* name = operation->displayName();
  bool two = classParameter != nullptr;
  // The class is a macro parameter only if no fixed value is given; for Inherited the value goes
  // straight into the body, and the macro takes the operation's arguments alone.
  std::string parameters = two && !classValue ? classParameter + macroParameterList(operation, ", ")
                                              : macroParameterList(operation, "");
  out.write("#define %s%s(%s) \\\n", prefix, name, parameters.c_str());
  // GNU output wraps the call in a statement expression with the prototype inside, so none is
  // needed at file level. Its last expression, the call, gives the value; the closing text below
  // has to match this opening.
  if (out.isGnu()) out.write("\t({ \\\n\t%s \\\n", dispatcherPrototype(operation, two).c_str());
  out.write("\t__%cd_%s(%s, (int)%s_%s", two ? '2' : '1', name, dispatcher, wordOf(operation), name);
  if (two) out.write(", (int)(%s)", classValue ? classValue : classParameter);
  out.write("%s)", macroArgumentList(operation, ", ").c_str());
  out.writeText(out.isGnu() ? "; \\\n\t})\n" : "\n");
}

// The dispatcher is reached through a member of the parameter block and called with the
// operation's own arguments alone. The operation number, and for two of the forms the class
// number, therefore have to be stored in the block before the call.
void OperationMacros::inlineDefinition(DefinedOperationDescriptor* operation, const char* dispatcher,
                                       const char* prefix, const char* classParameter, const char* classValue) {
  const char* name = operation->displayName();
  bool microsoft = out.getStyle() == 4;
  bool result = operation->resultType != nullptr;
  const char* resultType = resultTypeWord(operation);
  std::string parameters = classParameter
                               ? std::string("ClassNumber ") + classParameter + declarationList(operation, ", ")
                               : declarationList(operation, "");
  // With a fixed class value the function's name gets a leading underscore, which leaves the
  // public name free for the macro written at the end.
  out.write("inline %s\n%s%s%s(%s)\n\t{\n", resultType, classValue ? "_" : "", prefix, name, parameters.c_str());
  out.writeText("\tDispatcherParameters * const _p = pDispatcher;\n");
  if (microsoft) out.writeText("\tOperationNumber __pn__ = _p->operationNumber;\n");
  if (isIntrinsicKind(operation->operationKind) || isClassOperationKind(operation->operationKind))
    out.write("\t_p->operationNumber = (OperationNumber)%s_%s;\n", wordOf(operation), name);
  else
    out.write("\t_p->operationNumber = operation_%s;\n", name);
  if (classParameter) out.write("\t_p->inheritedOrDelegatedClassNumber = %s;\n", classParameter);
  std::string member = dispatcher;
  // The block's members are named like the dispatchers but start in lower case:
  // ObjectMethodDispatcher becomes objectMethodDispatcher. The cast keeps tolower within its
  // defined range of arguments.
  if (!member.empty()) member[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(member[0])));
  out.writeText("\t");
  if (result) {
    // Style 4 keeps the result in a local variable and returns it in a statement of its own; style
    // 2 returns the call directly.
    if (microsoft)
      out.write("%s result___ = ", resultType);
    else
      out.writeText("return ");
  }
  out.write("(%s_p->%s)(%s);", cast(operation).c_str(), member.c_str(), argumentList(operation, "", true).c_str());
  if (microsoft && result) out.writeText("\n\treturn result___;");
  out.writeText("\n\t}\n");
  // CURRENTCLASS has to be expanded where the call stands, which a function body could not do. The
  // macro therefore passes it on: InheritedDraw(self) becomes
  // _InheritedDraw(ClassNameToNumber(CURRENTCLASS), self).
  if (classValue)
    out.write("#define %s%s(%s) _%s%s(%s%s)\n", prefix, name, macroParameterList(operation, "").c_str(), prefix, name,
              classValue, macroArgumentList(operation, ", ").c_str());
}

namespace {

const char* patchPrefix(const HeaderPlanPatch& record, int32_t style) {
  // The rows are intrinsics, class operations and other operations; the columns are vector
  // augments, vector replaces, pointer augments and pointer replaces.
  static const char* const kPrefixes[3][4] = {
      {"_patchAugmentsIntrinsicFunctionVector_", "_patchReplacesIntrinsicFunctionVector_",
       "_patchAugmentsIntrinsicFunctionPointer_", "_patchReplacesIntrinsicFunctionPointer_"},
      {"_patchAugmentsClassOperationFunctionVector_", "_patchReplacesClassOperationFunctionVector_",
       "_patchAugmentsClassOperationFunctionPointer_", "_patchReplacesClassOperationFunctionPointer_"},
      {"_patchAugmentsOperationFunctionVector_", "_patchReplacesOperationFunctionVector_",
       "_patchAugmentsOperationFunctionPointer_", "_patchReplacesOperationFunctionPointer_"},
  };
  // A patch without an operation counts as one of a plain operation and takes the last row.
  uint32_t kind = record.patch->patchedOperation ? record.patch->patchedOperation->operationKind : kOperation;
  int row = isIntrinsicKind(kind) ? 0 : kind == kClassOperation ? 1 : 2;
  // A replacing patch in style 6 gives 0 + 1, the second column; an augmenting one in another
  // style gives 2 + 0, the third.
  int column = (style == 6 ? 0 : 2) + (record.patch->patchKind == kPatchReplaces ? 1 : 0);
  return kPrefixes[row][column];
}

const char* patchClassPackageName(const HeaderPlanPatch& record) {
  return record.patch->patchedClass ? record.patch->patchedClass->packageName() : "";
}

// The imported interface that gave the patch's class its clique.
PackageEntry* cliqueInterfaceEntry(CompilerContext& context, const char* interfaceName) {
  // The package being read is searched first and the one named Wildcard only after it. Null means
  // that neither has the interface, which writePatchGlobal reports.
  PackageEntry* entry = context.readPackage ? context.readPackage->interfaceDictionary.lookup(interfaceName) : nullptr;
  if (!entry)
    if (PackageDescriptor* wildcard = context.readSegment->packageNamed("Wildcard"))
      entry = wildcard->interfaceDictionary.lookup(interfaceName);
  return entry;
}

}  // namespace

void OperationMacros::writePatchGlobal(CompilerContext& context, const HeaderPlanPatch& record) {
  DefinedOperationDescriptor* operation =
      record.patch->patchedOperation ? record.patch->patchedOperation->asDefinedOperationDescriptor() : nullptr;
  // A patch whose operation has no definition gets no variable, and writePatchDefine leaves out
  // its macro on the same test.
  if (!operation) return;
  const char* prefix = patchPrefix(record, out.getStyle());
  const char* packageName = patchClassPackageName(record);
  const char* patchName = record.patch->displayName();
  out.write("extern%s ", out.externLinkage());
  // When class and operation both come from cliques, the variable is named by interface and
  // position instead of by patch. Class clique C at 2 and operation clique O at 5, with the
  // interface in package P, give the prefix followed by "P_C_2_O_5_". The define then maps the
  // ordinary patch name to that variable.
  if (record.classCliqueName && record.operationCliqueName) {
    PackageEntry* entry = cliqueInterfaceEntry(context, record.classCliqueName);
    if (!entry || !entry->package)
      reportError("internal error: no imported interface %s for patch %s", record.classCliqueName, patchName);
    // After the report, writing goes on with an empty package name.
    const char* interfacePackage = entry && entry->package ? entry->package->displayName() : "";
    std::string cliques = std::string(record.classCliqueName) + "_" + std::to_string(record.classCliqueIndex) + "_" +
                          record.operationCliqueName + "_" + std::to_string(record.operationCliqueIndex) + "_";
    out.write("%s (*%s%s_%s)(%s);\n", resultTypeWord(operation), prefix, interfacePackage, cliques.c_str(),
              typeList(operation, "").c_str());
    out.write("#define %s%s_%s_ %s%s_%s", prefix, packageName, patchName, prefix, interfacePackage, cliques.c_str());
  } else if (out.getStyle() != 6) {
    out.write("%s (*%s%s_%s_)(%s);", resultTypeWord(operation), prefix, packageName, patchName,
              typeList(operation, "").c_str());
  } else {
    out.write("TransitionVector %s%s_%s_;", prefix, packageName, patchName);
  }
  // Ends the last line of whichever branch ran; none of them writes its own final newline.
  out.writeText("\n");
}

void OperationMacros::writePatchDefine(const HeaderPlanPatch& record) {
  DefinedOperationDescriptor* operation =
      record.patch->patchedOperation ? record.patch->patchedOperation->asDefinedOperationDescriptor() : nullptr;
  if (!operation) return;
  const char* prefix = patchPrefix(record, out.getStyle());
  const char* packageName = patchClassPackageName(record);
  // With optional parameters the macro gets no argument list on either side, so the arguments at
  // the call simply follow the expanded name.
  bool optional = hasOptionalParameters(operation);
  // GCC 12 at -O3 takes a literal + string here for an overlapping copy
  // inside the standard library (-Wrestrict), which it is not.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
  std::string arguments = optional ? "" : "(" + argumentList(operation, "", false) + ")";
#pragma GCC diagnostic pop
  out.write("#define Patched%s%s", record.patch->displayName(), arguments.c_str());
  // Outside style 6 the variable is a function pointer that can be called by its name. In style 6
  // it is a transition vector, whose address has to be cast to the operation's type first.
  if (out.getStyle() != 6)
    out.write(" %s%s_%s_%s_", prefix, packageName,
              record.patch->patchedClass ? record.patch->patchedClass->displayName() : "", operation->displayName());
  else
    out.write(" (%s&%s%s_%s_)", cast(operation).c_str(), prefix, packageName, record.patch->displayName());
  // The list that followed the macro's name is repeated after the callee, which completes the
  // call.
  out.write("%s\n", arguments.c_str());
}
