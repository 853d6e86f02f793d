/*
 * Turns references, numbers and values of the simulated system into readable debug text, and finds
 * objects by such names. A package's names lie in a separate debug package whose internal name is
 * a prefix plus the described package's name; an object's position among its package's compiled
 * locators picks its entry there. Most name operations rest on that lookup, and DebugReferenceText
 * puts the pieces together into one description. Literal operations copy their result as bytes
 * into a shared ring buffer, so DebugNamesLibrarian_ReinitializeClass must run before they can
 * give real text. The table at the end ties the operations to native routines.
 */
#include "Underpinnings/Debugging/DebugNamesLibrarian/DebugNamesLibrarian.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

#include "BuildingBlocks/Time/DateTime.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Debugging/DebugNamesLibrarian/DebugNamesLibrarianCodeWords.h"
#include "Underpinnings/Debugging/DebugNamesLibrarian/DebugPackageTables.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/SystemNumberFormatter.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/Numbers/Math.h"
#include "Underpinnings/ObjectFramework/ClassLinking.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ExtraListFormat.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/MethodList.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "Underpinnings/Packages/CodePackageClusterFields.h"
#include "Underpinnings/Packages/PackageCluster.h"
#include "Underpinnings/Packages/PackageClusterFields.h"
#include "Underpinnings/Packages/PackageWalks.h"

// The librarian's state lives as long as the boot: the one-entry cache,
// the system's debug package once looked up, the literal buffer and the
// package dump's two switches.
TAVEL_SYSTEM_GLOBAL constinit RAMReference gLibrarianLastPackage;
// Belongs with gLibrarianLastPackage and is written together with it. Nil here records a failed
// lookup, which is repeated on the next request instead of being answered from the cache.
TAVEL_SYSTEM_GLOBAL constinit RAMReference gLibrarianLastDebugPackage;
TAVEL_SYSTEM_GLOBAL constinit RAMReference gLibrarianSystemDebugPackage;
// Separate from the reference because nil is a valid result: once this is set, the system's answer
// stands, found or not, and the packages are not walked for it again.
TAVEL_SYSTEM_GLOBAL constinit bool gLibrarianSystemLookedUp = false;
// Nil until DebugNamesLibrarian_ReinitializeClass has obtained the block; the literal operations
// test this to choose between real text and the too-early answer.
TAVEL_SYSTEM_GLOBAL constinit Address gLibrarianLiteralBuffer = kNilAddress;
// Offset in the literal buffer where the next literal starts. PlaceInBuffer moves it past the zero
// byte of what it wrote, or back to 0 when the next text would not fit.
TAVEL_SYSTEM_GLOBAL constinit uint32_t gLibrarianLiteralCursor = 0;
TAVEL_SYSTEM_GLOBAL constinit Address gLibrarianEarlyText = kNilAddress;
// Gates the package qualifiers and the sharing remarks; while it is off, PackageQualifier answers
// an empty text.
TAVEL_SYSTEM_GLOBAL constinit bool gLibrarianVerboseNames = false;
// While on, addresses are written as "ref" and the number instead of in brackets, and packages
// near the context package lose their qualifier.
TAVEL_SYSTEM_GLOBAL constinit bool gLibrarianPackageDumpRunning = false;

