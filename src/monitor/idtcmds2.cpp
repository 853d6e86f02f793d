#include "monitor/idtcmds2.h"

#include <cstring>

#include "Platform/Board/Processor.h"
#include "monitor/OstraConsole.h"
#include "monitor/excepthand.h"
#include "monitor/icli.h"
#include "monitor/idtio.h"
#include "monitor/istdio.h"

namespace Monitor {

namespace {

// Shows the speeds one after another until a carriage return picks one.
void ChooseSpeed(int32_t fd) {
  printf("Hit space until desired baud rate - then <cr>\n");
  for (int32_t i = 0;; i = (i + 1) % kBaudRates) {
    printf("%s\r", br[i]);
    if (getc(fd) == '\r') {
      ioctl(fd, kIoctlSpeed, i);
      return;
    }
  }
}

void SetNamedSpeed(int32_t fd, const char* name) {
  for (int32_t i = 0; i < kBaudRates; ++i) {
    if (std::strcmp(br[i], name) != 0) continue;
    printf("New speed %s\n", br[i]);
    ioctl(fd, kIoctlSpeed, i);
    return;
  }
  printf("%s is an invalid speed. Avaliable speeds are:\n", name);
  for (int32_t i = 0; i < kBaudRates; ++i) printf("%d] %s\n", i, br[i]);
}

constexpr uint32_t kFirstLineBit = 10;
constexpr int32_t kExternalLines = 6;

// The line of the highest interrupt bit above bit 10.
int32_t InterruptLine() {
  int32_t line = 0;
  for (int32_t n = 0; n < kExternalLines; ++n)
    if (remote_int & (1u << (kFirstLineBit + n))) line = n;
  return line;
}

int32_t EnableLine(const char* word) {
  if (std::strcmp(word, "cons") == 0) {
    ioctl(stdin, kIoctlRemoteBreakOn, 0);
    return 1;
  }
  uint32_t line = 0;
  const bool negative = word[0] == '-';
  const char* end = zuz_atoui(negative ? word + 1 : word, &line, 10);
  if (end == (negative ? word + 1 : word) || *end != '\0') return 0;
  if (negative || line >= uint32_t(kExternalLines)) {
    printf("Must be an ext. int. # 0-5)\n");
    return 0;
  }
  remote_int = 1u << (kFirstLineBit + line) | Board::kStatusPreviousInterruptEnable;
  return 1;
}

}  // namespace

int32_t dbgint(int32_t argc, char** argv, cmd_table*) {
  if (argc == 1) {
    printf("Debug int. %s\n", remote_int != 0 ? "enabled" : "disabled");
    if (remote_int != 0) printf("Interrupt line %d\n", InterruptLine());
    return 1;
  }
  if (argc == 3 && std::strcmp(argv[1], "-e") == 0) return EnableLine(argv[2]);
  if (argc == 2 && std::strcmp(argv[1], "-d") == 0) {
    disable_int(~(remote_int & Board::kStatusInterruptMask));
    clear_remote_int();
    ioctl(stdin, kIoctlRemoteBreakOff, 0);
    remote_int = 0;
    return 1;
  }
  return 0;
}

int32_t setbaud(int32_t argc, char** argv, cmd_table*) {
  if (argc < 2 || argc > 3) return 0;
  const int32_t fd = open(argv[1], 0);
  if (fd < 0) return 0;
  if (argc == 2) {
    ChooseSpeed(fd);
    close(fd);
    printf("\n");
  } else {
    SetNamedSpeed(fd, argv[2]);
    close(fd);
  }
  return 1;
}

}  // namespace Monitor
