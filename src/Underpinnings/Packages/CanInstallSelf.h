// CanInstallSelf (class 777): what every object a package installs follows.
// An item installs itself into its default receiver and falls back on
// itself; InstallSpecifier (782) names an item, a receiver and a fallback
// for items that cannot do so.
#pragma once

#include "Platform/Board/RecordView.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#define TAVEL_GENERATED_HEADER "CanInstallSelf.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kCanInstallSelfClass = CanInstallSelf_;
inline constexpr ClassNumber kInstallSpecifierClass = InstallSpecifier_;

inline constexpr OperationNumber kFinishInstallingSelfOperation = operation_FinishInstallingSelf;
inline constexpr OperationNumber kInstallSelfOperation = operation_InstallSelf;
inline constexpr OperationNumber kInstallFallbackOperation = operation_InstallFallback;
inline constexpr OperationNumber kDefaultReceiverForSelfOperation = operation_DefaultReceiverForSelf;
inline constexpr OperationNumber kInstallSelfIntoWithFallbackOperation = operation_InstallSelfIntoWithFallback;

// The specifier's three references, by word.
struct InstallSpecifierFields {
  static constexpr RecordField<uint32_t> installOffset{0};
  static constexpr RecordField<uint32_t> receiverOffset{installOffset.End()};
  static constexpr RecordField<uint32_t> fallbackOffset{receiverOffset.End()};
  static constexpr uint32_t size = fallbackOffset.End();
};
static_assert(RecordFieldsFit(InstallSpecifierFields::size, InstallSpecifierFields::installOffset,
                              InstallSpecifierFields::receiverOffset, InstallSpecifierFields::fallbackOffset));
static_assert(InstallSpecifierFields::receiverOffset == 4 && InstallSpecifierFields::fallbackOffset == 8 &&
              InstallSpecifierFields::size == 12);

// InstallSelfIntoWithFallback(item, DefaultReceiverForSelf, item).
void CanInstallSelf_InstallSelf(RAMReference item);
// Into the receiver when it exists (then FinishInstallingSelf); otherwise
// the fallback, resolved to its object: nothing for nil, InstallFallback
// when it is the item, InstallSelf for any other object.
void CanInstallSelf_InstallSelfIntoWithFallback(RAMReference item, RAMReference receiver, RAMReference fallback);
// An installable item goes through its own fallback path; any other goes
// into the receiver, or else the fallback installs itself.
void InstallSpecifier_InstallSelf(RAMReference self);

void InstallCanInstallSelfRoutines();
