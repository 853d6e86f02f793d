/*
 * Presents one package to the storeroom by turning each question about it into a message to the
 * package or to its contents object. Most answers follow one path: a row of a method table unwraps
 * the receiver, the helpers fetch the package and its contents, the exact class of the contents
 * settles the kind, and the message goes out if the package may be dispatched to. Where a link of
 * that chain is missing, the helpers give nil, zero or false. Two further tables hold fixed
 * answers for box contents that are no package. Each table is used twice, once for the constant
 * entries and once for installing, with the same first number.
 */
#include "Applications/Storeroom/StoreroomPackageAdaptor.h"

#include "Applications/Storeroom/StoreroomCodeWords.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/HasDate.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/ObjectFramework/TextServices.h"
#include "Underpinnings/Packages/SoftwarePackageContentsFields.h"
#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "StoreroomPackageAdaptor.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// These five stay nil until EnterStoreroomRoutines registers them and the image binds them. CopyOf
// passes nil through, so the messages come out as nil before that; Info hands out its three texts
// as they stand.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPackedUpMessage;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iUnpackedMessage;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iDataPackageInfo;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iBackupPackageInfo;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iSoftwarePackageInfo;

using namespace storeroom_code_words;

namespace {

// Byte offset of the adaptor's one field. Package(), NewStoreroomPackageAdaptor, Init and
// StoreroomPackageAdaptorPackageOffset all work with this constant, so the field has a single
// definition.
constexpr uint32_t kAdaptedPackage = _StoreroomPackageAdaptor_adaptedPackage_fixedOffset_;
// These numbers are compared for equality, not with a class test, so contents of a derived class
// match none of the four.
constexpr ClassNumber kBackupContents = BackupPackageContents_, kDataContents = DataPackageContents_;
constexpr ClassNumber kDebugContents = DebugPackageContents_, kSoftwareContents = SoftwarePackageContents_;

RAMReference Package(RAMReference self) { return ReadReferenceField(self, kAdaptedPackage); }

// Gives class number 0 when there is no package or no contents, so callers can compare the result
// straight away without a check of their own.
ClassNumber ContentsClass(RAMReference self) {
  const RAMReference contents = StoreroomPackageAdaptor_Contents(self);
  return Exists(contents) ? Object_ClassNumberOfObject(contents) : ClassNumber(0);
}

bool Active(RAMReference self) {
  const RAMReference package = Package(self);
  // The Exists test comes first so that nothing is sent to a missing package; an adaptor without
  // one counts as inactive.
  return Exists(package) && Yes(Send(package, operation_Active));
}

// Contents that answer the software package's operations: debug and other
// contents count as software contents but have none of their own.
RAMReference AnsweringContents(RAMReference self) {
  // Two filters are needed. SoftwareContents drops data and backup contents by exact class but
  // lets every other class through; Object_Implements then drops those that lack the software
  // package's operations, which must not be sent to them.
  const RAMReference contents = StoreroomPackageAdaptor_SoftwareContents(self);
  return Exists(contents) && Object_Implements(contents, kSoftwareContents) ? contents : nilObject;
}

// The software contents when the package may be dispatched to, else nil.
RAMReference Dispatchable(RAMReference self) {
  // CanDispatchToPackage also says yes to data and backup packages that are not active, but
  // AnsweringContents gives nil for those. The result is therefore non-nil only for an active
  // package whose contents implement the software operations.
  return StoreroomPackageAdaptor_CanDispatchToPackage(self) ? AnsweringContents(self) : nilObject;
}
// Sends an operation without arguments and returns its raw word. A result of 0 can mean that the
// package may not be asked or that it answered 0 itself; callers that expect an object wrap the
// word in a reference and test it with Exists.
uint32_t AskDispatchable(RAMReference self, OperationNumber operation) {
  const RAMReference contents = Dispatchable(self);
  return Exists(contents) ? Send(contents, operation) : 0;
}

// Copying keeps the shared system text out of the caller's hands, and nil stays nil.
RAMReference CopyOf(RAMReference text) { return Exists(text) ? CopyOfText(text) : nilObject; }

// The package's own message when it has characters, else a copy of the
// standard one.
RAMReference Message(RAMReference self, OperationNumber operation, RAMReference standard) {
  // Ownership differs between the two results: the package's own text is returned as the object it
  // answered with, while the standard text is returned as a fresh copy. A missing text and one
  // without characters both lead to the standard one.
  const RAMReference contents = Dispatchable(self);
  if (Exists(contents)) {
    const RAMReference own = SendRef(contents, operation);
    if (Exists(own) && TextHasCharacters(own)) return own;
  }
  return CopyOf(standard);
}

// Reads a HasDate field straight from the contents without checking whether the package is active,
// so a packed-up package still tells its dates. Without contents the answer is 0, which the caller
// can't tell from a stored 0.
int32_t DateField(RAMReference self, uint32_t offset) {
  const RAMReference contents = StoreroomPackageAdaptor_Contents(self);
  return Exists(contents) ? int32_t(ReadWordField(contents, offset)) : 0;
}

// HasDeletableChanges joins this with the negation of DontDeactivate: a package that holds
// pristine objects has changes to delete unless it is active and refuses to be deactivated.
// AddPackageToPurgeList on the shelf applies the same two conditions before it proposes a
// package's changes.
bool HasPristineVersion(RAMReference self) {
  const RAMReference package = Package(self);
  return Exists(package) && Yes(Send(package, operation_ContainsPristineObjects));
}
bool DontDeactivate(RAMReference self) {
  // Active has already established that the package exists, so the second message needs no test.
  // Swapping the two halves would send to a package that may be missing.
  return Active(self) && Yes(Send(Package(self), operation_DontDeactivate));
}

}  // namespace