namespace {

using namespace debug_package_contents_fields;

// Nil and a reference that no longer leads to an object are treated alike, so callers can pass on
// the result of a failed lookup without a test of their own.
bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

// The step through uint8_t matters where char is signed: the byte 0xE9 becomes the character
// 0x00E9, whereas a direct conversion would extend the sign and give 0xFFE9.
std::u16string Widened(const std::string& bytes) {
  std::u16string characters;
  for (char c : bytes) characters.push_back(char16_t(uint8_t(c)));
  return characters;
}

RAMReference NewText(const std::u16string& characters) { return NewTextOfCharacters(characters); }
RAMReference NewText(const std::string& bytes) { return NewText(Widened(bytes)); }

// A missing text reads as empty, which is why the callers below test for an empty string and not
// for nil.
std::u16string CharactersOf(RAMReference text) { return Exists(text) ? TextCharacters(text) : std::u16string(); }

// The package of an object: the cluster that holds it, nil outside every
// volume.
RAMReference PackageOf(RAMReference object, bool shallow) {
  if (!Exists(object)) return nilObject;
  const RAMReference package = shallow ? Object_ShallowCluster(object) : Object_Cluster(object);
  return Exists(package) ? package : nilObject;
}

// --- Finding debug packages ------------------------------------------------

struct NameSearch {
  const std::string* name;
};

// Callback of the package walk: 0 lets the walk go on, and the cluster's own nonzero value ends it
// and becomes the walk's answer, which PackageNamed turns back into a reference.
uint32_t MatchesInternalName(RAMReference cluster, void* parameters) {
  const NameSearch& search = *static_cast<NameSearch*>(parameters);
  return InternalPackageNameBytes(cluster) == *search.name ? cluster.Value() : 0;
}

RAMReference PackageNamed(const std::string& name) {
  NameSearch search{&name};
  return RAMReference(PackageCluster_EachPackage(kPackageClusterClass, &MatchesInternalName, &search));
}

RAMReference DebugPackageNamed(const std::string& describedName) {
  return PackageNamed(std::string(kDebugPackagePrefix) + describedName);
}

// The nil test comes first so that a nil package does not count as the system's while
// systemCluster is itself nil.
bool IsSystemPackage(RAMReference package) { return !package.IsNil() && package == systemCluster; }

// --- Names by number --------------------------------------------------------

struct NumberedKindRow {
  const char* nilName;
  DynamicInterchangeKind interchange;
  CodeComponentKind component;
  // Which part of the debug package contents holds the table of name offsets for this kind of
  // number.
  uint32_t tableField;
  // This text and the next are printf formats with one %lu, so the callers must pass the number as
  // unsigned long.
  const char* noPackage;
  const char* tableTooSmall;
};

// The kind's value is the index, so the rows must stay in the order of NumberedKind, and a new
// kind needs a row at its own place.
const NumberedKindRow& RowOf(NumberedKind kind) {
  static constexpr std::array<NumberedKindRow, 3> kRows{{
      {"nilOperation", dkOperation, CodeComponentKind::kOperation, kOperationNameOffsets,
       "could not find package for operation %lu", "operation name offset table not big enough for operation %lu"},
      {"nilClassOperation", dkClassOperation, CodeComponentKind::kClassOperation, kClassOperationNameOffsets,
       "could not find package for class operation %lu",
       "class operation name offset table not big enough for class operation %lu"},
      {"nilIntrinsic", dkIntrinsic, CodeComponentKind::kIntrinsic, kIntrinsicNameOffsets,
       "could not find package for intrinsic %lu", "intrinsic name offset table not big enough for intrinsic %lu"},
  }};
  return kRows[uint32_t(kind)];
}

RAMReference TextAtOffset(RAMReference contents, uint32_t offset) {
  const std::optional<std::string> name = DebugPackageString(contents, offset);
  return name ? NewText(*name) : nilObject;
}

// --- Compiled locators -------------------------------------------------------

// The package's compiled locators follow its first one; the index counts
// from 1 and is 0 for an object before them.
uint32_t CompiledLocatorIndex(RAMReference package, RAMReference object) {
  // With the first locator at address F, an object whose locator lies at F + 2 * Locator::size
  // gets index 3. An address that is not a whole number of locators from F gets 0. There is no
  // upper bound here; GetDebugInfo checks the index against the lengths of its lists.
  const RAMReference first(ReadWordField(package, PackageClusterFields::firstCompiledLocatorOffset));
  if (first.IsNil()) return 0;
  const Address at = LocatorAddressOf(object);
  const Address from = LocatorAddressOf(first);
  if (at < from || ((at - from) % Locator::size) != 0) return 0;
  return (at - from) / Locator::size + 1;
}

// The reverse of CompiledLocatorIndex: index 1 gives the first locator itself, hence the index -
// 1. Index 0 is refused, as it would point one locator before the first.
RAMReference CompiledLocatorReference(RAMReference package, uint32_t index) {
  const RAMReference first(ReadWordField(package, PackageClusterFields::firstCompiledLocatorOffset));
  if (first.IsNil() || index == 0) return nilObject;
  return ReferenceOfLocator(LocatorAddressOf(first) + (index - 1) * Locator::size);
}

// --- Qualifiers --------------------------------------------------------------

std::u16string PackageQualifier(RAMReference package, RAMReference contextPackage, const char16_t* suffix,
                                bool omitSystem) {
  // Names from the context's own package need no qualifier, and none are written unless verbose
  // names are on.
  if (package == contextPackage || !gLibrarianVerboseNames) return {};
  if (gLibrarianPackageDumpRunning && Exists(package) && Exists(contextPackage) && Object_Near(package, contextPackage))
    return {};
  std::u16string qualifier;
  // An object outside every package and one in the transient cluster are presented as the
  // system's. With omitSystem the three cases give nothing, so that system names read bare;
  // without it the reader sees "<System>".
  if (package.IsNil() || IsSystemPackage(package) || package == transientCluster) {
    if (omitSystem) return {};
    qualifier.append(u"<System>");
  } else {
    const std::string name = InternalPackageNameBytes(package);
    qualifier.push_back(u'<');
    // A package without an internal name still gets its brackets, as "<?>", so that the object is
    // seen to come from elsewhere.
    qualifier.append(name.empty() ? u"?" : Widened(name));
    qualifier.push_back(u'>');
  }
  qualifier.append(suffix);
  return qualifier;
}

// A name the linker made up for a nameless object: "ref" or "Main.ref"
// and eight more characters.
bool IsGeneratedName(const std::u16string& name) {
  // The lengths are 3 + 8 = 11 and 8 + 8 = 16. The second form arises when ObjectNameRelativeTo
  // puts "Main." before an undotted name of the first form.
  return (name.size() == 11 && name.starts_with(u"ref")) || (name.size() == 16 && name.starts_with(u"Main.ref"));
}

// Looks the class up in the debug package of the code package that defines it. The shared list
// holds class numbers relative to the package's class base: with base 1200, class 1203 is searched
// as 3. A package of another kind, or one without a debug package or list, counts as not declared.
bool ClassDeclaredShared(RAMReference object) {
  const ClassNumber number = Object_ClassNumberOfObjectIgnoreScript(object);
  const RAMReference classObject = Object_UnlinkedClassFromNumber(number);
  const RAMReference package = PackageOf(classObject, true);
  if (package.IsNil() || !Object_Implements(package, kCodePackageClusterClass)) return false;
  const RAMReference contents = DebugPackageContentsOf(DebugNamesLibrarian_FindDebugPackage(package));
  const RAMReference shared = DebugPackagePart(contents, kSharedClassInfo);
  if (DebugListCount(shared) == 0) return false;
  const uint32_t base = ReadWordField(package, CodePackageClusterFields::Base1Offset(CodeComponentKind::kClass));
  return DebugListHoldsShort(shared, uint16_t(number.Value() - base));
}

bool HasWeakExtraList(RAMReference object) {
  // The size is tested first because the format may be read only from an object whose extra part
  // has at least 4 bytes.
  if (Object_ExtraSize(object) < 4) return false;
  ObjectExtraListFormat format;
  Object_ExtraListFormat(object, format);
  return format.wordsFormat == 14;
}

void AppendBlank(std::u16string& text) {
  if (!text.empty()) text += u' ';
}

std::u16string HexAddress(RAMReference object) {
  // Gives the same "ref" and number shape that IsGeneratedName recognises, so a nameless object in
  // a package dump reads like a generated name.
  if (gLibrarianPackageDumpRunning) return u"ref" + math::HexNumeral(object.Value(), 8);
  return u"[" + math::HexNumeral(object.Value(), 8) + u"]";
}

// --- Literals ----------------------------------------------------------------

// Bytes a character takes in a debug literal.
uint32_t LiteralBytesOf(char16_t c) {
  if (c == 0 || c == u'\t' || c == u'\n' || c == u'\r') return 2;
  if (c < 0x20 || c > 0x7E) return 6;
  return 1;
}

std::string LiteralFormOf(const std::u16string& characters) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string literal;
  for (char16_t c : characters) {
    switch (c) {
      case 0: literal += "\\0"; break;
      case u'\t': literal += "\\t"; break;
      case u'\n': literal += "\\n"; break;
      case u'\r': literal += "\\r"; break;
      default:
        if (c < 0x20 || c > 0x7E) {
          literal += "\\u";
          for (int shift = 12; shift >= 0; shift -= 4) literal.push_back(kDigits[(c >> shift) & 0xF]);
        } else {
          literal.push_back(char(c));
        }
    }
  }
  return literal;
}

}  // namespace

