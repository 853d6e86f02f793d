/*
 * Turns the classes, indexicals, operations and patches of a compiler context into a pair of C
 * header texts. writeHeaders builds one HeaderPlan, then runs a fresh HeaderGenerator over it for
 * each header: the public pass writes macros for numbers, offsets and calls, the private pass
 * writes layout, field access, patches and prototypes. Classes, indexicals and operations are
 * visited through eachPlanned, which skips entries without an item; the private pass narrows this
 * with eachOwnClass, which also drops public-only classes. Text goes out in call order through a
 * HeaderWriter, whose style decides how linker symbols are declared.
 */
#include "Tools/CommonTools/ClassCompiler/GeneratedHeaders.h"

#include <cstring>
#include <string>

#include "Tools/CommonTools/ClassCompiler/CompilerClassDescriptor.h"
#include "Tools/CommonTools/ClassCompiler/CompilerContext.h"
#include "Tools/CommonTools/ClassCompiler/HeaderPlan.h"
#include "Tools/CommonTools/ClassCompiler/HeaderWriter.h"
#include "Tools/CommonTools/ClassCompiler/OperationMacros.h"
#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/FieldDescriptor.h"
#include "Tools/CommonTools/Shared/IndexicalDescriptor.h"
#include "Tools/CommonTools/Shared/MethodDescriptor.h"
#include "Tools/CommonTools/Shared/OperationDescriptor.h"
#include "Tools/CommonTools/Shared/PackageDescriptor.h"
#include "Tools/CommonTools/Shared/PackageEntry.h"
#include "Tools/CommonTools/Shared/SourceFileItem.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"
#include "Tools/CommonTools/Shared/TypeDescriptor.h"

namespace {

// Calls visit for every entry of the table that has an item, in name order.
template <class Visit>
void eachPlanned(const NameDictionary<HeaderPlanEntry*>& table, Visit visit) {
  for (NameDictionaryNode* node = table.firstNode(); node; node = node->next()) {
    HeaderPlanEntry* entry = NameDictionary<HeaderPlanEntry*>::valueOf(node);
    // An entry may hold just a clique, with a null item. It must not reach a visitor, because the
    // visitors cast and use the item without a test.
    if (entry->item) visit(node->key, *entry);
  }
}

// Sections ask this before they print a heading, so a table without a match leaves no empty
// section. After the first accepted entry accept is not called again, though the walk still runs
// to the end.
template <class Accept>
bool anyPlanned(const NameDictionary<HeaderPlanEntry*>& table, Accept accept) {
  bool found = false;
  eachPlanned(table, [&](const char*, HeaderPlanEntry& entry) { found = found || accept(entry); });
  return found;
}

// Valid only for entries of plan.classes: the cast is unchecked and relies on that table being
// filled with class definitions.
DefinedClassDescriptor* classOf(const HeaderPlanEntry& entry) { return static_cast<DefinedClassDescriptor*>(entry.item); }

// A layout root counts its field offsets from zero instead of after its parents' fields. A class
// is one when it inherits flexibly, has no parents, or has at least one parent whose layout is
// flexible.
bool isLayoutRoot(DefinedClassDescriptor* item) {
  if ((item->flagsB & kInheritsFlexibly) || item->inheritsFromList.count() == 0) return true;
  ListIterator<ClassDescriptor*> each(item->inheritsFromList);
  // A parent without a definition has no flags to look at, so it is passed over and does not make
  // the class a root.
  while (!each.atEnd())
    if (DefinedClassDescriptor* parent = definitionOf(each.next()); parent && (parent->flagsA & kFlexibleLayout))
      return true;
  return false;
}

// Bytes that inherited fields take up ahead of the class's own. A total of 20 with 8 of its own
// gives 12; a layout root gives 0 whatever its totals. The subtraction is unsigned, so the total
// must already include the own length.
uint32_t inheritedLength(DefinedClassDescriptor* item) {
  return isLayoutRoot(item) ? 0 : item->totalFixedLength - item->ownFixedLength;
}

// The source file's name after its last separator, without its last two
// extensions.
std::string headerNameOf(const char* sourcePath) {
  std::string name = sourcePath;
  // The directory goes first, so that a dot in a folder name cannot be taken for the start of an
  // extension.
  size_t separator = name.find_last_of("\\/");
  if (separator != std::string::npos) name.erase(0, separator + 1);
  // "Menu.def.cpp" becomes "Menu.def" and then "Menu". A name with a single dot loses that one,
  // and the second round finds nothing to cut.
  for (int i = 0; i < 2; ++i)
    if (size_t dot = name.rfind('.'); dot != std::string::npos) name.erase(dot);
  return name;
}

class HeaderGenerator {
 public:
  // The macros helper gets the same writer, so its text falls between the generator's own lines in
  // call order. The generator keeps references and must not outlive its three arguments.
  HeaderGenerator(CompilerContext& context, HeaderPlan& plan, HeaderWriter& out)
      : context(context), plan(plan), out(out), macros(out) {}