RAMReference StoreroomPackageAdaptor_AdaptedPackage(RAMReference self) { return Package(self); }

// The package goes straight into the field after creation, and `near` only decides where the
// adaptor is placed; the shelf passes the new box. With a nil package the adaptor still works and
// gives its empty answers.
RAMReference NewStoreroomPackageAdaptor(RAMReference package, RAMReference near) {
  const RAMReference adaptor = Object_NewNear(kStoreroomPackageAdaptorClass, near, 0);
  WriteReferenceField(adaptor, kAdaptedPackage, package);
  return adaptor;
}

// The package is asked on each call and nothing is kept, so a change of contents shows at once.
// Methods that need the contents more than once hold them in a local.
RAMReference StoreroomPackageAdaptor_Contents(RAMReference self) {
  const RAMReference package = Package(self);
  return Exists(package) ? SendRef(package, operation_PackageContents) : nilObject;
}

RAMReference StoreroomPackageAdaptor_SoftwareContents(RAMReference self) {
  const ClassNumber kind = ContentsClass(self);
  // Only the two exact classes are turned away. With no contents the kind is 0 and the call below
  // gives nil, so that case needs no branch.
  if (kind == kDataContents || kind == kBackupContents) return nilObject;
  return StoreroomPackageAdaptor_Contents(self);
}

// The kind is a matter of exact class, apart from whether the contents can be asked anything.
// Contents derived from the software class have a different number and give kOtherPackage, yet
// AnsweringContents may still accept them.
uint32_t StoreroomPackageAdaptor_Type(RAMReference self) {
  const ClassNumber kind = ContentsClass(self);
  if (kind == kBackupContents) return kBackupPackageKind;
  if (kind == kDataContents) return kDataPackageKind;
  if (kind == kDebugContents) return kDebugPackageKind;
  if (kind == kSoftwareContents) return kSoftwarePackageKind;
  return kOtherPackage;
}

uint32_t StoreroomPackageAdaptor_DisplaySize(RAMReference self) {
  const RAMReference package = Package(self);
  return Exists(package) ? Send(package, operation_DisplaySize) : 0;
}