// --- Debug packages -----------------------------------------------------------

RAMReference DebugNamesLibrarian_FindDebugPackage(RAMReference package) {
  if (package.IsNil()) return nilObject;
  // The second test skips a remembered failure, so a debug package installed after a failed lookup
  // is still found by the next one.
  if (package == gLibrarianLastPackage && !gLibrarianLastDebugPackage.IsNil()) return gLibrarianLastDebugPackage;
  if (IsSystemPackage(package)) {
    if (!gLibrarianSystemLookedUp) {
      gLibrarianSystemDebugPackage = DebugPackageNamed("System");
      // Set whatever the walk found, so that a system without a debug package does not cost a walk
      // on each request.
      gLibrarianSystemLookedUp = true;
    }
    return gLibrarianSystemDebugPackage;
  }
  RAMReference found = nilObject;
  // The internal name is read only from an object that really is a package cluster; other clusters
  // are remembered with a nil result.
  if (Object_Implements(package, kPackageClusterClass)) {
    const std::string name = InternalPackageNameBytes(package);
    if (!name.empty()) found = DebugPackageNamed(name);
  }
  gLibrarianLastPackage = package;
  gLibrarianLastDebugPackage = found;
  return found;
}

// Finds the package that owns the number, then its debug package, then the name offset at the
// number's distance from the package's base. A number without a package, or one beyond the table,
// is reported as a complaint; a package that merely has no debug package gives nil silently, since
// that is an ordinary state.
RAMReference DebugNamesLibrarian_NameOfNumber(NumberedKind kind, uint32_t number) {
  const NumberedKindRow& row = RowOf(kind);
  if (number == 0) return NewText(std::string(row.nilName));
  const RAMReference package = FindPackageByComponent(row.interchange, number);
  if (!Exists(package)) {
    ReportComplaint(__FILE__, __LINE__, row.noPackage, static_cast<unsigned long>(number));
    return nilObject;
  }
  const RAMReference contents = DebugPackageContentsOf(DebugNamesLibrarian_FindDebugPackage(package));
  if (contents.IsNil()) return nilObject;
  const uint32_t base = ReadWordField(package, CodePackageClusterFields::Base1Offset(row.component));
  const std::optional<uint32_t> offset =
      DebugNameOffsetOfNumber(DebugPackagePart(contents, row.tableField), number, base);
  if (!offset) {
    ReportComplaint(__FILE__, __LINE__, row.tableTooSmall, static_cast<unsigned long>(number));
    return nilObject;
  }
  return TextAtOffset(contents, *offset);
}

// The answer has two shapes: a class record for a class and a new text for a named object. The
// package's compiled locators run through the classes first and the named objects after them. With
// 5 classes and 3 names, index 5 is the fifth class record, index 7 is name 2 and index 9 is nil.
// Callers tell the shapes apart by testing for kDebugPackageClassClass.
RAMReference DebugNamesLibrarian_GetDebugInfo(RAMReference object) {
  const RAMReference package = PackageOf(object, true);
  if (package.IsNil()) return nilObject;
  const RAMReference contents = DebugPackageContentsOf(DebugNamesLibrarian_FindDebugPackage(package));
  if (contents.IsNil()) return nilObject;
  const uint32_t index = CompiledLocatorIndex(package, object);
  if (index == 0) return nilObject;
  const RAMReference classes = DebugPackagePart(contents, kClasses);
  const uint32_t classCount = DebugListCount(classes);
  if (index <= classCount) return DebugObjectAt(classes, index);
  const RAMReference names = DebugPackagePart(contents, kNames);
  const uint32_t j = index - classCount;
  if (j > DebugListCount(names)) return nilObject;
  return TextAtOffset(contents, DebugIntegerAt(names, j));
}

// The object must itself lie in a debug package, such as a class record; its own cluster supplies
// the strings. This differs from GetDebugInfo, which starts from an object of the described
// package.
RAMReference DebugNamesLibrarian_GetDebugPackageText(RAMReference object, uint32_t offset) {
  const RAMReference contents = DebugPackageContentsOf(PackageOf(object, false));
  if (contents.IsNil()) return nilObject;
  return TextAtOffset(contents, offset);
}

