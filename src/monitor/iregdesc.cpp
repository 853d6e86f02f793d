/*
 * Shows and changes the stopped client's saved registers by name. One table ties each name to an
 * index in client_regs and, for some system registers, to a list of bit fields. The commands look
 * a name up with find_reg_ptr; format_reg then builds the text, either one "name=value" item or a
 * header line with a value line below it, and print_regs prints it. Setting a register uses the
 * same lookup but stores the whole word, whichever name was given. The commands answer 1 when done
 * and 0 when the arguments do not fit.
 */
#include "monitor/iregdesc.h"

#include <cstring>
#include <initializer_list>

#include "monitor/excepthand.h"
#include "monitor/icli.h"
#include "monitor/imain.h"
#include "monitor/istdio.h"

namespace Monitor {

namespace {

// Indexed by the exception code of the cause register. The names are padded to six characters,
// which the spacing of the expcode column counts on.
const char* const kExceptionCodes[] = {"extrn ", "tlbmod", "tlbld ", "tlbs  ", "adel  ", "ades  ", "ibe   ",
                                       "dbe   ", "sys   ", "brkpt ", "reserv", "cpunus", "arthov"};
constexpr uint32_t kExceptionCodeCount = sizeof kExceptionCodes / sizeof kExceptionCodes[0];

// Each row holds the field's name, its hex digits, the spaces after it, its mask and its shift; a
// null name ends the list. Digits plus spaces must equal the name's length plus 2, because the
// header puts two spaces after each name: "intmsk" takes 8 columns, so 2 digits need 6 spaces. A
// wrong sum shifts all later values away from their headings.
const ireg_desc kStatusFields[] = {
    {"cu", 1, 3, 0xF0000000, 28, nullptr}, {"bev", 1, 4, 0x400000, 22, nullptr}, {"ts", 1, 3, 0x200000, 21, nullptr},
    {"pe", 1, 3, 0x100000, 20, nullptr},   {"cm", 1, 3, 0x80000, 19, nullptr},   {"pz", 1, 3, 0x40000, 18, nullptr},
    {"swc", 1, 4, 0x20000, 17, nullptr},   {"isc", 1, 4, 0x10000, 16, nullptr},  {"intmsk", 2, 6, 0xFF00, 8, nullptr},
    {"kuo", 1, 4, 0x20, 5, nullptr},       {"ieo", 1, 4, 0x10, 4, nullptr},      {"kup", 1, 4, 0x8, 3, nullptr},
    {"iep", 1, 4, 0x4, 2, nullptr},        {"kuc", 1, 4, 0x2, 1, nullptr},       {"iec", 1, 4, 0x1, 0, nullptr},
    {nullptr, 0, 0, 0, 0, nullptr},
};
// expcode is shown as a six-character name, so its 3 spaces make up the 9 columns of its heading;
// the digit count serves only codes without a name.
const ireg_desc kCauseFields[] = {
    {"bd", 1, 3, 0x80000000, 31, nullptr},       {"ce", 1, 3, 0x30000000, 28, nullptr},
    {"extint", 2, 6, 0xFC00, 10, nullptr},       {"swint", 1, 6, 0x300, 8, nullptr},
    {"expcode", 1, 3, 0x3C, 2, kExceptionCodes}, {nullptr, 0, 0, 0, 0, nullptr},
};
const ireg_desc kContextFields[] = {
    {"PTEBase", 3, 6, 0xFFE00000, 21, nullptr}, {"BadVPN", 5, 3, 0x1FFFFC, 2, nullptr}, {nullptr, 0, 0, 0, 0, nullptr}};
const ireg_desc kTlbLowFields[] = {{"PFN  ", 5, 2, 0xFFFFF000, 12, nullptr}, {"N", 1, 2, 0x800, 11, nullptr},
                                   {"D", 1, 2, 0x400, 10, nullptr},          {"V", 1, 2, 0x200, 9, nullptr},
                                   {"G", 1, 2, 0x100, 8, nullptr},           {nullptr, 0, 0, 0, 0, nullptr}};
const ireg_desc kTlbHighFields[] = {
    {"VPN  ", 5, 2, 0xFFFFF000, 12, nullptr}, {"PID", 2, 3, 0xFC0, 6, nullptr}, {nullptr, 0, 0, 0, 0, nullptr}};
// 0x80000500 shows P as 1 and Index as 05: (0x80000500 & 0x3F00) >> 8 is 5.
const ireg_desc kIndexFields[] = {
    {"P", 1, 2, 0x80000000, 31, nullptr}, {"Index", 2, 5, 0x3F00, 8, nullptr}, {nullptr, 0, 0, 0, 0, nullptr}};
const ireg_desc kRandomFields[] = {{"Random", 2, 6, 0x3F00, 8, nullptr}, {nullptr, 0, 0, 0, 0, nullptr}};

// r0 to r31 plus mdhi and mdlo, which must stay the first 34 rows of reg_names, since print_regs
// walks them by position.
constexpr int32_t kGeneralRegisters = 34;
constexpr size_t kLineSize = 256;

// Returns the position of the terminator, so the next piece written there continues the line; the
// line is terminated even when n is 0.
char* Spaces(char* p, int32_t n) {
  for (int32_t i = 0; i < n; ++i) *p++ = ' ';
  *p = '\0';
  return p;
}

// Builds both lines in step. The header starts with the register's label and the value line with
// format_type spaces, which must match the label's length: 4 for "cr: ". The register is read
// once, so all fields come from the same value.
void FieldLines(const reg_name* d, char* value_line, char* header_line) {
  const uint32_t value = client_regs[d->reg_index];
  char* header = header_line + sprintf(header_line, "%s", d->register_name);
  char* line = Spaces(value_line, d->format_type);
  for (const ireg_desc* f = d->ptr_reg_desc_flds; f->ptr_field_name != nullptr; ++f) {
    header += sprintf(header, "%s  ", f->ptr_field_name);
    const uint32_t field = (value & f->fld_mask) >> f->fld_shift;
    // The mask leaves four bits, so codes 13 to 15 can occur but have no name; the bound sends
    // them to the number branch. A cause of 0x24 gives 0x24 >> 2 = 9, shown as "brkpt ".
    if (f->ptr_enum_list != nullptr && field < kExceptionCodeCount) {
      line += sprintf(line, "%s", f->ptr_enum_list[field]);
    } else {
      line = sprintn(field, 16, f->num_digits, line);
    }
    line = Spaces(line, f->num_spaces);
  }
}

// The name must be in reg_names, as the lookup's result is used without a test. The header is
// dropped, so this suits registers without fields.
void PrintNamed(const char* name) {
  char value[kLineSize], header[kLineSize];
  format_reg(find_reg_ptr(name), value, header);
  printf("%s", value);
}

}  // namespace

// The third number is the index in client_regs, not the processor's register number: f0 is at 32
// and mdhi at 65. The fourth is the padding before "=", so "r1/at" with 2 and "r10/t2" with 1 both
// end at column 7. Several rows may share an index: "c0_sr" shows register 67 as one hex word,
// "sr" the same word split into fields. Bare numbers name coprocessor 0 registers, so "4" is
// c0_ctxt and not r4. The null name at the end stops the lookup.
const reg_name reg_names[kRegisterNames] = {
    {"r0", "zero", 0, 0, nullptr, 0},
    {"r1", "at", 1, 2, nullptr, 0},
    {"r2", "v0", 2, 2, nullptr, 0},
    {"r3", "v1", 3, 2, nullptr, 0},
    {"r4", "a0", 4, 2, nullptr, 0},
    {"r5", "a1", 5, 2, nullptr, 0},
    {"r6", "a2", 6, 2, nullptr, 0},
    {"r7", "a3", 7, 2, nullptr, 0},
    {"r8", "t0", 8, 2, nullptr, 0},
    {"r9", "t1", 9, 2, nullptr, 0},
    {"r10", "t2", 10, 1, nullptr, 0},
    {"r11", "t3", 11, 1, nullptr, 0},
    {"r12", "t4", 12, 1, nullptr, 0},
    {"r13", "t5", 13, 1, nullptr, 0},
    {"r14", "t6", 14, 1, nullptr, 0},
    {"r15", "t7", 15, 1, nullptr, 0},
    {"r16", "s0", 16, 1, nullptr, 0},
    {"r17", "s1", 17, 1, nullptr, 0},
    {"r18", "s2", 18, 1, nullptr, 0},
    {"r19", "s3", 19, 1, nullptr, 0},
    {"r20", "s4", 20, 1, nullptr, 0},
    {"r21", "s5", 21, 1, nullptr, 0},
    {"r22", "s6", 22, 1, nullptr, 0},
    {"r23", "s7", 23, 1, nullptr, 0},
    {"r24", "t8", 24, 1, nullptr, 0},
    {"r25", "t9", 25, 1, nullptr, 0},
    {"r26", "k0", 26, 1, nullptr, 0},
    {"r27", "k1", 27, 1, nullptr, 0},
    {"r28", "gp", 28, 1, nullptr, 0},
    {"r29", "sp", 29, 1, nullptr, 0},
    {"r30", "fp", 30, 1, nullptr, 0},
    {"r31", "ra", 31, 1, nullptr, 0},
    {"mdhi", nullptr, 65, 3, nullptr, 0},
    {"mdlo", nullptr, 66, 3, nullptr, 0},
    {"f0", nullptr, 32, 1, nullptr, 0},
    {"f1", nullptr, 33, 1, nullptr, 0},
    {"f2", nullptr, 34, 1, nullptr, 0},
    {"f3", nullptr, 35, 1, nullptr, 0},
    {"f4", nullptr, 36, 1, nullptr, 0},
    {"f5", nullptr, 37, 1, nullptr, 0},
    {"f6", nullptr, 38, 1, nullptr, 0},
    {"f7", nullptr, 39, 1, nullptr, 0},
    {"f8", nullptr, 40, 1, nullptr, 0},
    {"f9", nullptr, 41, 1, nullptr, 0},
    {"f10", nullptr, 42, 0, nullptr, 0},
    {"f11", nullptr, 43, 0, nullptr, 0},
    {"f12", nullptr, 44, 0, nullptr, 0},
    {"f13", nullptr, 45, 0, nullptr, 0},
    {"f14", nullptr, 46, 0, nullptr, 0},
    {"f15", nullptr, 47, 0, nullptr, 0},
    {"f16", nullptr, 48, 0, nullptr, 0},
    {"f17", nullptr, 49, 0, nullptr, 0},
    {"f18", nullptr, 50, 0, nullptr, 0},
    {"f19", nullptr, 51, 0, nullptr, 0},
    {"f20", nullptr, 52, 0, nullptr, 0},
    {"f21", nullptr, 53, 0, nullptr, 0},
    {"f22", nullptr, 54, 0, nullptr, 0},
    {"f23", nullptr, 55, 0, nullptr, 0},
    {"f24", nullptr, 56, 0, nullptr, 0},
    {"f25", nullptr, 57, 0, nullptr, 0},
    {"f26", nullptr, 58, 0, nullptr, 0},
    {"f27", nullptr, 59, 0, nullptr, 0},
    {"f28", nullptr, 60, 0, nullptr, 0},
    {"f29", nullptr, 61, 0, nullptr, 0},
    {"f30", nullptr, 62, 0, nullptr, 0},
    {"f31", nullptr, 63, 0, nullptr, 0},
    {"0", "c0_inx", 72, 5, nullptr, 0},
    {"1", "c0_rand", 73, 2, nullptr, 0},
    {"4", "c0_ctxt", 74, 0, nullptr, 0},
    {"8", "c0_badvaddr", 71, 0, nullptr, 0},
    {"2", "c0_tlblo", 70, 3, nullptr, 0},
    {"10", "c0_tlbhi", 69, 0, nullptr, 0},
    {"12", "c0_sr", 67, 2, nullptr, 0},
    {"13", "c0_cause", 68, 2, nullptr, 0},
    {"14", "c0_epc", 64, 2, nullptr, 0},
    {"15", "c0_prid", 77, 0, nullptr, 0},
    {"sr: ", "sr", 67, 0, kStatusFields, 4},
    {"cr: ", "cr", 68, 0, kCauseFields, 4},
    {"ctxt: ", "ctxt", 74, 0, kContextFields, 6},
    {"tlblo: ", "tlblo", 70, 0, kTlbLowFields, 7},
    {"tlbhi: ", "tlbhi", 69, 0, kTlbHighFields, 7},
    {"index: ", "index", 72, 0, kIndexFields, 7},
    {"random: ", "random", 73, 0, kRandomFields, 8},
    {"pc", "start", 64, 0, nullptr, 0},
    {"fcsr", "", 78, 0, nullptr, 0},
    {"feir", "", 79, 0, nullptr, 0},
    {nullptr, nullptr, 0, 0, nullptr, 0},
};

// Tries both names of a row before the next row, so the first match in table order wins. Empty
// alternate names are skipped, and null means no match.
const reg_name* find_reg_ptr(const char* name) {
  for (const reg_name* d = reg_names; d->register_name != nullptr; ++d) {
    if (std::strcmp(d->register_name, name) == 0) return d;
    if (d->alt_reg_name != nullptr && d->alt_reg_name[0] != '\0' && std::strcmp(d->alt_reg_name, name) == 0) return d;
  }
  return nullptr;
}

// An empty header tells the caller that the register has no fields and needs one line only. With
// 0x1234 in r4 the value line is "r4/a0  =00001234  ".
void format_reg(const reg_name* d, char* value_line, char* header_line) {
  header_line[0] = '\0';
  if (d->ptr_reg_desc_flds != nullptr) {
    FieldLines(d, value_line, header_line);
    return;
  }
  char* p = value_line + sprintf(value_line, "%s", d->register_name);
  if (d->alt_reg_name != nullptr) p += sprintf(p, "/%s", d->alt_reg_name);
  p = Spaces(p, d->space_pad);
  sprintf(p, "=%08x  ", client_regs.Get(d->reg_index));
}

// Mode 1 prints the general registers four to a line and mode 3 the coprocessor 0 set; both ignore
// the name, which may then be null. Any other mode needs a name and answers 0 if it is unknown.
int32_t print_regs(int32_t mode, const char* name) {
  char value[kLineSize], header[kLineSize];
  if (mode == 1) {
    for (int32_t i = 0; i < kGeneralRegisters; ++i) {
      format_reg(&reg_names[i], value, header);
      printf("%s", value);
      if (i % 4 == 3) printf("\n");
    }
    printf("\n");
    return 1;
  }
  if (mode == 3) {
    for (const char* n : {"0", "1", "4"}) PrintNamed(n);
    // Formatted here rather than through PrintNamed because this register gets a line of its own,
    // with a break on both sides.
    format_reg(find_reg_ptr("8"), value, header);
    printf("\n%s\n", value);
    for (const char* n : {"2", "10", "12"}) PrintNamed(n);
    printf("\n");
    for (const char* n : {"13", "14", "15"}) PrintNamed(n);
    printf("\n");
    return 1;
  }
  const reg_name* d = find_reg_ptr(name);
  if (d == nullptr) return 0;
  format_reg(d, value, header);
  if (header[0] != '\0') printf("%s\n", header);
  printf("%s\n", value);
  return 1;
}

int32_t dump_regs(int32_t argc, char** argv, cmd_table*) {
  if (argc == 1) return print_regs(1, nullptr);
  if (argc != 2) return 0;
  // Tested before the name lookup, so "cp0" selects the whole set.
  if (std::strcmp(argv[1], "cp0") == 0) return print_regs(3, nullptr);
  return print_regs(0, argv[1]);
}

int32_t fill_reg(int32_t argc, char** argv, cmd_table*) {
  if (argc != 3) return 0;
  const reg_name* d = find_reg_ptr(argv[1]);
  if (d == nullptr) return 0;
  uint32_t value = 0;
  const char* end = zuz_atob(argv[2], &value, default_base, 0);
  // Rejects an argument with no digits, where the end has not moved, and one with trailing
  // characters. The register is written only after this, so bad input leaves it unchanged.
  if (end == argv[2] || *end != '\0') return 0;
  client_regs[d->reg_index] = value;
  return 1;
}

int32_t rs_sel(int32_t argc, char** argv, cmd_table*) {
  if (argc == 1) {
    printf(" Current register set = %s\n", default_reg_set != 0 ? "hardware" : "compiler");
    return 1;
  }
  if (argc != 2) return 0;
  if (std::strcmp(argv[1], "-c") == 0) {
    default_reg_set = 0;
  } else if (std::strcmp(argv[1], "-h") == 0) {
    default_reg_set = 1;
  } else {
    // An unknown option leaves the current choice as it was.
    return 0;
  }
  return 1;
}

}  // namespace Monitor
