# Start-up code of a .COM program built with g++ -m16.
# DOS enters at offset 100h with CS = DS = ES = SS = the PSP and only SP set;
# the compiled code addresses the stack through ESP and expects DF = 0.
        .section .text.entry,"ax",@progbits
        .globl  _start

        # The errorlevels of the refusals (100, 101, 102): SI starts at the
        # first and each passed check adds one.
        .set    errorlevel_needs_386, 100
        .set    errorlevel_needs_vga, errorlevel_needs_386 + 1
        .set    errorlevel_needs_dos3, errorlevel_needs_vga + 1

        # The machine checks come first and are plain 8086 code: on an 8086
        # or a 286 the first 32-bit instruction would already go wrong.
        .code16
_start:
        # 386 or later. FLAGS bits 12-15 always read as set on an 8086 and,
        # in real mode, bits 12-14 always read as clear on a 286.
        movw    $needs_386, %dx
        movw    $errorlevel_needs_386, %si
        pushf
        popw    %ax
        movw    %ax, %cx
        andw    $0x0fff, %ax
        pushw   %ax
        popf
        pushf
        popw    %ax
        andw    $0xf000, %ax
        cmpw    $0xf000, %ax
        je      refuse
        movw    %cx, %ax
        orw     $0x7000, %ax
        pushw   %ax
        popf
        pushf
        popw    %ax
        pushw   %cx
        popf
        testw   $0x7000, %ax
        jz      refuse

        # A VGA: the display combination call answers 1Ah, and the active
        # display is a VGA with a monochrome (07h) or colour (08h) monitor.
        movw    $needs_vga, %dx
        incw    %si             # errorlevel_needs_vga
        movw    $0x1a00, %ax
        int     $0x10
        cmpb    $0x1a, %al
        jne     refuse
        cmpb    $0x07, %bl
        je      1f
        cmpb    $0x08, %bl
        jne     refuse
1:
        # DOS 3.0 or later (AL = 0 on DOS 1.x).
        movw    $needs_dos3, %dx
        incw    %si             # errorlevel_needs_dos3
        movb    $0x30, %ah
        int     $0x21
        cmpb    $3, %al
        jae     machine_ok

# One line through DOS (DX: its text), nothing else touched; the errorlevel
# is in SI.
refuse:
        pushw   %dx
        movw    $needs_text, %dx
        movb    $0x09, %ah
        int     $0x21
        popw    %dx
        movb    $0x09, %ah
        int     $0x21
        movb    $0x30, %ah
        int     $0x21
        cmpb    $2, %al
        jb      1f
        movw    %si, %ax
        movb    $0x4c, %ah
        int     $0x21
1:      int     $0x20           # DOS 1.x: no errorlevel, no function 4Ch

needs_text:
        .ascii  "Korvanix needs $"
needs_386:
        .ascii  "a 386 or later.\r\n$"
needs_vga:
        .ascii  "a VGA display.\r\n$"
needs_dos3:
        .ascii  "DOS 3.0 or later.\r\n$"

machine_ok:
        .code16gcc
        # DOS starts a .COM with SP = FFFEh; every 32-bit stack slot would
        # straddle two dwords.
        andw    $0xfffc, %sp
        movzwl  %sp, %esp
        cld

        # The stack grows down from the top of the segment towards .bss; refuse
        # to run when DOS gave us less than the program and its reserve.
        movl    %esp, %eax
        subl    $__bss_end, %eax
        jb      no_memory
        cmpl    $__stack_reserve, %eax
        jb      no_memory

        # DOS does not clear .bss.
        movw    $__bss_start, %di
        movw    $__bss_end, %cx
        subw    %di, %cx
        xorb    %al, %al
        rep stosb

        # The video mode and cursor shape to put back at the end.
        movb    $0x0f, %ah
        int     $0x10
        andb    $0x7f, %al
        movb    %al, kvx_startup_video_mode
        movb    $0x03, %ah
        xorb    %bh, %bh
        int     $0x10
        # A hidden start-up cursor (left so by a launch whose command
        # interpreter does not reset the mode) would leave the prompt with
        # none: the mode's normal shape is put back instead.
        testb   $0x20, %ch
        jz      3f
        movw    $0x0607, %cx
        cmpb    $7, kvx_startup_video_mode
        jne     3f
        movw    $0x0b0c, %cx
3:      movw    %cx, kvx_startup_cursor_shape

        # Keep only the 64 KiB the program lives in, so that INT 21h 48h can
        # hand out the rest of memory.
        movl    %esp, %ebx
        addl    $17, %ebx
        shrl    $4, %ebx
        movb    $0x4a, %ah
        int     $0x21
        jc      no_shrink

        # The one exception to installing no handlers: a critical error
        # fails the DOS call, so that the program's own error path puts the
        # text mode back, and Ctrl-C / Ctrl-Break are ignored rather than
        # ending the program in graphics mode with a file half-written. DOS
        # takes both vectors back from the PSP when the program ends.
        movw    $0x2524, %ax
        movw    $critical_error, %dx
        int     $0x21
        movw    $0x2523, %ax
        movw    $ignore_break, %dx
        int     $0x21

        # Static constructors: 4-byte pointers between the two symbols.
        movl    $__init_array_start, %esi
1:      cmpl    $__init_array_end, %esi
        jae     2f
        calll   *(%esi)
        addl    $4, %esi
        jmp     1b
2:
        calll   program_main
        movw    $0x4c00, %ax
        int     $0x21

no_memory:
        movw    $no_memory_text, %dx
        movb    $0x09, %ah
        int     $0x21
        movw    $0x4c08, %ax
        int     $0x21

no_memory_text:
        .ascii  "Not enough memory\r\n$"

        # DOS refused to shrink the block (its chain of blocks is damaged,
        # or another program owns the memory after ours): nothing could be
        # allocated later, so stop before anything is touched.
no_shrink:
        # After a launch the cursor may be hidden: the prompt gets its shape back.
        movb    $0x01, %ah
        movw    kvx_startup_cursor_shape, %cx
        int     $0x10
        movw    $no_shrink_text, %dx
        movb    $0x09, %ah
        int     $0x21
        movw    $0x4c08, %ax
        int     $0x21

no_shrink_text:
        .ascii  "Cannot shrink the program's memory block (DOS memory damaged?)\r\n$"

        .code16
critical_error:
        movb    $3, %al         # Fail
ignore_break:
        iretw

        .section .data.kvx_startup,"aw",@progbits
        .globl  kvx_startup_cursor_shape
        .globl  kvx_startup_video_mode
kvx_startup_cursor_shape:
        .word   0x0607
kvx_startup_video_mode:
        .byte   3