namespace {

// The name of a class record, nil without one.
RAMReference ClassRecordName(RAMReference record) {
  if (!Exists(record)) return nilObject;
  // Guards the field read below: the name offset exists only in a class record, so another object
  // is reported and answered with nil.
  if (!Object_Implements(record, kDebugPackageClassClass)) {
    ReportFailedCheck(__FILE__, __LINE__, "Implements(classInfo, DebugPackageClass_)");
    return nilObject;
  }
  return DebugNamesLibrarian_GetDebugPackageText(record,
                                                 ReadWordField(record, debug_package_class_fields::kName));
}

}  // namespace

// Number 0 has a fixed name. A number whose class is not present gives nil without a complaint,
// unlike the other numbered kinds.
RAMReference DebugNamesLibrarian_ClassNameByNumber(uint32_t number) {
  if (number == 0) return NewText(std::string("nilClass"));
  const RAMReference classObject = Object_UnlinkedClassFromNumber(ClassNumber(number));
  if (!Exists(classObject)) return nilObject;
  return ClassRecordName(DebugNamesLibrarian_GetDebugInfo(classObject));
}

// Reduces both shapes of GetDebugInfo to a text: a class record is replaced by its name, and the
// text of a named object is passed on as it is.
RAMReference DebugNamesLibrarian_InstanceTag(RAMReference object) {
  const RAMReference info = DebugNamesLibrarian_GetDebugInfo(object);
  if (!Exists(info)) return nilObject;
  if (Object_Implements(info, kDebugPackageClassClass)) return ClassRecordName(info);
  return info;
}

RAMReference DebugNamesLibrarian_IndexicalTag(RAMReference indexical) {
  return DebugNamesLibrarian_GetDebugInfo(indexical);
}

// A nil context stands for the system package. The result is a text even when the indexical has no
// tag; it is then empty or holds just the qualifier.
RAMReference DebugNamesLibrarian_IndexicalName(RAMReference indexical, RAMReference context) {
  if (indexical.IsNil() || !Object_IsIndexical(indexical)) return nilObject;
  const RAMReference contextPackage = context.IsNil() ? systemCluster : PackageOf(context, false);
  const std::u16string qualifier = PackageQualifier(PackageOf(indexical, false), contextPackage, u".", true);
  return NewText(qualifier + CharactersOf(DebugNamesLibrarian_IndexicalTag(indexical)));
}

// Shortens a dotted name when the context shares the part before the dot. Against "Desk.clock",
// "Desk.lamp" becomes "lamp", "Hall.lamp" stays whole, and "lamp" becomes "Main.lamp" so that it
// is not taken for a part of Desk. Without a context, or with a nameless one, the name is left
// alone; a nameless object gives nil.
RAMReference DebugNamesLibrarian_ObjectNameRelativeTo(RAMReference object, RAMReference context) {
  std::u16string name = CharactersOf(DebugNamesLibrarian_InstanceTag(object));
  if (name.empty()) return nilObject;
  if (context.IsNil()) return NewText(name);
  const std::u16string contextName = CharactersOf(DebugNamesLibrarian_InstanceTag(context));
  if (contextName.empty()) return NewText(name);
  const size_t dot = name.find(u'.');
  const size_t contextDot = contextName.find(u'.');
  // Equal positions also cover two names without a dot, where both are npos; the inner test then
  // keeps the name from being cut. The prefix is compared only when the dots are at the same
  // place, since prefixes of different lengths cannot be equal.
  if (dot == contextDot) {
    if (dot != std::u16string::npos && name.compare(0, dot, contextName, 0, dot) == 0) name.erase(0, dot + 1);
    return NewText(name);
  }
  if (dot == std::u16string::npos) name = u"Main." + name;
  return NewText(name);
}

std::u16string EscapeDebugCharacters(const std::u16string& characters) {
  std::u16string escaped;
  for (char16_t c : characters) {
    switch (c) {
      case 0: escaped += u"\\0"; break;
      case u'\t': escaped += u"\\t"; break;
      case u'\n': escaped += u"\\n"; break;
      case u'\r': escaped += u"\\r"; break;
      case u'\'': escaped += u"\\'"; break;
      case u'\\': escaped += u"\\\\"; break;
      default: escaped.push_back(c);
    }
  }
  return escaped;
}

