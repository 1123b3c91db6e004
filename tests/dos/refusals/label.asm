; A code label without a type: not a function.
bits 16
section .text.label progbits alloc exec nowrite align=1
global lbl
lbl:
    o32 ret
