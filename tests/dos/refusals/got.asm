; Position-independent code: the global offset table has no place in DOS.
bits 16
extern _GLOBAL_OFFSET_TABLE_
section .text.got progbits alloc exec nowrite align=1
global got_user:function
got_user:
    add ebx, _GLOBAL_OFFSET_TABLE_ wrt ..gotpc
    o32 ret