// Builds the description from left to right: indexical and arrow, class, qualifier, name, address,
// quoted flat name, sharing remarks. A named object of the context's package reads like "Button
// lamp", or "Button lamp [0001A2B4]" with its address. Each early return still keeps an
// indexical's part, as in "lamp -> nil".
std::u16string DebugReferenceText(RAMReference object, RAMReference context, ReferenceTextChoices choices) {
  std::u16string text;
  // Whether the reference is usable must be settled before asking if it is indexical. From here on
  // the description is of the object the indexical leads to, not of the indexical.
  if (!object.IsNil() && IsUsableReference(object.Value()) && Object_IsIndexical(object)) {
    text += CharactersOf(DebugNamesLibrarian_IndexicalName(object, context)) + u" -> ";
    object = Object_DirectID(object);
  }
  if (object.IsNil()) return text + u"nil";
  // Must stay ahead of the class and package questions below, which need a live object; a stale
  // reference is shown by its number alone.
  if (!Object_HasObject(object.Value())) return text + u"bad[" + math::HexNumeral(object.Value(), 8) + u"]";
  const RAMReference contextPackage = context.IsNil() ? systemCluster : PackageOf(context, false);
  const RAMReference objectPackage = PackageOf(object, false);
  std::u16string name;
  // Class number 0 marks a block that is not an object. It gets no class or name, so the address
  // is written further down and the flat name and sharing parts are skipped.
  if (Object_ClassNumberOfObject(object).Value() == 0) {
    text += u"non-object block";
  } else {
    const RAMReference classObject = Object_UnlinkedClassFromNumber(Object_ClassNumberOfObjectIgnoreScript(object));
    const RAMReference record = DebugNamesLibrarian_GetDebugInfo(classObject);
    if (Exists(record) && Object_Implements(record, kDebugPackageClassClass))
      text += PackageQualifier(PackageOf(classObject, true), contextPackage, u".", true) +
              CharactersOf(ClassRecordName(record));
    name = CharactersOf(DebugNamesLibrarian_ObjectNameRelativeTo(object, context));
    if (name.size() > 1023) name.resize(1023);
    // A generated name tells the reader nothing, so it is dropped and the object is then handled
    // as nameless and shown by its address.
    if (IsGeneratedName(name)) name.clear();
  }
  if (name.empty()) {
    // Nothing follows the qualifier as its name here, so it has no dot, and the system is named
    // too, as the package is part of what identifies a nameless object.
    const std::u16string qualifier = PackageQualifier(objectPackage, contextPackage, u"", false);
    if (!qualifier.empty()) {
      AppendBlank(text);
      text += qualifier;
    }
  } else {
    AppendBlank(text);
    text += PackageQualifier(objectPackage, contextPackage, u".", true) + name;
  }
  // A nameless object gets its address whatever the caller chose, as nothing else would tell it
  // from others of its class.
  if (choices.showAddress || name.empty()) {
    AppendBlank(text);
    text += HexAddress(object);
  }
  // The flat name is read only for a real object in a package, and only when the archive bits in
  // the first word of its locator are clear. The tests run in this order so that the locator is
  // not touched for the other cases.
  if (choices.showDebugText && !objectPackage.IsNil() && Object_ClassNumberOfObject(object).Value() != 0 &&
      (Board::Load32(LocatorAddressOf(object)) & Locator::archiveMask) == 0) {
    const std::u16string flat = CharactersOf(Object_FlatName(object));
    if (!flat.empty()) text += u" '" + EscapeDebugCharacters(flat) + u"'";
  }
  if (gLibrarianVerboseNames && choices.showSharing && Object_ClassNumberOfObject(object).Value() != 0) {
    // Only a disagreement between the class's declaration and the object's state is written:
    // declared but not shared gives ", notShared", shared but undeclared gives ", shared", and
    // agreement adds nothing.
    const bool declared = ClassDeclaredShared(object);
    const bool shared = uint32_t(Object_SharedState(object)) == 1;
    if (declared && !shared) text += u", notShared";
    if (!declared && shared) text += u", shared";
    if (HasWeakExtraList(object)) text += u", weak";
  }
  return text;
}

RAMReference DebugNamesLibrarian_DumpName(RAMReference object, RAMReference context) {
  return NewText(DebugReferenceText(object, context, {false, true, true}));
}

RAMReference DebugNamesLibrarian_DumpNameFancy(RAMReference object, RAMReference context,
                                               ReferenceTextChoices choices) {
  return NewText(DebugReferenceText(object, context, choices));
}

// --- Literals -------------------------------------------------------------------

namespace {

// The host texts the literal operations answer when they cannot build one.
struct FixedLiteralText {
  const char* text;
};
constexpr FixedLiteralText kTooEarly{"<too early to display text>"};
constexpr FixedLiteralText kBadText{"<bad text object>"};
constexpr FixedLiteralText kTooLong{"<text too long>"};

// Requires a length of at most kDebugLiteralBufferSize - 1, as the subtraction is unsigned and
// would wrap for more. A text of 10 bytes takes 11 with its zero byte and so may start no later
// than 11 bytes before the end; otherwise it goes to the start, over older literals. An answered
// address therefore keeps its text only until the buffer comes round again.
Address PlaceInBuffer(const std::string& bytes) {
  const uint32_t length = uint32_t(bytes.size());
  if (gLibrarianLiteralCursor > kDebugLiteralBufferSize - 1 - length) gLibrarianLiteralCursor = 0;
  const Address at = gLibrarianLiteralBuffer + gLibrarianLiteralCursor;
  for (uint32_t i = 0; i < length; ++i) Board::Store8(at + i, uint8_t(bytes[i]));
  Board::Store8(at + length, 0);
  gLibrarianLiteralCursor += length + 1;
  return at;
}

// Before the literal buffer exists the one answer there is lies in a block
// of its own, made once.
Address TooEarlyText() {
  if (gLibrarianEarlyText == kNilAddress) {
    const uint32_t length = uint32_t(std::strlen(kTooEarly.text));
    gLibrarianEarlyText = NewLockedBuffer(length + 1);
    // A failed allocation leaves the global nil, so the next call tries again.
    if (gLibrarianEarlyText == kNilAddress) return kNilAddress;
    // Runs to i == length in order to copy the closing zero byte as well.
    for (uint32_t i = 0; i <= length; ++i) Board::Store8(gLibrarianEarlyText + i, uint8_t(kTooEarly.text[i]));
  }
  return gLibrarianEarlyText;
}

// Without the literal buffer, whichever text was asked for, the too-early text is the answer,
// because there is no place to copy another one.
Address FixedAnswer(const FixedLiteralText& fixed) {
  if (gLibrarianLiteralBuffer == kNilAddress) return TooEarlyText();
  return PlaceInBuffer(fixed.text);
}

}  // namespace

