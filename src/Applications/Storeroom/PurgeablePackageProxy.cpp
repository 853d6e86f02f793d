/*
 * Implements suggestions that offer to discard one package or the changes made in it. A proxy is
 * built by the class method, which fills its three fields and hands it to the purge handler; later
 * calls read the package back from the proxy and pass the question on to it. The abstract table
 * holds what both concrete kinds share, while the two small tables differ in the operation sent to
 * the package, the size reported and the text shown.
 */
#include "Applications/Storeroom/PurgeablePackageProxy.h"

#include "Applications/Storeroom/LowMemoryCodeWords.h"
#include "Applications/Storeroom/PurgeableContents.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OutOfMemoryReporting.h"
#include "Underpinnings/ObjectFramework/TextServices.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iTinyPackageImage;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPackagesWithChangesText;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iChangesPackagesText;

using namespace low_memory_code_words;

namespace {

constexpr uint32_t kPackage = _AbstractPurgeablePackageProxy_purgeablePackage_fixedOffset_;
constexpr uint32_t kContainerDevice = _AbstractPurgeablePackageProxy_containerDevice_fixedOffset_;
constexpr uint32_t kPurgeHandler = _AbstractPurgeablePackageProxy_purgeHandler_fixedOffset_;

uint32_t Ask(RAMReference receiver, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(ObjectMethod(receiver.Value(), operation, arguments));
}
bool Exists(RAMReference object) { return Object_HasObject(object.Value()); }
// Truth lies in the low byte alone, so bits above it are ignored: 0x0100 is no, 0x0101 is yes.
bool Yes(uint32_t answer) { return (answer & 0xFF) != 0; }

// Does nothing when the package cannot be visited, so callers need no test of their own. A nil via
// becomes a plain GoTo, so the package's GoToVia gets a non-nil object from here.
void GoToVia(RAMReference self, RAMReference via) {
  if (!PurgeablePackageProxy_CanVisit(self)) return;
  const RAMReference package = PurgeablePackageProxy_Package(self);
  if (via.IsNil()) {
    Ask(package, operation_GoTo);
  } else {
    Ask(package, operation_GoToVia, Arguments(via.Value()));
  }
}

// Discards what the proxy stands for (the package soon, or its changes),
// then the proxy.
void Discard(RAMReference self, OperationNumber operation) {
  // The package is read while the proxy still exists, since Object_Destroy below ends the proxy.
  // If the package is already gone, only the proxy is destroyed.
  const RAMReference package = PurgeablePackageProxy_Package(self);
  if (Exists(package)) Ask(package, operation);
  Object_Destroy(self);
}

// A copy of the text with the package's name put in.
RAMReference Described(RAMReference self, RAMReference text) {
  if (!Exists(text)) return nilObject;
  RAMReference copy = CopyOfText(text);
  // Without the standard mapping the copy goes back with its placeholder unfilled. The mapping
  // works on the copy, so the shared text keeps its placeholder for the next package.
  if (Exists(iStandardTextMapping))
    Ask(iStandardTextMapping, operation_MapText,
        Arguments(copy.Value(), PurgeablePackageProxy_Package(self).Value()));
  return copy;
}

}  // namespace

RAMReference PurgeablePackageProxy_Package(RAMReference self) { return ReadReferenceField(self, kPackage); }

// Each test guards the next: a missing package is not asked anything, and an active one is
// accepted without looking at its contents. The contents are compared by class number, so an
// object of a subclass of either kind does not pass.
bool PurgeablePackageProxy_CanVisit(RAMReference self) {
  const RAMReference package = PurgeablePackageProxy_Package(self);
  if (!Exists(package)) return false;
  if (Yes(Ask(package, operation_Active))) return true;
  const RAMReference contents(Ask(package, operation_PackageContents));
  if (!Exists(contents)) return false;
  const ClassNumber kind = Object_ClassNumberOfObject(contents);
  return kind == kVisitablePackageContentsClass || kind == kVisitableBackupContentsClass;
}

