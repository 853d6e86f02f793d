#include "Tools/CommonTools/Debugger/PeerglassLocator.h"

#include <new>

#include "Tools/CommonTools/Debugger/PeerglassInstance.h"
#include "Tools/CommonTools/Debugger/PeerglassTarget.h"
#include "Tools/CommonTools/Debugger/PeerglassText.h"

namespace {

constexpr PeerglassUint32 kReadHitch = 0x80000000u;
constexpr PeerglassUint32 kWriteHitch = 0x40000000u;
constexpr PeerglassUint32 kArchive = 0x08000000u;
constexpr PeerglassUint32 kClassIsIdentifier = 0x00100000u;

const char* const kKindTexts[] = {
    "unattached slow", "indirect locator", "fast-dispatched RAM object", "fast-dispatched ROM fast object",
    "unattached slow locator", "indirect slow locator", "invalid locator", "fast-dispatched ROM slow object",
};
const char* const kGenerationTexts[] = {"none", "uncommitted", "committed", "pristine"};
const char* const kStateTexts[] = {"free locator",    "deleted locator",       "reserved locator",
                                   "early deleted locator", "missing locator", "imaginary locator"};
const char* const kSlowStateTexts[] = {"free slow locator",    "deleted slow locator",
                                       "reserved slow locator", "early deleted slow locator",
                                       "missing slow locator", "imaginary slow locator"};

}  // namespace

PeerglassLocator* PeerglassLocator::LocatorAt(PeerglassTarget* target, PeerglassAddress address) {
  return new (std::nothrow) PeerglassLocator(target, address);
}

PeerglassLocator::PeerglassLocator(PeerglassTarget* target, PeerglassAddress address) : target(target) {
  PeerglassInt32 first = 0, second = 0;
  if (!target || target->ReadSigned(address, 4, &first) != 0 || target->ReadSigned(address + 4, 4, &second) != 0)
    return;
  locatorAddress = address;
  flagsWord = first;
  secondWord = second;
}

PeerglassUint32 PeerglassLocator::NextReference() const {
  if (!ReadHitch()) return second();
  if (Kind() == 1) return second();
  if (Kind() == 7) return BlockAddress();
  return 0;
}

PeerglassAddress PeerglassLocator::BlockAddress() const {
  if (Kind() != 7) return second();
  return second() + target->ROMVolumeBaseOf(locatorAddress);
}

PeerglassInstance* PeerglassLocator::ResolveLocator() const {
  if (!Resolves()) return nullptr;
  return PeerglassInstance::CreateInstance(target, ClassNumber(), second());
}

const char* PeerglassLocator::KindText() const { return kKindTexts[Kind()]; }

const char* PeerglassLocator::GenerationText() const { return kGenerationTexts[Generation()]; }

void PeerglassLocator::WriteStateText(PeerglassTextWriter& out) const {
  PeerglassUint32 kind = Kind();
  if (kind == 6 || kind == 7) {
    out.Append(KindText());
    return;
  }
  if (!IsUnattached()) return;
  PeerglassUint32 state = second() & 7;
  if (state > 5) {
    out.Append("invalid unattached locator");
  } else {
    out.Append(IsSlow() ? kSlowStateTexts[state] : kStateTexts[state]);
  }
  if (state == 0 && !IsSlow())
    out.Write(" (next free locator: 0x%08lx)", static_cast<unsigned long>(second()));
  else if (Generation() != 0)
    out.Write(" (%s)", GenerationText());
}

void PeerglassLocator::WriteShortText(PeerglassTextWriter& out) const {
  out.Write("flags=0x%08lx", static_cast<unsigned long>(flags() & 0xFFF00000u));
}

void PeerglassLocator::WriteMultiLineText(PeerglassTextWriter& out) const {
  out.Write("      kind: %s", KindText());
  out.Write("\ngeneration: %s", GenerationText());
  out.Append("\n   hitches: ");
  if (ReadHitch() && WriteHitch())
    out.Append("read, write");
  else if (ReadHitch())
    out.Append("read");
  else if (WriteHitch())
    out.Append("write");
  else
    out.Append("none");
}

PeerglassUint32 PeerglassLocator::UnusualBits() const {
  PeerglassUint32 expected = kReadHitch | kWriteHitch;
  switch (Kind()) {
    case 2: expected = Generation() >= 2 ? kWriteHitch : 0; break;
    case 3: expected = kWriteHitch; break;
    case 6: expected = 0; break;
    default: break;
  }
  return (expected ^ flags()) & (kReadHitch | kWriteHitch | kArchive | kClassIsIdentifier);
}

void PeerglassLocator::WriteOneLineText(PeerglassTextWriter& out) const {
  int start = out.length();
  if (Generation() != 0) out.Append(GenerationText());
  PeerglassUint32 unusual = UnusualBits();
  if (unusual == 0) return;
  bool any = out.length() != start;
  const struct {
    PeerglassUint32 bit;
    const char* name;
  } legend[] = {{kReadHitch, "ReadHitch"}, {kWriteHitch, "WriteHitch"}, {kArchive, "Archive"}};
  for (const auto& entry : legend) {
    if (!(unusual & entry.bit)) continue;
    if (any) out.Append(", ");
    out.Append(entry.name);
    if (!(flags() & entry.bit)) out.Append(" clear");
    any = true;
  }
}

void PeerglassLocator::WriteLongText(PeerglassTextWriter& out) const {
  if (IsUnattached())
    WriteStateText(out);
  else
    WriteMultiLineText(out);
  if (HasBlock())
    out.Append("\n-------------------\n").Write("     block: 0x%08lx", static_cast<unsigned long>(BlockAddress()));
  else if (Kind() == 1)
    out.Append("\n-------------------\n").Write(" reference: 0x%08lx", static_cast<unsigned long>(second()));
}