Address DebugNamesLibrarian_LiteralOfCharacters(const std::u16string& characters) {
  if (gLibrarianLiteralBuffer == kNilAddress) return FixedAnswer(kTooEarly);
  uint32_t length = 0;
  for (char16_t c : characters) {
    length += LiteralBytesOf(c);
    // Equality is already too long, since one byte must remain for the closing zero. This check
    // establishes the length that PlaceInBuffer relies on, and leaving at once keeps the sum from
    // growing with a huge text.
    if (length >= kDebugLiteralBufferSize) return FixedAnswer(kTooLong);
  }
  return PlaceInBuffer(LiteralFormOf(characters));
}

Address DebugNamesLibrarian_DebugTextLiteral(RAMReference text) {
  if (!Exists(text) || !Object_Implements(text, kHasTextClass)) return FixedAnswer(kBadText);
  // Tested before the characters are read, so that an early call does not fetch a text it cannot
  // store.
  if (gLibrarianLiteralBuffer == kNilAddress) return FixedAnswer(kTooEarly);
  return DebugNamesLibrarian_LiteralOfCharacters(TextCharacters(text));
}

void DebugNamesLibrarian_ReinitializeClass() {
  // An existing buffer is kept, cursor included, so literals handed out earlier stay valid over a
  // repeated call. If the allocation below fails, the buffer stays nil and a later call can try
  // again.
  if (gLibrarianLiteralBuffer != kNilAddress) return;
  gLibrarianLiteralBuffer = NewLockedBuffer(kDebugLiteralBufferSize);
  gLibrarianLiteralCursor = 0;
}

// --- Finding objects by name --------------------------------------------------

namespace {

// Carries the search through the package walk. The two lists grow in step: entry n of names is the
// qualified name of entry n of objects.
struct NameMatchSearch {
  std::string wanted;
  bool exact;
  uint32_t maximum;
  RAMReference names;
  RAMReference objects;
};

// The package a debug package describes, nil when its name lacks the
// prefix or no such package is installed.
RAMReference DescribedPackage(RAMReference debugPackage, std::string& describedName) {
  const std::string name = InternalPackageNameBytes(debugPackage);
  if (!name.starts_with(kDebugPackagePrefix)) return nilObject;
  describedName = name.substr(std::strlen(kDebugPackagePrefix));
  if (describedName == "System") return systemCluster;
  return PackageNamed(describedName);
}

// Searches one debug package; answers 1 when the maximum is reached.
uint32_t SearchDebugPackage(RAMReference debugPackage, void* parameters) {
  NameMatchSearch& search = *static_cast<NameMatchSearch*>(parameters);
  const RAMReference contents = ReadReferenceField(debugPackage, PackageClusterFields::packageContentsOffset);
  // The walk also passes ordinary packages; their contents are not of this class and they are left
  // here.
  if (!Exists(contents) || !Object_Implements(contents, kDebugPackageContentsClass)) return 0;
  std::string describedName;
  const RAMReference described = DescribedPackage(debugPackage, describedName);
  if (describedName.empty()) return 0;
  const RAMReference names = DebugPackagePart(contents, kNames);
  const uint32_t classCount = DebugListCount(DebugPackagePart(contents, kClasses));
  const uint32_t count = DebugListCount(names);
  for (uint32_t j = 1; j <= count; ++j) {
    const std::optional<std::string> name = DebugPackageString(contents, DebugIntegerAt(names, j));
    if (!name) continue;
    const bool matched = search.exact ? *name == search.wanted : name->find(search.wanted) != std::string::npos;
    if (!matched || described.IsNil()) continue;
    // Undoes the numbering of GetDebugInfo: the named objects follow the classes, so with 5
    // classes name 2 is compiled locator 7.
    const RAMReference object = CompiledLocatorReference(described, classCount + j);
    if (object.IsNil()) {
      ReportFailedCheck(__FILE__, __LINE__, "locator != 0");
      continue;
    }
    ObjectMethod(search.objects.Value(), kAddLastOperation, Arguments(object.Value()));
    const RAMReference qualified = NewText("<" + describedName + ">." + *name);
    ObjectMethod(search.names.Value(), kAddLastOperation, Arguments(qualified.Value()));
    // A nonzero answer ends the walk over the packages, so the maximum holds for the whole search
    // and not per package.
    if (DebugListCount(search.objects) >= search.maximum) return 1;
  }
  return 0;
}

}  // namespace

// Answers a list whose meaning depends on its length: with two or more matches it holds their
// qualified names, from which a caller can choose, and otherwise it holds the one object found or
// nothing. A maximum of 1 therefore gives the object directly.
RAMReference DebugNamesLibrarian_FindObjectOrIndexicalByName(RAMReference text, bool exact, uint32_t maximum) {
  std::u16string wanted = CharactersOf(text);
  RAMReference only = nilObject;
  const size_t open = wanted.find(u'<');
  if (open != std::u16string::npos && open < 4096) {
    const size_t close = wanted.find(u">.", open + 1);
    if (close != std::u16string::npos) {
      std::string packageName;
      for (size_t i = open + 1; i < close; ++i) packageName.push_back(char(wanted[i]));
      // Removes the package part with its ">.": in "<Desk>.lamp" open is 0 and close is 5, so 7
      // characters go and "lamp" is left. If there is no such debug package, only stays nil and
      // the search covers the installed packages.
      wanted.erase(open, close + 2 - open);
      only = DebugPackageNamed(packageName);
    }
  }
  // A maximum of 0 counts as 1. The objects are kept in a non-owning list because they belong to
  // their packages: destroying that list below must not destroy them.
  NameMatchSearch search{{}, exact, maximum == 0 ? 1 : maximum, ObjectList_NewList(), ObjectList_NewNonOwningList()};
  // Debug names are compared as bytes, so the wanted characters are narrowed to one byte each.
  for (char16_t c : wanted) search.wanted.push_back(char(c));
  if (!only.IsNil())
    SearchDebugPackage(only, &search);
  else
    PackageCluster_EachPackage(kPackageClusterClass, &SearchDebugPackage, &search);
  if (DebugListCount(search.names) > 1) {
    Object_Destroy(search.objects);
    return search.names;
  }
  Object_Destroy(search.names);
  return search.objects;
}