bool StoreroomPackageAdaptor_CanDispatchToPackage(RAMReference self) {
  const ClassNumber kind = ContentsClass(self);
  // Data and backup packages pass whether active or not. That alone doesn't make their contents
  // answer software operations; Dispatchable applies the second test.
  return Active(self) || kind == kDataContents || kind == kBackupContents;
}

// The contents object's own help when its help list pairs it with a text
// (positions n and n + 1, n odd); otherwise the help of the package's kind.
RAMReference StoreroomPackageAdaptor_Info(RAMReference self) {
  const RAMReference contents = AnsweringContents(self);
  if (Exists(contents)) {
    const RAMReference help = SendRef(contents, operation_HelpOnObjects);
    if (Exists(help)) {
      const uint32_t count = Send(help, operation_Count);
      // The help list alternates object and text, so the step is 2, and n + 1 must lie within the
      // count before the text is fetched. With a count of 5 the loop looks at positions 1 and 3
      // and stops at 5, which has no partner; with a count of 0 it doesn't run. Objects are
      // matched by reference value.
      for (uint32_t n = 1; n + 1 <= count; n += 2)
        if (Send(help, operation_At, n) == contents.Value()) return SendRef(help, operation_At, n + 1);
    }
  }
  // Software, debug and other packages share the last text, and so does an adaptor with no
  // contents, whose kind is 0.
  const ClassNumber kind = ContentsClass(self);
  if (kind == kDataContents) return iDataPackageInfo;
  if (kind == kBackupContents) return iBackupPackageInfo;
  return iSoftwarePackageInfo;
}

namespace {

using namespace native_routine_table;

// Lets a one-line lambda drop the result of a message with the comma operator and answer 0
// instead.
ArgumentWord Nothing() { return 0; }

// Fixed answers that look at neither receiver nor arguments. Since DataPackage answers 1, contents
// that rely on these defaults pass the data package test in the shelf's AppendBoxes and appear in
// its choice list.
const NamedMethod kShelfPackageMethods[] = {
    {operation_StoreroomPackageType.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; },
     "StoreroomShelfPackage_StoreroomPackageType"},
    {operation_Active.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; },
     "StoreroomShelfPackage_Active"},
    {operation_DataPackage.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; },
     "StoreroomShelfPackage_DataPackage"},
    {operation_HasPackage.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; },
     "StoreroomShelfPackage_HasPackage"},
    {operation_BackupPackage.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; },
     "StoreroomShelfPackage_BackupPackage"},
};

// One routine serves for several meanings: false for the yes-or-no questions, nil for the texts
// and objects, and nothing done for GoTo and GoToCredits.
ArgumentWord Zero(ArgumentWord, A, uint32_t) { return 0; }

// The two messages are the exceptions among the zero answers: they give copies of the standard
// texts, or nil while those are unbound.
const NamedMethod kScenePackageMethods[] = {
    {operation_GoTo.Value(), Zero, "StoreroomScenePackage_GoTo"},
    {operation_GoToCredits.Value(), Zero, "StoreroomScenePackage_GoToCredits"},
    {operation_Author.Value(), Zero, "StoreroomScenePackage_Author"},
    {operation_Publisher.Value(), Zero, "StoreroomScenePackage_Publisher"},
    {operation_CanActivate.Value(), Zero, "StoreroomScenePackage_CanActivate"},
    {operation_DontDeactivate.Value(), Zero, "StoreroomScenePackage_DontDeactivate"},
    {operation_HasCredits.Value(), Zero, "StoreroomScenePackage_HasCredits"},
    {operation_ResponseCardStationery.Value(), Zero, "StoreroomScenePackage_ResponseCardStationery"},
    {operation_PackMessage.Value(),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return CopyOf(iPackedUpMessage).Value(); },
     "StoreroomScenePackage_PackMessage"},
    {operation_UnpackMessage.Value(),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return CopyOf(iUnpackedMessage).Value(); },
     "StoreroomScenePackage_UnpackMessage"},
    {operation_Logo.Value(), Zero, "StoreroomScenePackage_Logo"},
    {operation_VersionText.Value(), Zero, "StoreroomScenePackage_VersionText"},
    {operation_HasDeletableChanges.Value(), Zero, "StoreroomScenePackage_HasDeletableChanges"},
    {operation_IsMailable.Value(), Zero, "StoreroomScenePackage_IsMailable"},
    {operation_HasPristineVersion.Value(), Zero, "StoreroomScenePackage_HasPristineVersion"},
    {operation_CanGoTo.Value(), Zero, "StoreroomScenePackage_CanGoTo"},
};

