# The resident half of FAULTS.COM: its INT 21h and INT 16h handlers, their
# configuration (filled by faults.cpp) and the log. Plain 16-bit code: it
# runs on the stack of whichever program called, with that program's DS,
# so every own variable is reached through CS.
#
# INT 21h: every call but 4Ch, 31h and FAULTS's own is counted and
# logged (from the first of a given function on, when one is given); the call the rule names fails instead of reaching DOS. At 4Ch
# the log is written to its file, with a record of how the program ended.
# INT 16h: keys of a script, given to a program (never to the emulators'
# command interpreters, which call from the BIOS segment) once the
# keyboard is empty and has been polled a while; "W" moves the BIOS clock
# on by two minutes instead, so that an idle program reaches its saver.
#
# The log: for each call its AH and AL; for each write to handle 1 or 2,
# and each text of function 09h, the byte FFh, a length (at most 255) and
# the text; for each program end the
# byte FEh, the errorlevel, the video mode and the cursor's start line
# (bit 5: hidden).

        .code16
        .set    magic_ax, 0xFA57        # the installer's question
        .set    magic_answer, 0x57FA
        .set    log_size, 7168
        .set    poll_threshold, 20      # empty polls before a script key (the saver polls once a frame)
        .set    warp_ticks, 2400        # two minutes and a few seconds
        .set    kind_error, 1
        .set    kind_short_write, 2
        .set    kind_critical, 3

        .section .data.faults,"aw",@progbits
        .globl  faults_config
faults_config:                          # struct FaultConfig in faults.cpp
cfg_function:   .byte   0xFF            # AH the rule counts, FFh any
cfg_kind:       .byte   0
cfg_nth:        .word   0               # 1 = the first; 0 no fault
cfg_error:      .word   0
cfg_exit:       .byte   0               # 1: EXIT typed after an end with no keys
cfg_from:       .byte   0               # AH of the first call counted, 0 any
cfg_log:        .space  80              # ASCIIZ, empty: no log
cfg_keys:       .space  40              # ASCIIZ script

        .globl  faults_old21, faults_old16
faults_old21:   .long   0
faults_old16:   .long   0
st_seen:        .word   0               # calls the rule counted
st_started:     .byte   0               # cfg_from was seen
st_errorlevel:  .byte   0               # of the program ending
st_key_pos:     .word   0
st_pending:     .word   0               # the script key given, not yet read
st_polls:       .word   0
log_used:       .word   0
exit_keys:      .ascii  "EXIT\r"
        .set    exit_keys_length, 5

        .section .bss.faults,"aw",@nobits
log_buf:        .space  log_size

        .section .text.faults,"ax",@progbits

# Sets or clears CF in the flags the IRET takes back.
return_carry:
        pushw   %bp
        movw    %sp, %bp
        orw     $1, 6(%bp)
        popw    %bp
        iret
return_no_carry:
        pushw   %bp
        movw    %sp, %bp
        andw    $0xFFFE, 6(%bp)
        popw    %bp
        iret
return_zero:
        pushw   %bp
        movw    %sp, %bp
        orw     $0x40, 6(%bp)
        popw    %bp
        iret
return_not_zero:
        pushw   %bp
        movw    %sp, %bp
        andw    $0xFFBF, 6(%bp)
        popw    %bp
        iret

# AL -> log; every register kept.
log_byte:
        pushw   %bx
        movw    %cs:log_used, %bx
        cmpw    $log_size, %bx
        jae     1f
        movb    %al, %cs:log_buf(%bx)
        incw    %cs:log_used
1:      popw    %bx
        ret

# The text at DS:DX, CX bytes (at most 255 kept); every register kept.
log_text:
        pushaw
        cld
        movb    $0xFF, %al
        call    log_byte
        movw    %cx, %ax
        cmpw    $255, %ax
        jbe     1f
        movw    $255, %ax
1:      call    log_byte
        movw    %ax, %cx
        movw    %dx, %si
2:      jcxz    3f
        lodsb
        call    log_byte
        loop    2b
3:      popaw
        ret

# The "$"-ended text at DS:DX of function 09h, as log_text logs.
log_dollar_text:
        pushaw
        movw    %dx, %si
        xorw    %cx, %cx
1:      cmpb    $'$', (%si)
        je      2f
        incw    %si
        incw    %cx
        cmpw    $255, %cx
        jb      1b