// --- Switches -------------------------------------------------------------------

void SetVerboseDebugNamesSwitch(bool on) { gLibrarianVerboseNames = on; }
bool VerboseDebugNamesSwitch() { return gLibrarianVerboseNames; }
void SetPackageDumpRunning(bool on) { gLibrarianPackageDumpRunning = on; }
bool PackageDumpRunning() { return gLibrarianPackageDumpRunning; }

// --- Value literals ---------------------------------------------------------------

namespace {

std::u16string Micron(int32_t micron) { return math::NumeralFromMicron(micron); }

// The word is the address of two micron values in simulated memory, four bytes apart; a nil
// address is written as "<nil>" and not read.
std::u16string DotText(Address dot) {
  if (dot == kNilAddress) return u"<nil>";
  return u"<" + Micron(int32_t(Board::Load32(dot))) + u"," + Micron(int32_t(Board::Load32(dot + 4))) + u">";
}

// A box is stored top, left, bottom, right; it is written left, top,
// right, bottom, as a dot is written across first.
std::u16string BoxText(Address box) {
  if (box == kNilAddress) return u"<nil>";
  const auto at = [&](uint32_t offset) { return Micron(int32_t(Board::Load32(box + offset))); };
  // With the stored words 1, 2, 3, 4 (top, left, bottom, right) the text is <2,1,4,3>.
  return u"<" + at(4) + u"," + at(0) + u"," + at(12) + u"," + at(8) + u">";
}

std::u16string FixedText(int32_t fixed) {
  // Missing default settings are passed on as nullptr, and a number that cannot be formatted gives
  // an empty text.
  const std::optional<NumberFormatterSettings> f = DefaultNumberFormatterSettings();
  return math::NumeralFromFixed(f ? &*f : nullptr, fixed, 1, 10, 0).value_or(u"");
}

// The date and time texts come from the formatter; without one the literal
// is empty.
std::u16string FormattedText(RAMReference text) {
  const std::u16string characters = CharactersOf(text);
  if (Exists(text)) Object_Destroy(text);
  return characters;
}

}  // namespace

// The kind decides how the one argument word is read: as a signed number for micron, fixed and
// date, as an address for dot and box, and unsigned for time.
Address DebugNamesLibrarian_ValueLiteral(ValueLiteralKind kind, uint32_t value) {
  switch (kind) {
    case ValueLiteralKind::kMicron: return DebugNamesLibrarian_LiteralOfCharacters(u"<" + Micron(int32_t(value)) + u">");
    case ValueLiteralKind::kDot: return DebugNamesLibrarian_LiteralOfCharacters(DotText(Address(value)));
    case ValueLiteralKind::kBox: return DebugNamesLibrarian_LiteralOfCharacters(BoxText(Address(value)));
    case ValueLiteralKind::kFixed: return DebugNamesLibrarian_LiteralOfCharacters(FixedText(int32_t(value)));
    case ValueLiteralKind::kDate:
      return DebugNamesLibrarian_LiteralOfCharacters(FormattedText(DateAsTextWithFormat(int32_t(value), 4)));
    case ValueLiteralKind::kTime:
      return DebugNamesLibrarian_LiteralOfCharacters(FormattedText(TimeAsTextWithFormat(value, 0xC101)));
  }
  // Reached when the word given as the kind is none of the cases above.
  return kNilAddress;
}

Address DebugNamesLibrarian_DebugNameLiteral(RAMReference object) {
  // With a nil context, names are written as seen from the system package.
  return DebugNamesLibrarian_LiteralOfCharacters(DebugReferenceText(object, nilObject, {true, true, false}));
}

// --- Routines -----------------------------------------------------------------------

