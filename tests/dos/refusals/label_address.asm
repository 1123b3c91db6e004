extern lbl
section .data.label progbits alloc noexec write align=4
    dd lbl
