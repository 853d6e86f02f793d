#include "monitor/idtcomm.h"

#include <algorithm>
#include <vector>

#include "Platform/Board/DeviceAddressDecode.h"
#include "Platform/Board/SimulatedMemory.h"
#include "monitor/excepthand.h"
#include "monitor/idtio.h"
#include "monitor/istdio.h"

namespace Monitor {

uint32_t csum = 0;
int32_t ltfdin = -1, ltfdout = -1, rtfdin = -1, rtfdout = -1;

namespace {

constexpr uint8_t kAck = 0x06, kNak = 0x15, kControlZ = 0x1A;

struct LoadOptions {
  bool binary = false;
  bool fast = false;
  bool noAck = false;
  bool silent = false;
  bool sendReturn = false;
};

// Stores a downloaded byte where RAM decodes (kseg0 and kseg1 as the
// device decodes them); bytes for addresses outside it are dropped.
void StoreLoaded(uint32_t address, uint8_t byte) {
  const Board::DecodedAddress decoded = Board::DecodeDeviceAddress(address);
  if (decoded.bus == Board::DeviceBus::kRAM) Board::Store8(decoded.at, byte);
}

uint32_t Word(int32_t fd, bool binary) {
  uint32_t word = 0;
  for (int i = 0; i < 4; ++i) word = word << 8 | (get_pair(fd, binary) & 0xFF);
  return word;
}

void SkipToS(int32_t fd) {
  while (getc(fd) != 'S') {
  }
}

void Answer(int32_t fd, const LoadOptions& options, bool good) {
  if (options.noAck) return;
  const uint8_t c = good ? kAck : kNak;
  write(fd, &c, 1);
}

// Reads the records up to the end record. False when the load stopped
// before it.
bool Records(int32_t fd, const LoadOptions& options, int32_t* records) {
  for (int32_t n = 1;; ++n) {
    *records = n;
    SkipToS(fd);
    csum = 0;
    const int type = getc(fd);
    const uint32_t count = get_pair(fd, options.binary);
    if (count >= 256) {
      printf("record %d: invalid length\n", n);
      return false;
    }
    bool end = false;
    switch (type) {
      case '0':
        for (uint32_t i = 1; i < count; ++i) get_pair(fd, options.binary);
        break;
      case '3': {
        const uint32_t address = Word(fd, options.binary);
        for (uint32_t i = 5; i < count; ++i) StoreLoaded(address + i - 5, uint8_t(get_pair(fd, options.binary)));
        break;
      }
      case '7':
        client_regs[R_EPC] = Word(fd, options.binary);
        if (count != 5) printf("record %d: type 7 record bad\n", n);
        end = true;
        break;
      default: printf("record %d: unknown record type, %c\n", n, type); break;
    }
    if (!end || count == 5) {
      const uint32_t calculated = ~csum & 0xFF;
      const uint32_t received = get_pair(fd, options.binary) & 0xFF;
      if (calculated != received)
        printf("record %d: checksum error, calculated 0x%x, received 0x%x\n", n, calculated, received);
      Answer(fd, options, calculated == received);
    }
    if (!options.silent) printf(".");
    if (end) return true;
  }
}

// How many bytes from the address lie in committed memory, up to count.
uint32_t CommittedLength(uint32_t address, uint32_t count) {
  uint32_t low = 0;
  for (uint32_t high = count; low < high;) {
    const uint32_t mid = low + (high - low + 1) / 2;
    if (Board::DecodeDeviceAddress(address, mid).bus == Board::DeviceBus::kRAM) {
      low = mid;
    } else {
      high = mid - 1;
    }
  }
  return low;
}

// Reads the rest of a block in chunks, storing each byte only where memory
// decodes.
void LoadRest(int32_t fd, uint32_t address, uint32_t count) {
  std::vector<uint8_t> chunk(std::min<uint32_t>(count, 1u << 20));
  for (uint32_t done = 0; done < count;) {
    const uint32_t n = std::min<uint32_t>(count - done, uint32_t(chunk.size()));
    read(fd, chunk.data(), int32_t(n));
    for (uint32_t i = 0; i < n; ++i) StoreLoaded(address + done + i, chunk[i]);
    done += n;
  }
}

// The fast load: address, count, then the bytes. Every read polls the lines
// before it takes a byte, and a line that is never idle gives each poll a
// byte the read did not ask for; so what lands in memory comes in one read,
// leaving the ring a few bytes ahead rather than one more per chunk. The
// count comes from the wire: bytes beyond decoded memory are read (in large
// chunks, for the same reason) and dropped.
void FastLoad(int32_t fd) {
  SkipToS(fd);
  const uint32_t address = Word(fd, true) & ~3u;
  const uint32_t count = Word(fd, true);
  client_regs[R_EPC] = address;
  const uint32_t stored = CommittedLength(address, count);
  if (stored != 0) {
    std::vector<uint8_t> bytes(stored);
    read(fd, bytes.data(), int32_t(stored));
    Board::WriteBytes(Board::DecodeDeviceAddress(address, stored).at, bytes.data(), stored);
  }
  LoadRest(fd, address + stored, count - stored);
  printf("Done: %d records, initial pc: 0x%x\n", count, address);
}

const char* const kTerminalHelp[] = {
    "\nTerminal emulation",
    "The escape character is ^z (control-z)",
    "Download - enter the command to copy the s-record file to the port",
    "       connected to target (do not enter carriage return)",
    "       Enter ^zl",
    "Help - Enter ^z?",
    "Quit - Enter ^zq ",
};

// A byte from a non-blocking descriptor, or -1.
int ReadNow(int32_t fd) {
  uint8_t c = 0;
  return read(fd, &c, 1) == 1 ? c : -1;
}

int WaitFor(int32_t fd) {
  for (;;)
    if (const int c = ReadNow(fd); c >= 0) return c;
}

}  // namespace

uint32_t get_pair(int32_t fd, bool binary) {
  uint32_t value = 0;
  if (binary) {
    value = uint32_t(getc(fd));
  } else {
    const uint32_t high = a_con_bin(char(getc(fd)));
    const uint32_t low = a_con_bin(char(getc(fd)));
    value = high < 16 && low < 16 ? high << 4 | low : 256;
  }
  csum += value;
  return value;
}

int32_t load(int32_t argc, char** argv, cmd_table*) {
  LoadOptions options;
  int32_t i = 1;
  for (; i < argc && argv[i][0] == '-'; ++i) {
    for (const char* p = argv[i] + 1; *p != '\0'; ++p) {
      switch (*p) {
        case 'b': options.binary = true; break;
        case 'f': options.fast = true; break;
        case 'a': options.noAck = true; break;
        case 's': options.silent = true; break;
        case 'e': options.sendReturn = true; break;
        default: return 1;
      }
    }
  }
  if (argc - i > 1) return 0;
  const char* device = i < argc ? argv[i] : "tty0";
  const int32_t fd = open(device, 2);
  if (fd < 0) {
    printf("can't open %s\n", device);
    return 0;
  }
  const bool raw = options.binary || options.fast;
  if (raw) ioctl(fd, kIoctlRaw, 1);
  if (options.sendReturn) write(fd, "\r", 1);
  if (options.fast) {
    FastLoad(fd);
  } else {
    int32_t records = 0;
    if (Records(fd, options, &records)) printf("Done: %d records, initial pc: 0x%x\n", records, client_regs.Get(R_EPC));
  }
  if (raw) ioctl(fd, kIoctlRaw, 0);
  close(fd);
  return 1;
}

void to_transpar() {
  close(stdin);
  ltfdin = open("tty0", 0);
  ltfdout = open("tty0", 1);
  rtfdin = open("tty1", 0);
  rtfdout = open("tty1", 1);
  for (int32_t fd : {ltfdin, rtfdin}) {
    ioctl(fd, kIoctlNonBlocking, 1);
    ioctl(fd, kIoctlRaw, 1);
  }
}

void from_transpar() {
  for (int32_t* fd : {&ltfdin, &ltfdout, &rtfdin, &rtfdout}) {
    close(*fd);
    *fd = -1;
  }
  stdin = open("tty0", 0);
}

int32_t em(int32_t, char**, cmd_table* table) {
  printf("Terminal Emulation - Control-z? (^z?) For Help\n");
  for (int32_t i = 0; i < 10000; ++i) {
    [[maybe_unused]] volatile int32_t pass = i;
  }
  to_transpar();
  write(rtfdout, "\r", 1);
  for (bool done = false; !done;) {
    if (const int c = ReadNow(rtfdin); c >= 0) {
      const uint8_t byte = uint8_t(c);
      write(ltfdout, &byte, 1);
      continue;
    }
    const int c = ReadNow(ltfdin);
    if (c < 0) continue;
    if (c != kControlZ) {
      const uint8_t byte = uint8_t(c);
      write(rtfdout, &byte, 1);
      continue;
    }
    switch (WaitFor(ltfdin)) {
      case 'l': execute_cmd_str("l -e -a tty1", table); break;
      case 'q': done = true; break;
      case '?':
        for (const char* line : kTerminalHelp) printf("%s\n", line);
        break;
      default: break;
    }
  }
  from_transpar();
  printf("\n");
  return 1;
}

}  // namespace Monitor