2:      call    log_text
        popaw
        ret

# ZF set when the running program is FAULTS itself: the name DOS keeps in
# the memory block in front of its PSP. Every register kept.
caller_is_faults:
        pushw   %ax
        pushw   %bx
        pushw   %es
        movb    $0x62, %ah
        pushfw
        lcallw  *%cs:faults_old21
        decw    %bx
        movw    %bx, %es
        cmpw    $0x4146, %es:8          # "FA"
        jne     1f
        cmpw    $0x4C55, %es:10         # "UL"
        jne     1f
        cmpw    $0x5354, %es:12         # "TS"
1:      popw    %es
        popw    %bx
        popw    %ax
        ret

        .globl  faults_int21
faults_int21:
        pushw   %bp
        movw    %sp, %bp
        cmpw    $0xF000, 4(%bp)         # the emulators' own command interpreters
        popw    %bp
        jae     chain21
        cmpw    $magic_ax, %ax
        je      magic
        call    caller_is_faults        # a later FAULTS run, before it asks
        je      chain21
        cmpb    $0x4C, %ah
        je      at_exit
        cmpb    $0x31, %ah
        je      chain21
        # Calls before the program's first (a command interpreter's own)
        # are neither counted nor failed.
        cmpb    $0, %cs:st_started
        jne     5f
        cmpb    $0, %cs:cfg_from
        je      6f
        cmpb    %ah, %cs:cfg_from
        jne     chain21
6:      movb    $1, %cs:st_started
5:      xchgb   %ah, %al
        call    log_byte
        xchgb   %ah, %al
        call    log_byte
        cmpb    $0x09, %ah
        jne     4f
        call    log_dollar_text
4:      cmpb    $0x40, %ah
        jne     1f
        cmpw    $1, %bx
        jb      1f
        cmpw    $2, %bx
        ja      1f
        call    log_text
1:      cmpw    $0, %cs:cfg_nth
        je      chain21
        cmpb    $0xFF, %cs:cfg_function
        je      2f
        cmpb    %ah, %cs:cfg_function
        jne     chain21
2:      incw    %cs:st_seen
        pushw   %ax
        movw    %cs:st_seen, %ax
        cmpw    %cs:cfg_nth, %ax
        popw    %ax
        jne     chain21
        cmpb    $kind_critical, %cs:cfg_kind
        je      critical
        cmpb    $kind_short_write, %cs:cfg_kind
        jne     3f
        # A full disk: DOS writes what fits, here nothing, and says so
        # only through the count.
        cmpb    $0x40, %ah
        jne     chain21
        jcxz    chain21                 # CX = 0 sets the file's end
        xorw    %ax, %ax
        jmp     return_no_carry
3:      movw    %cs:cfg_error, %ax
        jmp     return_carry
chain21:
        ljmpw   *%cs:faults_old21

# As DOS does on a disk that does not answer: INT 24h with the drive (C:),
# "drive not ready" and Fail, Retry and Ignore allowed; Retry makes the
# call, any other answer fails it with 83.
critical:
        pushaw
        pushw   %ds
        pushw   %es
        movb    $0x3E, %bl              # data area, read
        cmpb    $0x40, %ah
        jne     1f
        movb    $0x3F, %bl              # write
1:      movb    %bl, %ah
        movb    $2, %al
        movw    $2, %di
        xorw    %si, %si
        xorw    %bp, %bp
        int     $0x24
        movb    %al, %cl
        popw    %es
        popw    %ds
        cmpb    $1, %cl
        je      2f
        popaw
        movw    $83, %ax
        jmp     return_carry
2:      popaw
        jmp     chain21

magic:
        movw    $0, %cs:st_seen
        movw    $0, %cs:log_used
        movw    $0, %cs:st_key_pos
        movw    $0, %cs:st_pending
        movw    $0, %cs:st_polls
        movb    $0, %cs:st_started
        pushw   %cs
        popw    %es
        movw    $magic_answer, %ax
        iret

# Through the previous INT 16h handler, as an interrupt.
old16:
        pushfw
        lcallw  *%cs:faults_old16
        ret