// The fields are written before AddSuggestion, so a handler that compares the new proxy with those
// it has already finds the package in it. The class number picks which concrete kind is made, and
// with it what discarding will do.
void AbstractPurgeablePackageProxy_AddPurgeablePackage(ClassNumber classNumber, RAMReference package,
                                                       RAMReference purgeHandler, RAMReference containerDevice) {
  const RAMReference proxy = NewProxyForHandler(classNumber, purgeHandler);
  WriteReferenceField(proxy, kPackage, package);
  WriteReferenceField(proxy, kPurgeHandler, purgeHandler);
  WriteReferenceField(proxy, kContainerDevice, containerDevice);
  Ask(purgeHandler, operation_AddSuggestion, Arguments(proxy.Value()));
}

namespace {

using namespace native_routine_table;

// Lets a table row call a void routine in one expression and still answer 0.
ArgumentWord Done() { return 0; }

const NamedMethod kAbstractMethods[] = {
    {operation_IsValid.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Exists(PurgeablePackageProxy_Package(Ref(s))); },
     "AbstractPurgeablePackageProxy_IsValid"},
    {operation_GoTo.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       if (PurgeablePackageProxy_CanVisit(Ref(s)))
         Ask(PurgeablePackageProxy_Package(Ref(s)), operation_GoToVia, Arguments(0));
       return 0;
     },
     "AbstractPurgeablePackageProxy_GoTo"},
    {operation_BelongsToPackage.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PurgeablePackageProxy_Package(Ref(s)).Value(); },
     "AbstractPurgeablePackageProxy_BelongsToPackage"},
    {operation_TinyImage.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return iTinyPackageImage.Value(); },
     "AbstractPurgeablePackageProxy_TinyImage"},
    {operation_PurgeablePackage.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PurgeablePackageProxy_Package(Ref(s)).Value(); },
     "AbstractPurgeablePackageProxy_PurgeablePackage"},
    {operation_DestroyKeepContents.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // The reference is cleared first, so that destroying the proxy cannot reach the package
       // through it.
       WriteReferenceField(Ref(s), kPackage, nilObject);
       Object_Destroy(Ref(s));
       return 0;
     },
     "AbstractPurgeablePackageProxy_DestroyKeepContents"},
    {operation_RepresentsSameContents.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference other = Ref(a.words[0]);
       // The class test keeps a whole-package proxy and a changes proxy of one package apart, so
       // they count as two different suggestions. Existence is tested first because the other
       // object's field is read afterwards.
       return Exists(other) && Object_ClassNumberOfObject(other) == Object_ClassNumberOfObject(Ref(s)) &&
              ReadReferenceField(other, kPackage) == PurgeablePackageProxy_Package(Ref(s));
     },
     "AbstractPurgeablePackageProxy_RepresentsSameContents"},
    {operation_GoToVia.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return GoToVia(Ref(s), Ref(a.words[0])), Done(); },
     "AbstractPurgeablePackageProxy_GoToVia"},
    {operation_CanGoTo.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // The package's own CanGoTo is asked only after CanVisit has shown that the package exists;
       // either one can refuse.
       return PurgeablePackageProxy_CanVisit(Ref(s)) && Yes(Ask(PurgeablePackageProxy_Package(Ref(s)), operation_CanGoTo));
     },
     "AbstractPurgeablePackageProxy_CanGoTo"},
};
constexpr auto kAbstractEntries = MethodEntries(kAbstractMethods, kAbstractPurgeablePackageProxyFirst);
// The nine abstract methods take the first nine slots, so the class method sits at first + 9.
// Using the count here and in the install routine keeps both in step when a method is added.
constexpr uint32_t kAbstractSlots = std::size(kAbstractMethods);
const NamedMethod kAbstractClassMethods[] = {
    {operation_AddPurgeablePackage.Value(),
     [](ArgumentWord k, A a, uint32_t) -> ArgumentWord {
       AbstractPurgeablePackageProxy_AddPurgeablePackage(ClassNumber(W(k)), Ref(a.words[0]), Ref(a.words[1]),
                                                         Ref(a.words[2]));
       return 0;
     },
     "AbstractPurgeablePackageProxy_AddPurgeablePackage"},
};
constexpr auto kAbstractClassEntries =
    MethodEntries(kAbstractClassMethods, kAbstractPurgeablePackageProxyFirst + kAbstractSlots);

