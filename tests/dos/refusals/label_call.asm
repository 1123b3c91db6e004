bits 16
extern lbl
section .text.caller progbits alloc exec nowrite align=1
global caller:function
caller:
    call dword lbl
    o32 ret
