; More code than one segment holds.
bits 16
section .text.big progbits alloc exec nowrite align=1
global Big:function
Big:
    times 66000 nop
    o32 ret