const NamedMethod kWholeMethods[] = {
    {operation_OutOfMemoryDestroy.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Discard(Ref(s), operation_DestroySoon), Done(); },
     "PurgeablePackageProxy_OutOfMemoryDestroy"},
    {operation_DestroySize.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       const RAMReference package = PurgeablePackageProxy_Package(Ref(s));
       // Adds both parts because the whole package goes: 3000 for originals and 500 for changes
       // give 3500, where the changes proxy would report 500.
       return Ask(package, operation_OriginalsSize, Arguments(1)) + Ask(package, operation_ChangesSize, Arguments(1));
     },
     "PurgeablePackageProxy_DestroySize"},
    {operation_Eliminate.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Discard(Ref(s), operation_DestroySoon), Done(); },
     "PurgeablePackageProxy_Eliminate"},
    {operation_ContentDescription.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Described(Ref(s), iPackagesWithChangesText).Value(); },
     "PurgeablePackageProxy_ContentDescription"},
};
constexpr auto kWholeEntries = MethodEntries(kWholeMethods, kPurgeablePackageProxyFirst);

// Answers the same four operations as the whole-package table, but sends DeleteChangesSoon, so the
// package itself is not asked to go and its originals are left out of the size.
const NamedMethod kChangesMethods[] = {
    {operation_OutOfMemoryDestroy.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Discard(Ref(s), operation_DeleteChangesSoon), Done(); },
     "PurgeablePackageChangesProxy_OutOfMemoryDestroy"},
    {operation_DestroySize.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return Ask(PurgeablePackageProxy_Package(Ref(s)), operation_ChangesSize, Arguments(1));
     },
     "PurgeablePackageChangesProxy_DestroySize"},
    {operation_Eliminate.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Discard(Ref(s), operation_DeleteChangesSoon), Done(); },
     "PurgeablePackageChangesProxy_Eliminate"},
    {operation_ContentDescription.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Described(Ref(s), iChangesPackagesText).Value(); },
     "PurgeablePackageChangesProxy_ContentDescription"},
};
constexpr auto kChangesEntries = MethodEntries(kChangesMethods, kPurgeablePackageChangesProxyFirst);

const ImageIndexical kIndexicals[] = {
    {"iTinyPackageImage", &iTinyPackageImage},
    {"iPackagesWithChangesText", &iPackagesWithChangesText},
    {"iChangesPackagesText", &iChangesPackagesText},
};

}  // namespace

std::span<const SystemMethod> AbstractPurgeablePackageProxyOperations() { return kAbstractEntries; }
std::span<const SystemMethod> AbstractPurgeablePackageProxyClassOperations() { return kAbstractClassEntries; }
std::span<const SystemMethod> PurgeablePackageProxyOperations() { return kWholeEntries; }
std::span<const SystemMethod> PurgeablePackageChangesProxyOperations() { return kChangesEntries; }

void InstallPurgeablePackageProxyRoutines() {
  // The first slots given here must match those given to MethodEntries above; otherwise a listed
  // entry and its installed routine would part.
  InstallMethods(kAbstractMethods, kAbstractPurgeablePackageProxyFirst);
  InstallMethods(kAbstractClassMethods, kAbstractPurgeablePackageProxyFirst + kAbstractSlots);
  InstallMethods(kWholeMethods, kPurgeablePackageProxyFirst);
  InstallMethods(kChangesMethods, kPurgeablePackageChangesProxyFirst);
  RegisterImageIndexicals(kIndexicals);
}
