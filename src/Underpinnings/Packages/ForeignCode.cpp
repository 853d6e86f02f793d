/*
 * Judges a code package by its flags byte and code type and keeps it from being opened or
 * activated when this build cannot run it. Preflight and activation both rest on
 * ClassifyPackageCode: preflight answers false and can tell the user why, while activation fails
 * with iCannotActivate. A verdict selects the text to announce, and the announcement works on
 * copies of that text and of the announcement object.
 */
#include "Underpinnings/Packages/ForeignCode.h"

#include "Boot/PlatformSpecification.h"
#include "Underpinnings/DataStructures/FrozenFormatKinds.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/TextServices.h"
#include "Underpinnings/Packages/CodePackageClusterFields.h"
#include "Underpinnings/Packages/PackageActivation.h"
#include "Underpinnings/Packages/PackageCluster.h"

// constinit has these references initialised at compile time, so no start-up constructor has to
// run before they are used.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iFailedDebugInterlockText;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCodeIsForMacintoshText;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCodeIsForWindowsText;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCodeIsForMIPSText;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCodeIsForUnknownText;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPackageForeignCodeAnnouncement;

namespace {

// The code type this build runs besides "no code".
constexpr uint16_t kNativeCodeType = kDeviceBuild ? uint16_t(kMIPS) : uint16_t(kIx86);

}  // namespace

ForeignCode ClassifyCode(uint16_t codeType, bool forDebugSystem) {
  // The debug flag outranks the code type: even a package with type 0, or with this build's own
  // type, is refused when the flag is set.
  if (forDebugSystem) return ForeignCode::kDebugSystem;
  // The native type leaves here, so one case below is never reached in a given build. Type 3
  // (Ix86), for example, is suitable in the simulator but goes on to kWindows on the device; type
  // 4 ends as kOther in both.
  if (codeType == 0 || codeType == kNativeCodeType) return ForeignCode::kSuitable;
  switch (codeType) {
    case kPowerPC:
      return ForeignCode::kMacintosh;
    case kIx86:
      return ForeignCode::kWindows;
    case kMIPS:
      return ForeignCode::kMIPS;
    default:
      return ForeignCode::kOther;
  }
}

ForeignCode ClassifyPackageCode(RAMReference cluster) {
  using F = CodePackageClusterFields;
  uint32_t flags = ReadByteField(cluster, F::flagsOffset);
  uint32_t codeType = ReadHalfwordField(cluster, F::codeTypeOffset);
  return ClassifyCode(uint16_t(codeType), (flags & F::kCodeIsForDebugSystem) != 0);
}

RAMReference ForeignCodeText(ForeignCode verdict) {
  switch (verdict) {
    case ForeignCode::kSuitable:
      return nilObject;
    case ForeignCode::kDebugSystem:
      return iFailedDebugInterlockText;
    case ForeignCode::kMacintosh:
      return iCodeIsForMacintoshText;
    case ForeignCode::kWindows:
      return iCodeIsForWindowsText;
    case ForeignCode::kMIPS:
      return iCodeIsForMIPSText;
    // kOther, and a value outside the enumeration, leave the switch and get the text for an
    // unknown processor.
    case ForeignCode::kOther:
      break;
  }
  return iCodeIsForUnknownText;
}

// The views refer to string literals and so stay valid for the whole run. The choice by verdict
// must match that of ForeignCodeText, and /name/ stands here unfilled.
std::u16string_view ForeignCodeCharacters(ForeignCode verdict) {
  switch (verdict) {
    case ForeignCode::kSuitable:
      return {};
    case ForeignCode::kDebugSystem:
      return u"The package /name/ cannot be opened because it was created for use with a debugging version of Orvik "
             u"Tavel.";
    case ForeignCode::kMacintosh:
      return u"The package /name/ cannot be opened because it was created for use on a Macintosh computer.";
    case ForeignCode::kWindows:
      return u"The package /name/ cannot be opened because it was created for use on a Windows computer.";
    case ForeignCode::kMIPS:
      return u"The package /name/ cannot be opened because it was created for use on a MIPS-based communicator.";
    case ForeignCode::kOther:
      break;
  }
  return u"The package /name/ cannot be opened because it was created for use on another microprocessor.";
}

void CodePackageCluster_AnnounceForeignCode(RAMReference cluster, RAMReference text) {
  using namespace system_services;
  RAMReference name = PackageCluster_InternalPackageName(cluster);
  ObjectMethod(iPackageActivationErrorsMapping.Value(), kReplaceLineOperation, Arguments(1, name.Value()));
  // Mapping a copy leaves the shared text with its /name/ mark, ready for the next package.
  RAMReference info = CopyOfText(text);
  ObjectMethod(iPackageActivationErrorsMapping.Value(), kMapTextOperation, Arguments(info.Value(), 0));
  RAMReference announcement = Object_CopyNear(iPackageForeignCodeAnnouncement, iScreen);
  ObjectMethod(announcement.Value(), kSetInfoOperation, Arguments(info.Value()));
  ObjectMethod(announcement.Value(), kAnnounceOperation);
}

bool CodePackageCluster_PreflightCode(RAMReference cluster, bool announce) {
  ForeignCode verdict = ClassifyPackageCode(cluster);
  if (verdict == ForeignCode::kSuitable) return true;
  // `announce` decides only whether the user is told; the answer is false either way.
  if (announce) CodePackageCluster_AnnounceForeignCode(cluster, ForeignCodeText(verdict));
  return false;
}

void CodePackageCluster_RefuseForeignCode(RAMReference cluster) {
  if (ClassifyPackageCode(cluster) != ForeignCode::kSuitable) Fail(iCannotActivate);
}

bool CodePackageCluster_PreflightPackage(RAMReference cluster, bool interactive) {
  // The order matters: foreign code ends the test here, so the cluster's own preflight does not
  // run for it.
  return CodePackageCluster_PreflightCode(cluster, interactive) && PackageCluster_PreflightPackage(cluster, interactive);
}

void CodePackageCluster_ActivatePackage(RAMReference cluster) {
  // The code is judged again here, so activation does not depend on an earlier preflight. A
  // failure leaves before the cluster's activation has begun.
  CodePackageCluster_RefuseForeignCode(cluster);
  PackageCluster_ActivatePackage(cluster);
}
