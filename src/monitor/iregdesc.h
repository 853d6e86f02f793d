// The names of the client's saved registers, how each is shown, and the
// register commands "dr", "fr" and "regsel".
#pragma once

#include <cstdint>

namespace Monitor {

struct cmd_table;

struct ireg_desc {
  const char* ptr_field_name;  // null ends a list
  uint16_t num_digits;
  uint16_t num_spaces;
  uint32_t fld_mask;
  uint32_t fld_shift;
  const char* const* ptr_enum_list;  // texts shown instead of the number, or null
};

struct reg_name {
  const char* register_name;  // null ends the table
  const char* alt_reg_name;
  uint16_t reg_index;  // the slot in the save area
  uint16_t space_pad;
  const ireg_desc* ptr_reg_desc_flds;
  int32_t format_type;  // a field register: the spaces that start its value line
};

inline constexpr int32_t kRegisterNames = 87;
extern const reg_name reg_names[kRegisterNames];

const reg_name* find_reg_ptr(const char* name);
// The display of one register from client_regs: a plain register's whole
// text in the value line, a field register's header and value lines.
void format_reg(const reg_name* description, char* value_line, char* header_line);
// Mode 0: the register or field group named; 1: the general registers;
// 3: the coprocessor-0 registers. 0 when the name is unknown.
int32_t print_regs(int32_t mode, const char* name);

int32_t dump_regs(int32_t argc, char** argv, cmd_table* table);
int32_t fill_reg(int32_t argc, char** argv, cmd_table* table);
int32_t rs_sel(int32_t argc, char** argv, cmd_table* table);

}  // namespace Monitor