  void writePublicHeader();
  void writePrivateHeader();

 private:
  const char* pkg() const { return out.getPackageName(); }
  // The result is either empty or starts with its own space, which is why the formats say
  // "extern%s" with no space between.
  const char* ext() const { return out.externLinkage(); }
  void ancestorIncludes();
  void addAncestorHeader(ClassDescriptor* ancestor, List<std::string*>& names, NameDictionary<std::string*>& found);
  void indexicalDefinitions();
  void classNumbers();
  void dynamicOffsets();
  void operationNumbers();
  void operationMacros();
  void classAccessDefinitions();
  void fieldAccess();
  void fieldAccessDefinitions(DefinedClassDescriptor* owner, FieldDescriptor* field);
  void fieldBlock(DefinedClassDescriptor* owner, FieldDescriptor* field, const char* part, const char* kind,
                  const char* type, uint32_t bits);
  void fieldStructure(DefinedClassDescriptor* owner);
  void patchSections();
  void methodPrototypes();
  // The private header's view of the classes. Those marked publicOnly came in through an interface
  // and are not defined by the input, so their layout and methods are left out.
  template <class Visit>
  void eachOwnClass(Visit visit) {
    eachPlanned(plan.classes, [&](const char*, HeaderPlanEntry& entry) {
      if (!entry.publicOnly) visit(classOf(entry));
    });
  }

