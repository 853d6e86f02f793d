/*
 * Reads and writes the package name of a record at a fixed board address, one UTF-16 unit per
 * halfword, and hands out the view of that record.
 */
#include "Runtime/Vault/AcrossBootParameters.h"

#include <algorithm>

#include "Platform/Board/AddressSpaceLayout.h"

static_assert(AcrossBootParameters::size == Board::kAcrossBootParametersSize);

std::u16string AcrossBootParameters::BackupPackageName() const {
  // The stored length is capped before use, so a stored 500 still reads only 32 units.
  const uint32_t length = std::min<uint32_t>(Halfword(backupPackageNameLengthOffset), kMaxNameLength);
  std::u16string name;
  for (uint32_t i = 0; i < length; ++i) name.push_back(char16_t(Halfword(backupPackageNameOffset.At(i))));
  return name;
}

void AcrossBootParameters::SetBackupPackageName(const std::u16string& name) const {
  const uint32_t length = std::min<uint32_t>(uint32_t(name.size()), kMaxNameLength);
  // All 32 units are written, zeros after the name, so no tail of a longer earlier name stays
  // behind.
  for (uint32_t i = 0; i < kMaxNameLength; ++i)
    SetHalfword(backupPackageNameOffset.At(i), i < length ? uint16_t(name[i]) : uint16_t(0));
  SetHalfword(backupPackageNameLengthOffset, uint16_t(length));
}

AcrossBootParameters TheAcrossBootParameters() { return AcrossBootParameters(Board::kAcrossBootParametersAddress); }
