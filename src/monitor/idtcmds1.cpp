#include "monitor/idtcmds1.h"

#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/FlashChips.h"
#include "Platform/Board/SimulatedMemory.h"
#include "monitor/imain.h"
#include "monitor/istdio.h"

namespace Monitor {

Board::DecodedAddress CheckDecodes(uint32_t address, uint32_t bytes) {
  const Board::DecodedAddress decoded = Board::DecodeDeviceAddress(address, bytes);
  if (decoded.bus != Board::DeviceBus::kNone) return decoded;
  printf("\nBus error: no memory at 0x%08x\n", address);
  reenter_mon();
}

uint32_t BusLoad(uint32_t address, uint32_t bytes) {
  const Board::DecodedAddress decoded = CheckDecodes(address, bytes);
  if (decoded.bus == Board::DeviceBus::kFlash) return Board::LoadFlash(decoded.at, bytes);
  if (decoded.bus == Board::DeviceBus::kRegister) {
    switch (bytes) {
      case 1: return Board::LoadRegister8(decoded.at);
      case 2: return Board::LoadRegister16(decoded.at);
      default: return Board::LoadRegister(decoded.at);
    }
  }
  switch (bytes) {
    case 1: return Board::Load8(decoded.at);
    case 2: return Board::Load16(decoded.at);
    default: return Board::Load32(decoded.at);
  }
}

void BusStore(uint32_t address, uint32_t bytes, uint32_t value) {
  const Board::DecodedAddress decoded = CheckDecodes(address, bytes);
  if (decoded.bus == Board::DeviceBus::kFlash) return Board::StoreFlash(decoded.at, bytes, value);
  if (decoded.bus == Board::DeviceBus::kRegister) {
    switch (bytes) {
      case 1: Board::StoreRegister8(decoded.at, uint8_t(value)); return;
      case 2: Board::StoreRegister16(decoded.at, uint16_t(value)); return;
      default: Board::StoreRegister(decoded.at, value); return;
    }
  }
  switch (bytes) {
    case 1: Board::Store8(decoded.at, uint8_t(value)); return;
    case 2: Board::Store16(decoded.at, uint16_t(value)); return;
    default: Board::Store32(decoded.at, value); return;
  }
}

uint32_t last_addr = 0;
uint32_t last_range = 0;
int32_t last_acc_type = kWord;

namespace {

constexpr int32_t kMaxValues = 16;
constexpr int32_t kDumpLinesPerPage = 21;

uint32_t Unit(int32_t type) { return uint32_t(type & 7); }

uint8_t Byte(uint32_t address) { return uint8_t(BusLoad(address, 1)); }

// A unit's value; halfwords read sign-extended.
uint32_t Read(uint32_t address, int32_t type) {
  switch (Unit(type)) {
    case 1: return Byte(address);
    case 2: return uint32_t(int32_t(int16_t(BusLoad(address, 2))));
    default:
      if (address % 4 == 0) return BusLoad(address, 4);
      return uint32_t(Byte(address)) << 24 | uint32_t(Byte(address + 1)) << 16 | uint32_t(Byte(address + 2)) << 8 |
             Byte(address + 3);
  }
}

void Write(uint32_t address, int32_t type, uint32_t value) {
  CheckDecodes(type == kWordRight ? address & ~3u : address, Unit(type));
  switch (type) {
    case kByte: BusStore(address, 1, value); return;
    case kHalf: BusStore(address, 2, value); return;
    case kWordLeft: storewrdleft(address, value); return;
    case kWordRight: storewrdright(address, value); return;
    default:
      if (address % 4 == 0) {
        BusStore(address, 4, value);
      } else {
        storewrdleft(address, value);
        storewrdright(address + 3, value);
      }
  }
}

// A range word for commands whose BASE/COUNT counts units; answers the
// first address and the number of units, false when malformed.
bool Units(const char* word, int32_t type, uint32_t* start, uint32_t* count) {
  uint32_t second = 0;
  const int32_t kind = get_range(word, start, &second);
  if (kind < 0) return false;
  if (kind == 1) {
    *count = second;
  } else {
    *count = second < *start ? 0 : (second - *start) / Unit(type) + 1;
  }
  return true;
}

bool WaitForDot() {
  uint32_t ignored = 0;
  return get_value(&ignored) == 0;
}

void DumpLine(uint32_t address, int32_t type) {
  printf("\n%08v: ", address);
  if (type == kWord) {
    for (uint32_t i = 0; i < 16; i += 4) printf("%08v ", Read(address + i, kWord));
  } else {
    for (uint32_t i = 0; i < 16; i += 4)
      printf("%04.4v %04.4v ", Read(address + i, kHalf), Read(address + i + 2, kHalf));
  }
  putchar('*');
  for (uint32_t i = 0; i < 16; ++i) {
    const uint8_t c = Byte(address + i);
    putchar(c >= 0x20 && c < 0x7F ? c : '\'');
  }
  putchar('*');
}

}  // namespace

void storewrdleft(uint32_t address, uint32_t value) {
  for (uint32_t k = address & 3, i = 0; k + i < 4; ++i)
    BusStore(address + i, 1, uint8_t(value >> (24 - 8 * i)));
}

void storewrdright(uint32_t address, uint32_t value) {
  const uint32_t k = address & 3;
  for (uint32_t i = 0; i <= k; ++i) BusStore(address - i, 1, uint8_t(value >> (8 * i)));
}

int32_t get_access_type(int32_t argc, char** argv, int32_t* next) {
  int32_t type = kWord;
  int32_t i = 1;
  for (; i < argc - 1 && argv[i][0] == '-'; ++i) {
    for (const char* p = argv[i] + 1; *p != '\0'; ++p) {
      switch (*p) {
        case 'b': type = kByte; break;
        case 'h': type = kHalf; break;
        case 'w': type = kWord; break;
        case 'l': type = kWordLeft; break;
        case 'r': type = kWordRight; break;
        default: break;
      }
    }
  }
  *next = i;
  return type;
}

int32_t get_value_list(int32_t argc, char** argv, int32_t first, uint32_t* values) {
  int32_t n = 0;
  for (int32_t i = first; i < argc && n < kMaxValues; ++i) {
    const char* end = zuz_atob(argv[i], &values[n], default_base, 0);
    if (end == argv[i] || *end != '\0') return -1;
    ++n;
  }
  return n;
}

int32_t get_value(uint32_t* value) {
  char line[kLineBufferSize];
  if (get_line(line) == nullptr) return 2;
  const char* p = line;
  while (*p == ' ' || *p == '\t') ++p;
  if (*p == '.') return 0;
  if (*p == '\0') return 2;
  zuz_atob(p, value, default_base, 0);
  return 1;
}

int32_t fill(int32_t argc, char** argv, cmd_table*) {
  int32_t i = 0;
  const int32_t type = get_access_type(argc, argv, &i);
  if (i >= argc) return 0;
  uint32_t start = 0, second = 0;
  const int32_t kind = get_range(argv[i], &start, &second);
  if (kind < 0) return 0;
  const uint32_t unit = Unit(type);
  const uint64_t end = kind == 1 ? uint64_t(start) + (uint64_t(second) - 1) * unit : second;
  uint32_t values[kMaxValues] = {};
  int32_t count = get_value_list(argc, argv, i + 1, values);
  if (count < 0) return 0;
  if (count == 0) count = 1;
  if (kind == 1 && second == 0) return 1;
  for (uint64_t a = start, v = 0; a <= end; a += unit, v = (v + 1) % uint32_t(count))
    Write(uint32_t(a), type, values[v]);
  return 1;
}

int32_t sub(int32_t argc, char** argv, cmd_table*) {
  int32_t i = 0;
  const int32_t type = get_access_type(argc, argv, &i);
  if (i >= argc) return 0;
  uint32_t address = 0;
  const char* end = zuz_atob(argv[i], &address, default_base, default_seg);
  if (end == argv[i] || *end != '\0') return 0;
  for (;;) {
    switch (type) {
      case kByte: printf("0x%02x = %02x ", address, Read(address, kByte)); break;
      case kHalf: printf("0x%04.4x = %04.4x", address, Read(address, kHalf)); break;
      case kWord: printf("0x%08x= %08x ", address, Read(address, kWord)); break;
      default: printf("0x%08x = %08x ", address, Read(address & ~3u, kWord)); break;
    }
    uint32_t value = 0;
    const int32_t answer = get_value(&value);
    if (answer == 0) return 1;
    if (answer == 1) Write(address, type, value);
    address += Unit(type);
  }
}

int32_t dump(int32_t argc, char** argv, cmd_table*) {
  uint32_t start = last_addr, length = last_range;
  int32_t type = last_acc_type;
  if (argc > 1) {
    int32_t i = 0;
    type = get_access_type(argc, argv, &i);
    if (i >= argc) return 0;
    uint32_t second = 0;
    const int32_t kind = get_range(argv[i], &start, &second);
    if (kind < 0) return 0;
    const uint64_t end = kind == 1 ? uint64_t(start) + uint64_t(second) * Unit(type) : uint64_t(second);
    length = end < start ? 0 : uint32_t(end - start);
  }
  const uint32_t first = start & ~15u;
  const uint64_t last = (uint64_t(start) + length + 15) & ~uint64_t(15);
  int32_t lines = 0;
  uint64_t a = first;
  for (; a < last; a += 16) {
    DumpLine(uint32_t(a), type);
    if (++lines % kDumpLinesPerPage == 0 && a + 16 < last) {
      printf("\n");
      if (!askmore()) {
        a += 16;
        break;
      }
    }
  }
  printf("\n");
  last_addr = uint32_t(a < last ? a : last);
  last_range = length;
  last_acc_type = type;
  return 1;
}

int32_t movecmd(int32_t argc, char** argv, cmd_table*) {
  int32_t i = 0;
  const int32_t type = get_access_type(argc, argv, &i);
  if (i + 1 >= argc) return 0;
  uint32_t start = 0, count = 0, destination = 0;
  if (!Units(argv[i], type, &start, &count)) return 0;
  const char* end = zuz_atob(argv[i + 1], &destination, default_base, default_seg);
  if (end == argv[i + 1] || *end != '\0') return 0;
  if (type == kWordLeft || type == kWordRight) return 1;
  const uint32_t unit = Unit(type);
  const uint32_t rangeEnd = start + count * unit;
  const bool backwards = destination >= start && destination <= rangeEnd;
  for (uint32_t n = 0; n < count; ++n) {
    const uint32_t k = backwards ? count - 1 - n : n;
    Write(destination + k * unit, type, Read(start + k * unit, type));
  }
  return 1;
}

int32_t compare_cmd(int32_t argc, char** argv, cmd_table*) {
  int32_t i = 0;
  const int32_t type = get_access_type(argc, argv, &i);
  if (i + 1 >= argc || type == kWordLeft || type == kWordRight) return 0;
  uint32_t start = 0, count = 0, destination = 0;
  if (!Units(argv[i], type, &start, &count)) return 0;
  const char* end = zuz_atob(argv[i + 1], &destination, default_base, default_seg);
  if (end == argv[i + 1] || *end != '\0') return 0;
  const uint32_t unit = Unit(type);
  for (uint32_t n = 0; n < count; ++n) {
    const uint32_t a = start + n * unit, b = destination + n * unit;
    const uint32_t x = Read(a, type), y = Read(b, type);
    if (x == y) continue;
    printf("Miscompare: %08v=%08v and %08v=%08v\n", a, x, b, y);
    if (WaitForDot()) break;
  }
  return 1;
}

int32_t search_cmd(int32_t argc, char** argv, cmd_table*) {
  int32_t i = 0;
  const int32_t type = get_access_type(argc, argv, &i);
  if (i + 1 >= argc || type == kWordLeft || type == kWordRight) return 0;
  uint32_t start = 0, count = 0;
  if (!Units(argv[i], type, &start, &count)) return 0;
  uint32_t values[kMaxValues] = {};
  const int32_t n = get_value_list(argc, argv, i + 1, values);
  if (n < 1 || n > 2) return 0;
  uint32_t mask = n == 2 ? values[1] : 0xFFFFFFFF;
  if (type == kHalf) mask &= 0xFFFF;
  if (type == kByte) mask &= 0xFF;
  const uint32_t value = values[0] & mask;
  const uint32_t unit = Unit(type);
  for (uint32_t k = 0; k < count; ++k) {
    const uint32_t a = start + k * unit;
    const uint32_t x = Read(a, type);
    if ((x & mask) != value) continue;
    printf("Match: %08v=%08v\n", a, x);
    if (WaitForDot()) break;
  }
  return 1;
}

int32_t chk_sum(int32_t argc, char** argv, cmd_table*) {
  uint32_t start = 0xBFC00000, count = 0x20000;
  if (argc == 3) {
    const char* end = zuz_atob(argv[1], &start, default_base, default_seg);
    if (end == argv[1] || *end != '\0') return 0;
    end = zuz_atob(argv[2], &count, default_base, 0);
    if (end == argv[2] || *end != '\0') return 0;
  } else if (argc != 1) {
    return 0;
  }
  uint32_t sums[4] = {};
  for (uint64_t a = start; a < uint64_t(start) + count; a += 4)
    for (uint32_t lane = 0; lane < 4; ++lane) sums[lane] += Byte(uint32_t(a) + lane);
  for (int32_t lane = 0; lane < 4; ++lane) printf("Checksum for byte %d = %04x\n", lane, sums[lane] & 0xFFFF);
  return 1;
}

}  // namespace Monitor
