; The address of a function of another group plus an offset: no slot of the
; far-pointer table can stand for it.
extern _Z1Fi
section .data.offset progbits alloc noexec write align=4
    dd _Z1Fi+4
