#include "monitor/OstraFlash.h"

#include "monitor/OstraFlashProg.h"
#include "monitor/icli.h"
#include "monitor/idtcmds1.h"
#include "monitor/istdio.h"

namespace Monitor {

int32_t program_flash(int32_t argc, char** argv, cmd_table*) {
  int32_t next = 1;
  const uint32_t unit = uint32_t(get_access_type(argc, argv, &next) & 7);
  if (next + 1 >= argc) return 0;
  uint32_t start = 0, second = 0;
  const int32_t kind = get_range(argv[next], &start, &second);
  if (kind < 0) return 0;
  uint32_t destination = 0;
  const char* end = zuz_atob(argv[next + 1], &destination, default_base, default_seg);
  if (end == argv[next + 1] || *end != '\0') return 0;
  const uint32_t count = kind == 1 ? second * unit : second - start;
  printf("Programming flash: 0x%X bytes starting at 0x%X\n", count, destination);
  if (FlashProgram(start, destination, count, 1, 0) != kFlashOk) printf("=== Flash programming error!\n");
  return 1;
}

}  // namespace Monitor
