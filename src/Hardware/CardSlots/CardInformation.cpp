#include "Hardware/CardSlots/CardInformation.h"

namespace CardSlots {

namespace {

uint32_t Step(bool inAttributeSpace) { return inAttributeSpace ? 2 : 1; }

// The "CIS" a link target's body starts with.
constexpr uint8_t kLinkTargetMark[3] = {0x43, 0x49, 0x53};

}  // namespace

bool CardSpace::InCommonWindow(uint32_t address) const {
  return address >= CommonAddress() && address - CommonAddress() < WindowSize();
}

bool CardSpace::InAttributeWindow(uint32_t address) const {
  return address >= AttributeAddress() && address - AttributeAddress() < WindowSize();
}

bool CardSpace::InWindow(bool inAttributeSpace, uint32_t address) const {
  return inAttributeSpace ? InAttributeWindow(address) : InCommonWindow(address);
}

uint8_t CardSpace::ReadInWindow(bool inAttributeSpace, uint32_t address) {
  return InWindow(inAttributeSpace, address) ? ReadByte(address) : 0xFF;
}

uint32_t NextTupleAddress(CardSpace &space, bool inAttributeSpace, uint32_t tuple, bool *endOfChain) {
  const uint32_t step = Step(inAttributeSpace);
  const uint8_t link = space.ReadInWindow(inAttributeSpace, tuple + step);
  *endOfChain = link == 0xFF;
  return tuple + step * (link + 2u);
}

uint32_t LinkDestinationAddress(CardSpace &space, bool inAttributeSpace, uint32_t tuple) {
  uint32_t step = Step(inAttributeSpace);
  // A card whose attribute memory shows through its common memory carries
  // its chain at the start of common memory with the attribute spacing.
  if (!inAttributeSpace && tuple == space.CommonAddress() && space.ReadInWindow(false, tuple + 1) == 0xFF &&
      space.ReadInWindow(false, tuple + 2) == 0xFF && space.ReadInWindow(false, tuple + 3) == 0xFF &&
      space.ReadInWindow(false, tuple + 4) == 0x0C && space.ReadInWindow(false, tuple + 29) == 0xA0) {
    step = 2;
  }
  uint32_t value = 0;
  for (uint32_t i = 0; i < 4; ++i) {
    value |= uint32_t{space.ReadInWindow(inAttributeSpace, tuple + step * (2 + i))} << (8 * i);
  }
  return value;
}

bool FindTuple(CardSpace &space, uint32_t start, uint8_t code, FoundTuple *found) {
  bool inAttribute;
  bool commonLinkPending = false;
  bool attributeLinkPending = false;
  uint32_t linkTarget = 0;
  if (space.InCommonWindow(start)) {
    inAttribute = false;
  } else if (space.InAttributeWindow(start)) {
    // The chain in attribute memory goes on at the start of common memory
    // unless a tuple says otherwise.
    inAttribute = true;
    commonLinkPending = true;
    linkTarget = space.CommonAddress();
  } else {
    return false;
  }

  uint32_t address = start;
  uint32_t tuples = 0;
  uint32_t nulls = 0;
  bool endAtNextPass = false;
  for (;;) {
    const uint8_t here = endAtNextPass ? kTupleEnd : space.ReadInWindow(inAttribute, address);
    endAtNextPass = false;
    if (here == code) {
      found->body = address + 2 * Step(inAttribute);
      found->inAttributeSpace = inAttribute;
      found->next = address;
      if (code != kTupleEnd) {
        bool end;
        found->next = NextTupleAddress(space, inAttribute, address, &end);
      }
      return true;
    }
    if (++tuples > kMaximumTuples) return false;

    bool endOfChain = false;
    bool linkEnd = false;
    switch (here) {
      case kTupleLongLinkCommon:
        linkTarget = LinkDestinationAddress(space, inAttribute, address) + space.CommonAddress();
        commonLinkPending = true;
        address = NextTupleAddress(space, inAttribute, address, &linkEnd);
        break;
      case kTupleLongLinkAttribute:
        linkTarget = LinkDestinationAddress(space, inAttribute, address) + space.AttributeAddress();
        attributeLinkPending = true;
        commonLinkPending = false;
        address = NextTupleAddress(space, inAttribute, address, &linkEnd);
        break;
      case kTupleNoLink:
        commonLinkPending = false;
        address = NextTupleAddress(space, inAttribute, address, &linkEnd);
        break;
      case kTupleNull:
        if (++nulls > kMaximumNullTuples) {
          if (!inAttribute) return false;
          endOfChain = true;
        } else {
          address += Step(inAttribute);
        }
        break;
      case kTupleEnd:
        endOfChain = true;
        break;
      default:
        address = NextTupleAddress(space, inAttribute, address, &linkEnd);
        break;
    }

    if (!endOfChain) {
      if (!space.InWindow(inAttribute, address)) return false;
      endAtNextPass = linkEnd;
      continue;
    }

    // The end of this chain: follow the link still pending, if any.
    if (commonLinkPending) {
      commonLinkPending = false;
      inAttribute = false;
    } else if (attributeLinkPending) {
      attributeLinkPending = false;
      inAttribute = true;
    } else {
      return false;
    }
    address = linkTarget;
    if (!space.InWindow(inAttribute, address)) return false;
    const uint8_t first = space.ReadByte(address);
    const bool atCommonStart = !inAttribute && address == space.CommonAddress();
    if (first != kTupleLinkTarget && !(atCommonStart && first == kTupleLongLinkCommon)) return false;
  }
}

bool CardInformation::FirstTuple(TupleSearchInfo &info) {
  if (!validCIS_) return false;
  return GetTuple(space_.AttributeAddress(), info);
}

bool CardInformation::NextTuple(TupleSearchInfo &info) {
  if (!validCIS_) return false;
  return GetTuple(info.reserved, info);
}

bool CardInformation::GetTuple(uint32_t start, TupleSearchInfo &info) {
  FoundTuple found;
  if (!FindTuple(space_, start, static_cast<uint8_t>(info.desiredTuple), &found)) return false;
  info.reserved = found.next;
  if (info.buffer != nullptr) ReadTuple(found, info.buffer, info.bufferLength);
  return true;
}

void CardInformation::ReadTuple(const FoundTuple &found, uint8_t *buffer, uint32_t length) {
  const uint32_t step = Step(found.inAttributeSpace);
  for (uint32_t i = 0; i < length; ++i) {
    buffer[i] = space_.ReadInWindow(found.inAttributeSpace, found.body + step * i);
  }
}

bool CardInformation::CheckForValidCIS() {
  validCIS_ = true;
  const uint8_t firstAttribute = space_.ReadInWindow(true, space_.AttributeAddress());
  const uint8_t firstCommon = space_.ReadInWindow(false, space_.CommonAddress());
  const bool plausibleStart = firstAttribute == kTupleLinkTarget || firstAttribute == kTupleDevice ||
                              firstAttribute == kTupleLongLinkCommon || firstCommon == kTupleLongLinkCommon ||
                              firstCommon == kTupleLinkTarget;
  if (plausibleStart) {
    uint8_t mark[3] = {};
    TupleSearchInfo target{kTupleLinkTarget, mark, sizeof mark, 0};
    const bool markGood =
        !GetTuple(space_.AttributeAddress(), target) ||
        (mark[0] == kLinkTargetMark[0] && mark[1] == kLinkTargetMark[1] && mark[2] == kLinkTargetMark[2]);
    TupleSearchInfo end{kTupleEnd, nullptr, 0, 0};
    if (markGood && GetTuple(space_.AttributeAddress(), end)) return true;
  }
  validCIS_ = false;
  return false;
}

uint32_t CardInformation::SlotSpeed(bool cardOptionInserted) {
  constexpr uint32_t kDefaultSpeed = 250;
  if (cardOptionInserted) return kDefaultSpeed;
  uint8_t body[255];
  TupleSearchInfo device{kTupleDevice, body, sizeof body, 0};
  if (!FirstTuple(device)) return kDefaultSpeed;
  uint32_t code = 7;
  for (uint8_t byte : body) {
    if (byte == 0xFF) break;
    if ((byte & 7u) < code) code = byte & 7u;
  }
  switch (code) {
    case 2:
      return 200;
    case 3:
      return 150;
    case 4:
      return 100;
    default:
      return kDefaultSpeed;
  }
}

}  // namespace CardSlots
