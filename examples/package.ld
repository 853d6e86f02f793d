/* An embedded package's executable: the code at 0x10000, the globals from
   address 0 in the order the package builder lays them out, then lld's
   .got, which the builder does not read. */
ENTRY(start)
SECTIONS
{
  .text 0x10000 : { *(.text) }
  .data 0 : { *(.data) }
  .rodata : { *(.rodata) }
  .sdata : { *(.sdata) }
  .bss : { *(.bss.small) }
  .sbss : { *(.sbss) }
  .got : { *(.got) }
  /DISCARD/ : { *(.bss) *(.reginfo) *(.MIPS.abiflags) *(.pdr) }
}
