; A replicated object with data of its own: each segment would get a copy.
bits 16
section .data
counter: dd 0
section .text.count progbits alloc exec nowrite align=1
global count:function
count:
    inc dword [counter]
    o32 ret
