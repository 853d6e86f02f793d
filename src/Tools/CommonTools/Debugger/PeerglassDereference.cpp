#include "Tools/CommonTools/Debugger/PeerglassDereference.h"

#include <new>

#include "Tools/CommonTools/Debugger/PeerglassReference.h"
#include "Tools/CommonTools/Debugger/PeerglassTarget.h"
#include "Tools/CommonTools/Debugger/PeerglassText.h"

PeerglassDereference* PeerglassDereference::Construct(PeerglassTarget* target, PeerglassUint32 reference) {
  if (!target) return nullptr;
  return new (std::nothrow) PeerglassDereference(target, reference);
}

PeerglassDereference::PeerglassDereference(PeerglassTarget* target, PeerglassUint32 reference)
    : target(target), startReference(reference) {
  PeerglassUint32 current = reference;
  while (locators.size() < kMaxChain) {
    PeerglassAddress address = LocatorAddressOf(*target, current);
    if (address == 0) return;
    auto locator = std::make_unique<PeerglassLocator>(target, address);
    bool indirect = locator->IsIndirect();
    current = locator->NextReference();
    locators.push_back(std::move(locator));
    if (!indirect) {
      referent.reset(locators.back()->ResolveLocator());
      return;
    }
  }
}

PeerglassUint32 PeerglassDereference::FollowHitchedIndirections(PeerglassTarget& target, PeerglassUint32 reference) {
  PeerglassUint32 current = reference;
  for (std::size_t step = 0; step < kMaxChain; ++step) {
    PeerglassAddress address = LocatorAddressOf(target, current);
    if (address == 0) return 0;
    PeerglassLocator locator(&target, address);
    if (locator.address() == 0) return 0;
    if (!locator.IsIndirect() || !locator.ReadHitch()) return current;
    current = locator.NextReference();
  }
  return 0;
}

bool PeerglassDereference::ObjectNameOf(PeerglassTarget& target, PeerglassUint32 reference, char* name) {
  PeerglassUint32 named = FollowHitchedIndirections(target, reference);
  name[0] = 0;
  return named != 0 && target.objectNames().ObjectName(named, name, nullptr) == 0 && name[0] != 0;
}

void PeerglassDereference::WriteReferentDescription(PeerglassTextWriter& out, bool multiLine, bool numeric) const {
  PeerglassClass& record = referent->classRecord();
  if (record.name())
    out.Append(record.name());
  else
    out.Write("<unknown %d>", static_cast<int>(record.number()));
  if (numeric) out.Write("(%d)", static_cast<int>(record.number()));
  if (const char* scripted = record.scriptedMethodName()) out.Write(" (ScriptedMethod %s)", scripted);
  out.Write(" at 0x%08lx", static_cast<unsigned long>(referent->address()));
  PeerglassInt32 length = static_cast<PeerglassInt32>(referent->length());
  PeerglassInt32 fixed = referent->FixedFieldsLength();
  if (length < 0)
    out.Append(" [length unknown]");
  else if (fixed < 0)
    out.Write(" [%d bytes]", static_cast<int>(length));
  else
    out.Write(" [%d+%d bytes]", static_cast<int>(fixed), static_cast<int>(length - fixed));
  char flags[PeerglassInstance::kFlagLetters + 1];
  referent->FormatFlags(flags);
  out.Write(" %s", flags);
  char locatorText[kPeerglassTextBufferSize];
  PeerglassTextWriter text(locatorText, sizeof locatorText);
  const PeerglassLocator& last = *locators.back();
  if (numeric)
    last.WriteShortText(text);
  else if (multiLine)
    last.WriteMultiLineText(text);
  else
    last.WriteOneLineText(text);
  if (text.length() > 0) out.Append(multiLine ? "\n" : "; ").Append(text.text());
}

int PeerglassDereference::Format(char* buffer, bool multiLine, bool numeric) const {
  PeerglassTextWriter out(buffer, kPeerglassFormatBufferSize);
  char name[kPeerglassTextBufferSize], package[kPeerglassTextBufferSize];
  if (referent && ObjectNameOf(*target, startReference, name)) out.Write("\"%s\": ", name);
  PeerglassUint32 current = startReference;
  for (const auto& locator : locators) {
    if (!multiLine && target->objectNames().IndexicalName(current, name, package) == 0)
      out.Write("<%s>.%s", package, name);
    else
      out.Write("0x%08lx", static_cast<unsigned long>(current));
    if (ClassOfReference(current) == PeerglassReferenceClass::domestic) {
      current = locator->AsReference();
      out.Write(" > 0x%08lx", static_cast<unsigned long>(current));
    }
    if (locator->IsIndirect()) {
      out.Append(" -> ");
      current = locator->NextReference();
    }
  }
  if (locators.empty() || locators.back()->IsIndirect()) {
    WriteReferenceText(out, current);
  } else if (referent) {
    out.Append(" => ");
    WriteReferentDescription(out, multiLine, numeric);
  } else {
    out.Append(": ");
    locators.back()->WriteStateText(out);
  }
  return out.length();
}

int PeerglassDereference::FormatLocator(char* buffer) const {
  PeerglassTextWriter out(buffer, kPeerglassFormatBufferSize);
  if (locators.empty()) return 0;
  out.Write("Reference : 0x%08lx\n", static_cast<unsigned long>(startReference));
  locators.front()->WriteLongText(out);
  return out.length();
}

int PeerglassDereference::FormatReferenceAsField(char* buffer, std::size_t capacity, PeerglassTarget* target,
                                                 PeerglassUint32 reference, bool showNames) {
  PeerglassTextWriter out(buffer, capacity);
  if (!target) return 0;
  PeerglassDereference dereference(target, reference);
  const auto& chain = dereference.chain();
  unsigned long value = reference;
  if (!dereference.Referent()) {
    if (chain.empty() || chain.back()->IsIndirect()) {
      if (!chain.empty()) out.Write("0x%08lx -> ", value);
      WriteReferenceText(out, chain.empty() ? reference : chain.back()->NextReference());
    } else {
      out.Write("0x%08lx%s ", value, chain.size() == 1 ? ":" : " ->");
      chain.back()->WriteStateText(out);
    }
    return out.length();
  }
  PeerglassInstance& referent = *dereference.Referent();
  const char* className = referent.classRecord().name();
  out.Write("0x%08lx => %s", value, className ? className : "");
  char name[kPeerglassTextBufferSize], package[kPeerglassTextBufferSize];
  if (showNames) {
    if (target->objectNames().IndexicalName(reference, name, package) == 0) out.Write(" <%s>.%s", package, name);
  } else {
    out.Write(" at 0x%08lx", static_cast<unsigned long>(referent.address()));
  }
  if (ObjectNameOf(*target, reference, name)) out.Write(" :\"%s\"", name);
  return out.length();
}
