; A resident part in a code segment other than 0, which the link refuses.
bits 16
section .resident progbits alloc exec nowrite align=1
global misplaced_resident:function
misplaced_resident:
    ret