// In each row s is the receiver's word, which Ref turns into a reference, and a holds the
// arguments from words[0] on. The lambdas capture nothing, so each can be stored as a plain
// function.
const NamedMethod kAdaptorMethods[] = {
    {operation_StoreroomPackageType.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return StoreroomPackageAdaptor_Type(Ref(s)); },
     "StoreroomPackageAdaptor_StoreroomPackageType"},
    {operation_IsValid.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       const RAMReference package = Package(Ref(s));
       return Exists(package) && Yes(Send(package, operation_IsValid));
     },
     "StoreroomPackageAdaptor_IsValid"},
    {operation_GoTo.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return AskDispatchable(Ref(s), operation_GoTo), Nothing(); },
     "StoreroomPackageAdaptor_GoTo"},
    {operation_Active.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Active(Ref(s)); },
     "StoreroomPackageAdaptor_Active"},
    {operation_SetActive.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference package = Package(Ref(s));
       // The flag travels in the low byte and the rest of the word is masked off: 0x0101 is sent
       // as 1 and 0x0100 as 0. The message goes to the package itself and not through
       // Dispatchable, which gives nil for an inactive package and would keep it from ever being
       // switched on here.
       if (Exists(package)) Send(package, operation_SetActive, uint32_t(a.words[0]) & 0xFF);
       return 0;
     },
     "StoreroomPackageAdaptor_SetActive"},
    {operation_DataPackage.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ContentsClass(Ref(s)) == kDataContents; },
     "StoreroomPackageAdaptor_DataPackage"},
    {operation_GoToCredits.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // Takes two steps: the contents name their credits scene, then that scene is told to show
       // itself. A package that can't be asked yields 0, which becomes a nil scene, and nothing
       // happens.
       const RAMReference scene(AskDispatchable(Ref(s), operation_CreditsScene));
       if (Exists(scene)) Send(scene, operation_GoTo);
       return 0;
     },
     "StoreroomPackageAdaptor_GoToCredits"},
    {operation_Author.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return AskDispatchable(Ref(s), operation_Author); },
     "StoreroomPackageAdaptor_Author"},
    {operation_Publisher.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return AskDispatchable(Ref(s), operation_Publisher); },
     "StoreroomPackageAdaptor_Publisher"},
    {operation_CanActivate.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // Asks the contents directly because Dispatchable requires an active package, and this
       // question matters most before activation.
       const RAMReference contents = StoreroomPackageAdaptor_Contents(Ref(s));
       return Exists(contents) && Yes(Send(contents, operation_CanActivate));
     },
     "StoreroomPackageAdaptor_CanActivate"},
    {operation_DateCreated.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // The signed value passes through an unsigned word so that a negative one keeps its 32 bits
       // and is not sign-extended into a wider argument word.
       return uint32_t(DateField(Ref(s), _HasDate_dateCreated_fixedOffset_));
     },
     "StoreroomPackageAdaptor_DateCreated"},
    {operation_TimeCreated.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return uint32_t(DateField(Ref(s), _HasDate_timeCreated_fixedOffset_));
     },
     "StoreroomPackageAdaptor_TimeCreated"},
    {operation_DateModified.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return uint32_t(DateField(Ref(s), _HasDate_dateModified_fixedOffset_));
     },
     "StoreroomPackageAdaptor_DateModified"},
    {operation_TimeModified.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return uint32_t(DateField(Ref(s), _HasDate_timeModified_fixedOffset_));
     },
     "StoreroomPackageAdaptor_TimeModified"},
    {operation_DestroyPackage.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       const RAMReference package = Package(Ref(s));
       // The adaptor keeps its reference after asking the package to go, so the later methods rely
       // on their own Exists tests.
       if (Exists(package)) Send(package, operation_DestroySoon);
       return 0;
     },
     "StoreroomPackageAdaptor_DestroyPackage"},
    {operation_DontDeactivate.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return DontDeactivate(Ref(s)); },
     "StoreroomPackageAdaptor_DontDeactivate"},
    {operation_HasCredits.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // Asks the same question as GoToCredits, so a yes here means that GoToCredits has a scene
       // to go to. Keep the two in step.
       return Exists(RAMReference(AskDispatchable(Ref(s), operation_CreditsScene)));
     },
     "StoreroomPackageAdaptor_HasCredits"},
    {operation_ResponseCardStationery.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return AskDispatchable(Ref(s), operation_ResponseCardStationery);
     },
     "StoreroomPackageAdaptor_ResponseCardStationery"},
    {operation_PackMessage.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return Message(Ref(s), operation_PackMessage, iPackedUpMessage).Value();
     },
     "StoreroomPackageAdaptor_PackMessage"},
    {operation_UnpackMessage.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return Message(Ref(s), operation_UnpackMessage, iUnpackedMessage).Value();
     },
     "StoreroomPackageAdaptor_UnpackMessage"},
    {operation_Logo.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return AskDispatchable(Ref(s), operation_Logo); },
     "StoreroomPackageAdaptor_Logo"},
    // Asked only of packages that are neither data nor backup packages; the
    // field is read without dispatching, so a packed-up package answers too.
    {operation_VersionText.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       const RAMReference contents = AnsweringContents(Ref(s));
       if (!Exists(contents)) return 0;
       // The offset belongs to the software contents' layout and means nothing in another class,
       // so this read depends on the test in AnsweringContents. The caller gets a copy, or nil
       // when the field is empty.
       return CopyOf(ReadReferenceField(contents, SoftwarePackageContentsFields::versionTextOffset.offset)).Value();
     },
     "StoreroomPackageAdaptor_VersionText"},
    {operation_HasDeletableChanges.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return HasPristineVersion(Ref(s)) && !DontDeactivate(Ref(s)); },
     "StoreroomPackageAdaptor_HasDeletableChanges"},
    {operation_IsMailable.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       const RAMReference package = Package(Ref(s));
       // Exists has to be tested apart from the negated question, or an adaptor without a package
       // would come out as mailable.
       return Exists(package) && !Yes(Send(package, operation_IsROMPackage));
     },
     "StoreroomPackageAdaptor_IsMailable"},
    {operation_HasPristineVersion.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return HasPristineVersion(Ref(s)); },
     "StoreroomPackageAdaptor_HasPristineVersion"},
    {operation_Name.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       const RAMReference contents = StoreroomPackageAdaptor_Contents(Ref(s));
       // The name belongs to the contents, not to the adaptor, and no copy is made here.
       return Exists(contents) ? Object_FlatName(contents).Value() : 0;
     },
     "StoreroomPackageAdaptor_Name"},
    {operation_SetName.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference contents = StoreroomPackageAdaptor_Contents(Ref(s));
       const RAMReference name = Ref(a.words[0]);
       if (!Exists(contents)) return 0;
       const RAMReference current = Object_FlatName(contents);
       // An unchanged name ends here, so the contents are not told to rename themselves for
       // nothing. TextsIdentical is reached with two existing texts; if either is missing the
       // comparison is skipped and the name, even nil, is passed on.
       if (Exists(current) && Exists(name) && TextsIdentical(current, name)) return 0;
       Send(contents, operation_SetName, name.Value());
       return 0;
     },
     "StoreroomPackageAdaptor_SetName"},
    {operation_HasPackage.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return !Package(Ref(s)).IsNil(); },
     "StoreroomPackageAdaptor_HasPackage"},
    {operation_BackupPackage.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ContentsClass(Ref(s)) == kBackupContents; },
     "StoreroomPackageAdaptor_BackupPackage"},
    {operation_Init.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The package is stored before the inherited Init runs, so the field is already filled by
       // then. The inherited method gets 0 in place of the package argument.
       WriteReferenceField(Ref(s), kAdaptedPackage, Ref(a.words[0]));
       InheritedObjectMethod(kStoreroomPackageAdaptorClass, s, operation_Init, Arguments(0u));
       return 0;
     },
     "StoreroomPackageAdaptor_Init"},
    {operation_CanGoTo.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // A packed-up package answers no, in line with GoTo, which does nothing for it.
       const RAMReference contents = Dispatchable(Ref(s));
       return Exists(contents) && Yes(Send(contents, operation_CanGoTo));
     },
     "StoreroomPackageAdaptor_CanGoTo"},
};