  CompilerContext& context;
  HeaderPlan& plan;
  HeaderWriter& out;
  OperationMacros macros;
};

// Queues the header that declares an ancestor, once per header name. Nothing is queued for a class
// this header describes itself, for one without a package or source file, or, outside built-in
// mode, for one from a package other than our own or "Wildcard".
void HeaderGenerator::addAncestorHeader(ClassDescriptor* ancestor, List<std::string*>& names,
                                        NameDictionary<std::string*>& found) {
  if (!ancestor) return;
  if (HeaderPlanEntry* entry = plan.classes.lookup(ancestor->displayName()); entry && entry->item) return;
  PackageDescriptor* package = ancestor->package;
  SourceFileItem* source = ancestor->sourceFile;
  // When the ancestor's interface imports, the interface's package and source file replace the
  // class's own. This has to happen before the package test below, which then judges the
  // replacement.
  CompilerClassDescriptor* compiled = compilerClassOf(ancestor);
  if (compiled && compiled->interface && compiled->interface->imports()) {
    package = compiled->interface->package;
    source = compiled->interface->sourceFile;
  }
  if (!package || !source) return;
  if (!out.isBuiltIn() && std::strcmp(package->displayName(), pkg()) != 0 &&
      std::strcmp(package->displayName(), "Wildcard") != 0)
    return;
  auto* name = new std::string(headerNameOf(source->path.getName()));
  if (found.lookup(name->c_str())) {
    delete name;
    return;
  }
  // The names list owns the string, while found serves to drop duplicates and to print in name
  // order.
  names.append(name);
  found.add(name->c_str(), name);
}

void HeaderGenerator::ancestorIncludes() {
  List<std::string*> names;
  NameDictionary<std::string*> found;
  eachPlanned(plan.classes, [&](const char*, HeaderPlanEntry& entry) {
    DefinedClassDescriptor* item = classOf(entry);
    for (List<ClassDescriptor*>* ancestors : {&item->mixesInWith, &item->inheritsFromList, &item->inheritsInterfaceFrom}) {
      // An empty slot yields null, which addAncestorHeader ignores. Testing the value instead of
      // atEnd() would end the walk at that slot and lose the ancestors after it.
      ListIterator<ClassDescriptor*> each(*ancestors);
      while (!each.atEnd()) addAncestorHeader(each.next(), names, found);
    }
  });
  if (found.count()) {
    out.sectionComment("public headers for interface superclasses");
    for (NameDictionaryNode* node = found.firstNode(); node; node = node->next()) out.includeHeader(node->key, "xh");
    out.newline();
  }
  // The strings may go only now that the include lines are written, as found refers to them until
  // then.
  ListIterator<std::string*> each(names);
  while (std::string* name = each.next()) delete name;
}

// Gives every planned indexical a macro under its plain name. Built-in headers use
// DeclareIndexical and AddressIndexical; the others name a linker symbol, built from the interface
// slot if there is a clique and from the indexical's own name if not. Package Pack, clique Menu
// and slot 3 give _indexical_Pack_Menu_3_.
void HeaderGenerator::indexicalDefinitions() {
  if (!anyPlanned(plan.indexicals, [](HeaderPlanEntry&) { return true; })) return;
  out.sectionComment("indexical definitions");
  eachPlanned(plan.indexicals, [&](const char* name, HeaderPlanEntry& entry) {
    if (out.isBuiltIn()) {
      out.write("DeclareIndexical(_indexical_%s_%s_)\n#define %s AddressIndexical(_indexical_%s_%s_)\n", pkg(), name,
                name, pkg(), name);
    } else if (!out.isGnu()) {
      if (entry.hasClique())
        out.write("extern%s Reference _indexical_%s_%s_%u_;\n#define %s _indexical_%s_%s_%u_\n", ext(), pkg(),
                  entry.cliqueName, entry.cliqueIndex, name, pkg(), entry.cliqueName, entry.cliqueIndex);
      else
        out.write("extern%s Reference _indexical_%s_%s_;\n#define %s _indexical_%s_%s_\n", ext(), pkg(), name, name,
                  pkg(), name);
    } else if (entry.hasClique()) {
      // The GNU styles wrap the extern in a statement expression, so the symbol is declared where
      // the macro is used and not at file scope. C++ allows no linkage specification inside a
      // block; ext() is empty here, since only style 4 supplies one.
      out.write("#define %s ({ extern%s Reference _indexical_%s_%s_%u_; _indexical_%s_%s_%u_; })\n", name, ext(), pkg(),
                entry.cliqueName, entry.cliqueIndex, pkg(), entry.cliqueName, entry.cliqueIndex);
    } else {
      out.write("#define %s ({ extern%s Reference _indexical_%s_%s_; _indexical_%s_%s_; })\n", name, ext(), pkg(), name,
                pkg(), name);
    }
  });
  out.newline();
}

// Defines the class name plus "_" for every planned class, public-only ones included.
void HeaderGenerator::classNumbers() {
  if (!anyPlanned(plan.classes, [](HeaderPlanEntry&) { return true; })) return;
  out.sectionComment("class numbers for New() and Implements()");
  eachPlanned(plan.classes, [&](const char* name, HeaderPlanEntry& entry) {
    uint32_t number = classOf(entry)->getNumber();
    // A class Menu numbered 42 gives "#define Menu_ ((ClassNumber)42)". Zero means there is no
    // number to print, so the branches below name a symbol for the linker to resolve, on the same
    // pattern as the indexicals.
    if (number != 0) {
      out.write("#define %s_ ((ClassNumber)%u)\n", name, number);
    } else if (!out.isGnu()) {
      if (entry.hasClique())
        out.write("extern%s ClassNumber _classNumber_%s_%s_%u_;\n#define %s_ _classNumber_%s_%s_%u_\n", ext(), pkg(),
                  entry.cliqueName, entry.cliqueIndex, name, pkg(), entry.cliqueName, entry.cliqueIndex);
      else
        out.write("extern%s ClassNumber _classNumber_%s_%s_;\n#define %s_ _classNumber_%s_%s_\n", ext(), pkg(), name,
                  name, pkg(), name);
    } else if (entry.hasClique()) {
      out.write("#define %s_ ({ extern%s ClassNumber _classNumber_%s_%s_%u_; _classNumber_%s_%s_%u_; })\n", name, ext(),
                pkg(), entry.cliqueName, entry.cliqueIndex, pkg(), entry.cliqueName, entry.cliqueIndex);
    } else {
      out.write("#define %s_ ({ extern%s ClassNumber _classNumber_%s_%s_; _classNumber_%s_%s_; })\n", name, ext(), pkg(),
                name, pkg(), name);
    }
  });
  out.newline();
}

// Only layout roots get a macro here. One that inherits flexibly reads its offset from an extern
// int; any other root has the constant 0, so code can use the same macro name for both.
void HeaderGenerator::dynamicOffsets() {
  if (!anyPlanned(plan.classes, [](HeaderPlanEntry& entry) { return isLayoutRoot(classOf(entry)); })) return;
  out.sectionComment("dynamic offsets for subclasses' field access");
  eachPlanned(plan.classes, [&](const char* name, HeaderPlanEntry& entry) {
    DefinedClassDescriptor* item = classOf(entry);
    // The test above only showed that some root exists; the walk still passes the other classes.
    if (!isLayoutRoot(item)) return;
    if (item->flagsB & kInheritsFlexibly) {
      // The symbol carries the class's own package instead of pkg(), because a public-only class
      // can belong to another package.
      out.write("extern%s int _dynamicOffset_%s_%s_;\n", ext(), item->packageName(), name);
      out.write("#define _%s_dynamicOffset_ _dynamicOffset_%s_%s_\n", name, item->packageName(), name);
    } else {
      out.write("#define _%s_dynamicOffset_ 0\n", name);
    }
  });
  out.newline();
}

// Operations, class operations and intrinsics share one plan table; the kind selects the macro
// word, the C type and the symbol prefix.
void HeaderGenerator::operationNumbers() {
  if (!anyPlanned(plan.operations, [](HeaderPlanEntry&) { return true; })) return;
  out.sectionComment("operation numbers");
  eachPlanned(plan.operations, [&](const char* name, HeaderPlanEntry& entry) {
    auto* operation = static_cast<DefinedOperationDescriptor*>(entry.item);
    uint32_t kind = operation->operationKind;
    bool intrinsic = isIntrinsicKind(kind);
    const char* word = intrinsic ? "intrinsic" : "operation";
    const char* type = intrinsic ? "IntrinsicNumber" : kind == kClassOperation ? "ClassOperationNumber" : "OperationNumber";
    // The three slot lists of an interface each count from 0, so the prefix is what tells their
    // clique symbols apart: slot 0 gives _operationNumber_Pack_Menu_0_ in one list and
    // _intrinsicNumber_Pack_Menu_0_ in another.
    const char* prefix =
        intrinsic ? "intrinsicNumber" : kind == kClassOperation ? "classOperationNumber" : "operationNumber";
    const char* ownPackage = operation->packageName();
    if (uint32_t number = operation->getNumber()) {
      out.write("#define %s_%s ((%s)%u)\n", word, name, type, number);
    } else if (!out.isGnu()) {
      if (entry.hasClique())
        out.write("extern%s %s _%s_%s_%s_%u_;\n#define %s_%s _%s_%s_%s_%u_\n", ext(), type, prefix, pkg(),
                  entry.cliqueName, entry.cliqueIndex, word, name, prefix, pkg(), entry.cliqueName, entry.cliqueIndex);
      else
        out.write("extern%s %s _operationNumber_%s_%s_;\n#define %s_%s _operationNumber_%s_%s_\n", ext(), type,
                  ownPackage, name, word, name, ownPackage, name);
    } else if (entry.hasClique()) {
      out.write("#define %s_%s ({ extern%s %s _%s_%s_%s_%u_; _%s_%s_%s_%u_; })\n", word, name, ext(), type, prefix, pkg(),
                entry.cliqueName, entry.cliqueIndex, prefix, pkg(), entry.cliqueName, entry.cliqueIndex);
    } else {
      out.write("#define %s_%s ({ extern%s %s _operationNumber_%s_%s_; _operationNumber_%s_%s_; })\n", word, name,
                ext(), type, ownPackage, name, ownPackage, name);
    }
  });
  out.newline();
}

void HeaderGenerator::operationMacros() {
  if (!anyPlanned(plan.operations, [](HeaderPlanEntry&) { return true; })) return;
  out.sectionComment("operation macros");
  eachPlanned(plan.operations, [&](const char*, HeaderPlanEntry& entry) {
    // The plan entry goes along with the operation because it holds the clique and the owner
    // class, which the descriptor is not asked for here.
    macros.writeOperationMacros(static_cast<DefinedOperationDescriptor*>(entry.item), entry);
    out.newline();
  });
}

// Ancestor headers are included first, so that what they declare is in place before this header's
// own declarations.
void HeaderGenerator::writePublicHeader() {
  ancestorIncludes();
  indexicalDefinitions();
  classNumbers();
  dynamicOffsets();
  operationNumbers();
  operationMacros();
}

// A class without a layoutBase names itself as its base. With a total length of 20 and 8 bytes of
// its own, a class that is no layout root gets fixedOffset 12 and leafSize 8.
void HeaderGenerator::classAccessDefinitions() {
  out.sectionComment("class access definitions");
  eachOwnClass([&](DefinedClassDescriptor* item) {
    const char* name = item->displayName();
    out.write("#define _%s_linkage_ %s\n#define _%s_base_ %s\n#define _%s_fixedOffset_ %u\n#define _%s_leafSize_ %u\n",
              name, item->isMixin() ? "Mixin" : "Flavor", name,
              item->layoutBase ? item->layoutBase->displayName() : name, name, inheritedLength(item), name,
              item->ownFixedLength);
    out.newline();
  });
}

// One separately accessible piece of a field. The offset is in bits from the start of the field,
// so 32 means four bytes in.
struct FieldPart {
  const char* name;  // null for the whole field
  uint32_t bitOffset;
};

// How one kind of field is spelled in the access macros. Only the first partCount elements of
// parts count; the rest are zero-filled.
struct FieldKindText {
  uint32_t kind;
  const char* accessKind;
  const char* type;  // null: the type's own name
  FieldPart parts[4];
  uint32_t partCount;
};

// Searched by kind, first match wins, so the order of rows is free as long as no kind has two. The
// kDoubleType row has no parts: the kind is accepted without an error but gets no access macros,
// and its null accessKind is never printed.
const FieldKindText kFieldKinds[] = {
    {kReferenceType, "Reference", "Reference", {{nullptr, 0}}, 1},
    {kBooleanType, "Bit", "Boolean", {{nullptr, 0}}, 1},
    {kOperationNumberType, "OperationSelector", "OperationNumber", {{nullptr, 0}}, 1},
    {kDoubleType, nullptr, nullptr, {}, 0},
    {kDotType, "Word", "Micron", {{"h", 0}, {"v", 32}}, 2},
    {kBoxType, "Word", "Micron", {{"left", 0}, {"top", 32}, {"right", 64}, {"bottom", 96}}, 4},
    {kPixelDotType, "Halfword", "SignedShort", {{"h", 0}, {"v", 16}}, 2},
    {kPixelBoxType, "Halfword", "SignedShort", {{"left", 0}, {"top", 16}, {"right", 32}, {"bottom", 48}}, 4},
    {kSignedByteType, "Byte", nullptr, {{nullptr, 0}}, 1},
    {kUnsignedByteType, "Byte", nullptr, {{nullptr, 0}}, 1},
    {kSignedType, "Word", nullptr, {{nullptr, 0}}, 1},
    {kFixedType, "Word", nullptr, {{nullptr, 0}}, 1},
    {kUnsignedType, "Word", nullptr, {{nullptr, 0}}, 1},
    {kDataPointerType, "Pointer", nullptr, {{nullptr, 0}}, 1},
    {kFunctionPointerType, "Pointer", nullptr, {{nullptr, 0}}, 1},
    {kSignedShortType, "Halfword", nullptr, {{nullptr, 0}}, 1},
    {kUnsignedShortType, "Halfword", nullptr, {{nullptr, 0}}, 1},
    {kCharacterType, "Halfword", nullptr, {{nullptr, 0}}, 1},
    {kClassNumberType, "ClassSelector", "ClassNumber", {{nullptr, 0}}, 1},
    {kClassOperationNumberType, "ClassOperationSelector", "ClassOperationNumber", {{nullptr, 0}}, 1},
    {kIntrinsicNumberType, "IntrinsicSelector", "IntrinsicNumber", {{nullptr, 0}}, 1},
};

// Writes the macros of one field or part under the stem _Class_field or _Class_field_part. The
// bits argument already includes the inherited length.
void HeaderGenerator::fieldBlock(DefinedClassDescriptor* owner, FieldDescriptor* field, const char* part,
                                 const char* kind, const char* type, uint32_t bits) {
  std::string name = std::string(owner->displayName()) + "_" + field->displayName();
  if (part) name += std::string("_") + part;
  out.write("#define _%s_kind_ %s\n#define _%s_type_ %s\n", name.c_str(), kind, name.c_str(), type);
  // A Boolean needs byte and bit: 99 prints as "12,3". Other kinds print the byte alone, so any
  // remainder below eight bits would be lost.
  if (field->typeKind() == kBooleanType)
    out.write("#define _%s_fixedOffset_ %u,%u\n", name.c_str(), bits / 8, bits % 8);
  else
    out.write("#define _%s_fixedOffset_ %u\n", name.c_str(), bits / 8);
  out.write("#define _%s_class_ %s\n", name.c_str(), owner->displayName());
  out.newline();
}

// Finds the row for the field's kind and writes one block per part. A kDotType field at bit 32,
// after 12 inherited bytes, starts at 32 + 96 = 128, so its h part lies at byte 16 and its v part
// at (128 + 32) / 8 = 20.
void HeaderGenerator::fieldAccessDefinitions(DefinedClassDescriptor* owner, FieldDescriptor* field) {
  uint32_t kind = field->typeKind();
  for (const FieldKindText& each : kFieldKinds) {
    if (each.kind != kind) continue;
    // Rows without a fixed type name need field->type to be set.
    const char* type = each.type ? each.type : field->type->typeWord();
    uint32_t bits = field->bitOffset + inheritedLength(owner) * 8;
    for (uint32_t i = 0; i < each.partCount; ++i)
      fieldBlock(owner, field, each.parts[i].name, each.accessKind, type, bits + each.parts[i].bitOffset);
    return;
  }
  // Reached only when no row matches, so a new field kind needs its row in kFieldKinds.
  reportError("internal error: unknown field type %d in writeFieldAccessDefinitions", static_cast<int>(kind));
}

// Gives the type a field is stored as, which can differ from its access type: a
// kOperationNumberType field is stored as OperationSelector but accessed as OperationNumber.
const char* storageType(FieldDescriptor* field) {
  switch (field->typeKind()) {
    case kReferenceType:
      return "StorableReference";
    case kOperationNumberType:
      return "OperationSelector";
    case kClassNumberType:
      return "ClassSelector";
    case kClassOperationNumberType:
      return "ClassOperationSelector";
    case kIntrinsicNumberType:
      return "IntrinsicSelector";
    default:
      return field->type ? field->type->typeWord() : "";
  }
}

// Lists the class's own fields as a C structure, without inherited ones. Neighbouring Booleans
// collect in bits and go out as a group at the eighth, before the next field of another kind, or
// at the end, which keeps groups and other fields in declared order.
void HeaderGenerator::fieldStructure(DefinedClassDescriptor* owner) {
  out.write("struct %s_Fields\n\t{\n", owner->displayName());
  List<FieldDescriptor*> bits;
  uint32_t padCounter = 1;
  // A group of at most eight bits: padded and reversed in the Microsoft
  // style, whose compiler allocates bit fields from the low bit.
  auto flush = [&]() {
    uint32_t count = bits.count();
    if (count == 0) return;
    if (out.getStyle() == 4) {
      // For a, b and c this writes a pad of 5 bits, then c, b, a. Allocation from the low bit then
      // leaves a in the highest bit, as if the fields had been filled from the top. The counter
      // keeps pad names distinct within the structure.
      if (count < 8) out.write("\tunsigned char pad%u : %u;\n", padCounter++, 8 - count);
      for (uint32_t i = count; i >= 1; --i) out.write("\tBoolean %s : 1;\n", bits.at(i)->displayName());
    } else {
      for (uint32_t i = 1; i <= count; ++i) out.write("\tBoolean %s : 1;\n", bits.at(i)->displayName());
    }
    bits.removeAll();
  };
  ListIterator<FieldDescriptor*> each(owner->fields);
  while (FieldDescriptor* field = each.next()) {
    if (field->typeKind() == kBooleanType) {
      bits.append(field);
      // Ten Booleans in a row make a group of eight and one of two, the latter padded by six bits
      // in style 4.
      if (bits.count() == 8) flush();
      continue;
    }
    flush();
    out.write("\t%s %s;\n", storageType(field), field->displayName());
  }
  // A class whose last fields are Booleans still has a group waiting here.
  flush();
  out.writeText("\t};\n");
  out.newline();
}

void HeaderGenerator::fieldAccess() {
  bool anyFields = false;
  eachOwnClass([&](DefinedClassDescriptor* item) { anyFields = anyFields || item->fields.count() != 0; });
  if (!anyFields) return;
  out.sectionComment("field access definitions");
  eachOwnClass([&](DefinedClassDescriptor* item) {
    ListIterator<FieldDescriptor*> each(item->fields);
    while (FieldDescriptor* field = each.next()) fieldAccessDefinitions(item, field);
  });
  out.sectionComment("field access structures");
  eachOwnClass([&](DefinedClassDescriptor* item) {
    // A class without fields gets no structure, as standard C does not allow an empty one.
    if (item->fields.count()) fieldStructure(item);
  });
}

// Walks the patches directly, since each record in this table has its patch set before it is
// added. The two passes put every global ahead of the first macro.
void HeaderGenerator::patchSections() {
  if (!plan.patches.count()) return;
  out.sectionComment("patched function globals");
  for (NameDictionaryNode* node = plan.patches.firstNode(); node; node = node->next())
    macros.writePatchGlobal(context, *NameDictionary<HeaderPlanPatch*>::valueOf(node));
  out.newline();
  out.sectionComment("patch macros");
  for (NameDictionaryNode* node = plan.patches.firstNode(); node; node = node->next())
    macros.writePatchDefine(*NameDictionary<HeaderPlanPatch*>::valueOf(node));
  out.newline();
}

void HeaderGenerator::methodPrototypes() {
  bool anyMethods = false;
  eachOwnClass([&](DefinedClassDescriptor* item) { anyMethods = anyMethods || item->methods.count() != 0; });
  if (!anyMethods) return;
  out.sectionComment("method prototypes");
  eachOwnClass([&](DefinedClassDescriptor* item) {
    if (!item->methods.count()) return;
    ListIterator<MethodDescriptor*> each(item->methods);
    // Methods whose operation is absent or has no definition get no prototype.
    while (MethodDescriptor* method = each.next())
      if (DefinedOperationDescriptor* operation =
              method->operation ? method->operation->asDefinedOperationDescriptor() : nullptr)
        macros.writeMethodPrototype(item, operation);
    out.newline();
  });
  out.newline();
}

// Starts by including the public header of the same base name, since writeHeaders gives both the
// same one. For the package "System" that include takes effect only where TAVEL_BUILT_IN is
// defined.
void HeaderGenerator::writePrivateHeader() {
  bool system = std::strcmp(pkg(), "System") == 0;
  out.sectionComment("public header corresponding to this private header");
  if (system) out.writeText("#ifdef TAVEL_BUILT_IN\n");
  out.newline();
  out.includeHeader(out.getBaseName(), "xh");
  if (system) out.writeText("#endif\n");
  out.newline();
  classAccessDefinitions();
  fieldAccess();
  patchSections();
  methodPrototypes();
}

// The input's file name without its directory and its last extension.
std::string baseNameOf(const char* inputName) {
  std::string name = inputName;
  size_t separator = name.find_last_of("\\/");
  if (separator != std::string::npos) name.erase(0, separator + 1);
  // Cuts one extension where headerNameOf cuts two: "Menu.def" gives "Menu", but "Menu.def.cpp"
  // gives "Menu.def".
  if (size_t dot = name.rfind('.'); dot != std::string::npos) name.erase(dot);
  return name;
}

}  // namespace

// Both headers come from one plan and so agree on numbers and cliques. The public one is closed
// before the private one is opened, and a failure to open either does not stop the other or reach
// the caller as a result.
void writeHeaders(CompilerContext& context, const char* inputName, const char* directory, int32_t style,
                  bool notBuiltIn) {
  // Has to come before the open() calls, which take their built-in mode from the context.
  if (notBuiltIn) context.builtin = false;
  HeaderPlan plan;
  plan.build(context);
  std::string baseName = baseNameOf(inputName);
  const char* packageName = context.ownPackage->displayName();
  {
    HeaderWriter out;
    if (out.open(directory, baseName.c_str(), style, context.builtin, "xh", packageName)) {
      HeaderGenerator(context, plan, out).writePublicHeader();
      out.close();
    }
  }
  HeaderWriter out;
  if (out.open(directory, baseName.c_str(), style, context.builtin, "xph", packageName)) {
    HeaderGenerator(context, plan, out).writePrivateHeader();
    out.close();
  }
}