namespace {

using namespace native_routine_table;
using debug_names_librarian_code_words::kDebugNamesLibrarianFirst;

// The position of a row in kMethods fixes its code word, kDebugNamesLibrarianFirst plus the index;
// the number is the operation that leads to it.
struct LibrarianMethod {
  uint32_t number;
  NativeRoutine routine;
  const char* name;
};

ArgumentWord AddressWord(Address address) { return address.Value(); }

template <ValueLiteralKind kind>
ArgumentWord ValueLiteralRoutine(ArgumentWord, A a, uint32_t) {
  return AddressWord(DebugNamesLibrarian_ValueLiteral(kind, W(a.words[0])));
}

template <NumberedKind kind>
ArgumentWord NameOfNumberRoutine(ArgumentWord, A a, uint32_t) {
  return DebugNamesLibrarian_NameOfNumber(kind, W(a.words[0])).Value();
}

// Both MakeEntries and InstallDebugNamesLibrarianRoutines count through this array, so a row may
// be moved without the two falling out of step, but its code word moves with it.
const LibrarianMethod kMethods[] = {
    {operation_DebugNameLiteral.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       return AddressWord(DebugNamesLibrarian_DebugNameLiteral(Ref(a.words[0])));
     },
     "DebugNamesLibrarian_DebugNameLiteral"},
    {operation_DebugMicronLiteral.Value(), &ValueLiteralRoutine<ValueLiteralKind::kMicron>,
     "DebugNamesLibrarian_DebugMicronLiteral"},
    {operation_DebugDotLiteral.Value(), &ValueLiteralRoutine<ValueLiteralKind::kDot>,
     "DebugNamesLibrarian_DebugDotLiteral"},
    {operation_DebugBoxLiteral.Value(), &ValueLiteralRoutine<ValueLiteralKind::kBox>,
     "DebugNamesLibrarian_DebugBoxLiteral"},
    {operation_DebugFixedLiteral.Value(), &ValueLiteralRoutine<ValueLiteralKind::kFixed>,
     "DebugNamesLibrarian_DebugFixedLiteral"},
    {operation_DebugDateLiteral.Value(), &ValueLiteralRoutine<ValueLiteralKind::kDate>,
     "DebugNamesLibrarian_DebugDateLiteral"},
    {operation_DebugTimeLiteral.Value(), &ValueLiteralRoutine<ValueLiteralKind::kTime>,
     "DebugNamesLibrarian_DebugTimeLiteral"},
    {operation_DebugTextLiteral.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       return AddressWord(DebugNamesLibrarian_DebugTextLiteral(Ref(a.words[0])));
     },
     "DebugNamesLibrarian_DebugTextLiteral"},
    {operation_ClassNameByNumber.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       return DebugNamesLibrarian_ClassNameByNumber(W(a.words[0])).Value();
     },
     "DebugNamesLibrarian_ClassNameByNumber"},
    {operation_OperationNameByNumber.Value(), &NameOfNumberRoutine<NumberedKind::kOperation>,
     "DebugNamesLibrarian_OperationNameByNumber"},
    {operation_ClassOperationNameByNumber.Value(), &NameOfNumberRoutine<NumberedKind::kClassOperation>,
     "DebugNamesLibrarian_ClassOperationNameByNumber"},
    {operation_IntrinsicNameByNumber.Value(), &NameOfNumberRoutine<NumberedKind::kIntrinsic>,
     "DebugNamesLibrarian_IntrinsicNameByNumber"},
    {operation_GetDebugInfo.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       return DebugNamesLibrarian_GetDebugInfo(Ref(a.words[0])).Value();
     },
     "DebugNamesLibrarian_GetDebugInfo"},
    {operation_GetDebugPackageText.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       return DebugNamesLibrarian_GetDebugPackageText(Ref(a.words[0]), W(a.words[1])).Value();
     },
     "DebugNamesLibrarian_GetDebugPackageText"},
    {operation_InstanceTag.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       return DebugNamesLibrarian_InstanceTag(Ref(a.words[0])).Value();
     },
     "DebugNamesLibrarian_InstanceTag"},
    {operation_IndexicalTag.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       return DebugNamesLibrarian_IndexicalTag(Ref(a.words[0])).Value();
     },
     "DebugNamesLibrarian_IndexicalTag"},
    {operation_IndexicalName.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       return DebugNamesLibrarian_IndexicalName(Ref(a.words[0]), Ref(a.words[1])).Value();
     },
     "DebugNamesLibrarian_IndexicalName"},
    {operation_DumpName.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       return DebugNamesLibrarian_DumpName(Ref(a.words[0]), Ref(a.words[1])).Value();
     },
     "DebugNamesLibrarian_DumpName"},
    {operation_DumpNameFancy.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       const ReferenceTextChoices choices{W(a.words[2]) != 0, W(a.words[3]) != 0, W(a.words[4]) != 0};
       return DebugNamesLibrarian_DumpNameFancy(Ref(a.words[0]), Ref(a.words[1]), choices).Value();
     },
     "DebugNamesLibrarian_DumpNameFancy"},
    {operation_FindObjectOrIndexicalByName.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       return DebugNamesLibrarian_FindObjectOrIndexicalByName(Ref(a.words[0]), W(a.words[1]) != 0, W(a.words[2]))
           .Value();
     },
     "DebugNamesLibrarian_FindObjectOrIndexicalByName"},
};
constexpr uint32_t kMethodCount = sizeof kMethods / sizeof kMethods[0];
// The table fills this range with its 20 rows; another method stops the build here until the class
// has more code words.
static_assert(kMethodCount <= 20, "the class's code words run to 50019");

constexpr std::array<SystemMethod, kMethodCount> MakeEntries() {
  std::array<SystemMethod, kMethodCount> made{};
  for (uint32_t i = 0; i < kMethodCount; ++i)
    made[i] = {kMethods[i].number, kNativeMethodKind, kDebugNamesLibrarianFirst + i};
  // The code words are assigned before the sort, so each entry keeps the word of its own routine
  // while the table ends up in ascending order of operation number.
  std::sort(made.begin(), made.end(), [](const SystemMethod& a, const SystemMethod& b) { return a.number < b.number; });
  return made;
}
constexpr auto kEntries = MakeEntries();

}  // namespace

std::span<const SystemMethod> DebugNamesLibrarianOperations() { return kEntries; }

// Registers each routine under the same code word that MakeEntries put into the method entries;
// without this step those entries would lead to code words with no routine of this class behind
// them.
void InstallDebugNamesLibrarianRoutines() {
  for (uint32_t i = 0; i < kMethodCount; ++i) {
    NativeCodeTable::RegisterSystemRoutine(kDebugNamesLibrarianFirst + i, kMethods[i].routine);
    NativeCodeTable::RegisterRoutineName(kMethods[i].name, kDebugNamesLibrarianFirst + i);
  }
}
