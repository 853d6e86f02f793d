#include "monitor/idtcmds2.h"

#include <cstring>

#include "monitor/OstraConsole.h"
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

}  // namespace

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
