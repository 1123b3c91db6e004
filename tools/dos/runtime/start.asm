; DOS start-up of a medium-model program (code segment 0). DOS hands over
; DS = ES = the PSP and SS:SP = DGROUP : top of the stack (from the header).
bits 16
extern main
extern __bss_start, __bss_end, __mm_dgroup_paras, __init_array_start, __init_array_end

section .text._start progbits alloc exec nowrite align=1
global _start:function
_start:
    mov bx, ss                  ; keep only PSP .. end of DGROUP, so a child gets the rest
    add bx, __mm_dgroup_paras
    mov dx, es
    sub bx, dx
    mov ah, 4Ah
    int 21h
    mov ax, ss
    mov ds, ax
    mov es, ax
    movzx esp, sp               ; 32-bit addressing through ESP needs its upper half zero
    xor esi, esi
    xor edi, edi
    cld
    mov di, __bss_start         ; DOS does not clear the memory past the load module
    mov cx, __bss_end
    sub cx, di
    xor al, al
    rep stosb
    mov [dos_psp_segment], dx
    mov si, __init_array_start  ; global constructors
.construct:
    cmp si, __init_array_end
    jae .run
    mov eax, [si]
    call eax
    add si, 4
    jmp .construct
.run:
    call dword main
    mov ah, 4Ch                 ; main's result is the exit code
    int 21h

section .text.__cxa_pure_virtual progbits alloc exec nowrite align=1
global __cxa_pure_virtual:function
__cxa_pure_virtual:             ; a call of a pure virtual function ends the program
    mov ax, 4CFDh
    int 21h

section .bss.dos_psp_segment nobits alloc noexec write align=2
global dos_psp_segment
dos_psp_segment: resw 1