at_exit:
        pushaw
        pushw   %ds
        pushw   %es
        pushw   %cs
        popw    %ds
        movw    $0, st_pending          # a script key given to this program ends with it
        movb    %al, st_errorlevel
        movb    $0xFE, %al
        call    log_byte
        movb    st_errorlevel, %al
        call    log_byte
        pushw   %bp
        movb    $0x0F, %ah
        int     $0x10
        call    log_byte                # the mode (AL)
        movb    $0x03, %ah
        xorb    %bh, %bh
        int     $0x10
        popw    %bp
        movb    %ch, %al
        call    log_byte
        cmpb    $0, cfg_exit
        je      3f
        # An error end with nothing typed for the command interpreter:
        # EXIT, so that the secondary one the test started comes back to
        # its batch file. (The interpreter's own end, errorlevel 0, types
        # nothing: the next one would read it.)
        cmpb    $0, st_errorlevel
        je      3f
        movb    $0x01, %ah
        call    old16
        jnz     3f
        movw    $exit_keys, %si
        movw    $exit_keys_length, %di
2:      movb    (%si), %cl
        xorb    %ch, %ch
        movb    $0x05, %ah
        call    old16
        incw    %si
        decw    %di
        jnz     2b
3:      cmpb    $0, cfg_log
        je      4f
        movb    $0x3C, %ah
        xorw    %cx, %cx
        movw    $cfg_log, %dx
        pushfw
        lcallw  *faults_old21
        jc      4f
        movw    %ax, %bx
        movb    $0x40, %ah
        movw    log_used, %cx
        movw    $log_buf, %dx
        pushfw
        lcallw  *faults_old21
        movb    $0x3E, %ah
        pushfw
        lcallw  *faults_old21
4:      popw    %es
        popw    %ds
        popaw
        jmp     chain21

# Scan code and character of a script letter in AL -> AX (0: none).
script_key:
        movw    $0x1C0D, %bx
        cmpb    $'E', %al               # Enter
        je      1f
        movw    $0x011B, %bx
        cmpb    $'X', %al               # Esc
        je      1f
        movw    $0x3920, %bx
        cmpb    $'S', %al               # space
        je      1f
        movw    $0x5000, %bx
        cmpb    $'D', %al               # down
        je      1f
        movw    $0x4D00, %bx
        cmpb    $'R', %al               # right
        je      1f
        movw    $0x1769, %bx
        cmpb    $'I', %al               # i
        je      1f
        xorw    %bx, %bx
1:      movw    %bx, %ax
        ret

        .globl  faults_int16
faults_int16:
        pushw   %bp
        movw    %sp, %bp
        cmpw    $0xF000, 4(%bp)         # the caller's CS
        popw    %bp
        jae     chain16
        cmpb    $0, %cs:cfg_keys
        je      chain16
        cmpb    $0x01, %ah
        je      status
        cmpb    $0x11, %ah
        je      status
        cmpb    $0x00, %ah
        je      read
        cmpb    $0x10, %ah
        je      read
chain16:
        ljmpw   *%cs:faults_old16

read:
        cmpw    $0, %cs:st_pending
        je      chain16
        movw    %cs:st_pending, %ax
        movw    $0, %cs:st_pending
        iret

status:
        cmpw    $0, %cs:st_pending
        jne     give
        pushw   %ax
        call    old16
        jz      1f
        addw    $2, %sp                 # a real key: the program gets it
        jmp     return_not_zero
1:      popw    %ax
        incw    %cs:st_polls
        cmpw    $poll_threshold, %cs:st_polls
        jb      return_zero
        movw    $0, %cs:st_polls
        pushw   %bx
        movw    %cs:st_key_pos, %bx
        movb    %cs:cfg_keys(%bx), %bl
        cmpb    $0, %bl
        je      3f
        incw    %cs:st_key_pos
        cmpb    $'W', %bl
        je      warp
        pushw   %ax
        movb    %bl, %al
        call    script_key
        movw    %ax, %cs:st_pending
        popw    %ax
3:      popw    %bx
        cmpw    $0, %cs:st_pending
        je      return_zero
give:
        movw    %cs:st_pending, %ax
        jmp     return_not_zero
warp:
        pushw   %ds
        movw    $0x40, %bx
        movw    %bx, %ds
        cli
        addw    $warp_ticks, 0x6C
        adcw    $0, 0x6E
        sti
        popw    %ds
        popw    %bx
        jmp     return_zero