// These rows have a first number of their own and so can't be appended to the table above;
// kAdaptorEntries joins the two ranges.
const NamedMethod kAdaptorMoreMethods[] = {
    {operation_Info.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return StoreroomPackageAdaptor_Info(Ref(s)).Value(); },
     "StoreroomPackageAdaptor_Info"},
    {operation_DisplaySize.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return StoreroomPackageAdaptor_DisplaySize(Ref(s)); },
     "StoreroomPackageAdaptor_DisplaySize"},
};

constexpr auto kShelfPackageEntries = StoreroomEntries(kShelfPackageMethods, kStoreroomShelfPackageFirst);
constexpr auto kScenePackageEntries = StoreroomEntries(kScenePackageMethods, kStoreroomScenePackageFirst);
constexpr auto kAdaptorEntries =
    StoreroomEntries(kAdaptorMethods, kStoreroomPackageAdaptorFirst, kAdaptorMoreMethods, kStoreroomPackageAdaptorMoreFirst);
// Each table has a limit on its rows. The shelf and scene tables are full at 5 and 16, so one more
// row in either stops the build; the adaptor's tables use 31 of 32 and 2 of 10.
static_assert(std::size(kShelfPackageMethods) <= 5 && std::size(kScenePackageMethods) <= 16 &&
              std::size(kAdaptorMethods) <= 32 && std::size(kAdaptorMoreMethods) <= 10);

}  // namespace

