/* Flat .COM image: everything in one 64 KiB segment, loaded at 100h. */
OUTPUT_FORMAT(binary)
OUTPUT_ARCH(i386)
ENTRY(_start)

/* Stack kept free between the end of .bss and the top of the segment. */
__stack_reserve = 6144;

SECTIONS
{
    . = 0x100;
    .text : {
        KEEP(*(.text.entry))
        *(.text .text.*)
    }
    .rodata : {
        *(.rodata .rodata.*)
    }
    .init_array : ALIGN(4) {
        __init_array_start = .;
        KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*) SORT_BY_INIT_PRIORITY(.ctors.*)))
        KEEP(*(.init_array .ctors))
        __init_array_end = .;
    }
    .data : {
        *(.data .data.*)
    }
    __image_end = .;
    .bss (NOLOAD) : ALIGN(4) {
        __bss_start = .;
        *(.bss .bss.*)
        *(COMMON)
        . = ALIGN(2);
        __bss_end = .;
    }
    /* Tables of dynamic or indirect linking: a tiny-model .COM has none,
       and a non-empty one would land in the image unnoticed. Placed
       after .bss, so that the empty ones move nothing. */
    .unwanted (NOLOAD) : {
        *(.got .got.*) *(.igot .igot.*) *(.plt .plt.*) *(.iplt)
        *(.rel.*) *(.rela.*) *(.dynamic .dynsym .dynstr .interp)
    }
    /DISCARD/ : {
        *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr) *(.fini_array*) *(.dtors*)
    }
}

ASSERT(__bss_end - 0x100 + __stack_reserve <= 65024,
       "the program, its data and a 6 KiB stack do not fit in a .COM (65,024 bytes)")
ASSERT(SIZEOF(.unwanted) == 0,
       "GOT, PLT or relocation entries in a .COM: something is built as position-independent code")
ASSERT(__image_end - 0x100 <= 65024, "the .COM file is larger than 65,024 bytes")
