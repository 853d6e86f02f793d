// ClassNumberInstaller (class 803): a package's way of adding one of its
// classes to a class-number list of the system (the list is the receiver);
// when the list does not exist the fallback installs itself instead.
#pragma once

#include "Platform/Board/RecordView.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#define TAVEL_GENERATED_HEADER "ClassNumberInstaller.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kClassNumberInstallerClass = ClassNumberInstaller_;

struct ClassNumberInstallerFields {
  static constexpr RecordField<uint32_t> classNumberOffset{_ClassNumberInstaller_classNumber_fixedOffset_};
  static constexpr RecordField<uint32_t> receiverOffset{_ClassNumberInstaller_receiver_fixedOffset_};
  static constexpr RecordField<uint32_t> fallbackOffset{_ClassNumberInstaller_fallback_fixedOffset_};
  static constexpr uint32_t size = _ClassNumberInstaller_fixedOffset_ + _ClassNumberInstaller_leafSize_;
};
static_assert(ClassNumberInstallerFields::classNumberOffset == 0 && ClassNumberInstallerFields::receiverOffset == 4 &&
              ClassNumberInstallerFields::fallbackOffset == 8 && ClassNumberInstallerFields::size == 12);

// AddClassNumberLast(receiver, classNumber) when the receiver exists;
// otherwise InstallSelf of the fallback (nothing for a nil fallback).
void ClassNumberInstaller_InstallSelf(RAMReference self);

void InstallClassNumberInstallerRoutines();