// The spans refer to constants with static lifetime, so callers may keep them.
std::span<const SystemMethod> StoreroomShelfPackageOperations() { return kShelfPackageEntries; }
std::span<const SystemMethod> StoreroomScenePackageOperations() { return kScenePackageEntries; }
std::span<const SystemMethod> StoreroomPackageAdaptorOperations() { return kAdaptorEntries; }

// Each table must be installed with the first number its entries were built with above; a
// different one would part the routines from their entries.
void InstallStoreroomPackageAdaptorRoutines() {
  InstallMethods(kShelfPackageMethods, kStoreroomShelfPackageFirst);
  InstallMethods(kScenePackageMethods, kStoreroomScenePackageFirst);
  InstallMethods(kAdaptorMethods, kStoreroomPackageAdaptorFirst);
  InstallMethods(kAdaptorMoreMethods, kStoreroomPackageAdaptorMoreFirst);
}

uint32_t StoreroomPackageAdaptorFixedWords() {
  // Turns a size in bytes into words of 4: an offset of 8 and a leaf size of 4 would make 3.
  return (_StoreroomPackageAdaptor_fixedOffset_ + _StoreroomPackageAdaptor_leafSize_) / 4;
}
uint32_t StoreroomPackageAdaptorPackageOffset() { return kAdaptedPackage; }
