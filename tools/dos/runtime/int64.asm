; 64-bit division and variable shifts for 16-bit code: the compiler calls
; these, and Debian's i386 libgcc is 32-bit code. Linked into every code
; segment. Convention as the compiler calls them with -mregparm=3: the first
; operand in EDX:EAX, a 64-bit divisor on the stack above the return offset
; (the caller pops it), a shift count in CL; the result in EDX:EAX.
bits 16

section .text.__mm_udivmod progbits alloc exec nowrite align=1
; in: EDX:EAX = dividend, ECX:EBX = divisor; out: EDX:EAX = quotient,
; ECX:EBX = remainder. Keeps EBP; changes ESI and EDI. Near 16-bit call.
udivmod:
    test ecx, ecx
    jnz .wide
    cmp edx, ebx
    jb .narrow
    mov ecx, eax                ; the quotient has a high half: two divisions
    mov eax, edx
    xor edx, edx
    div ebx
    xchg eax, ecx
    div ebx
    mov ebx, edx
    mov edx, ecx
    xor ecx, ecx
    ret
.narrow:
    div ebx
    mov ebx, edx
    xor edx, edx
    xor ecx, ecx
    ret
.wide:                          ; divisor of 33 bits or more: bit by bit
    push ebp
    xor esi, esi
    xor edi, edi
    mov ebp, 64
.step:
    shl eax, 1
    rcl edx, 1
    rcl esi, 1
    rcl edi, 1
    jc .subtract                ; the remainder passed 64 bits: above any divisor
    cmp edi, ecx
    jb .next
    ja .subtract
    cmp esi, ebx
    jb .next
.subtract:
    sub esi, ebx
    sbb edi, ecx
    inc eax
.next:
    dec ebp
    jnz .step
    mov ebx, esi
    mov ecx, edi
    pop ebp
    ret

section .text.__mm_sdivmod progbits alloc exec nowrite align=1
; As udivmod for signed operands; EBP bit 0 = the quotient is negative,
; bit 1 = the dividend is negative (the remainder takes its sign).
sdivmod:
    xor ebp, ebp
    test edx, edx
    jns .divisor
    neg edx
    neg eax
    sbb edx, 0
    or ebp, 3
.divisor:
    test ecx, ecx
    jns .divide
    neg ecx
    neg ebx
    sbb ecx, 0
    xor ebp, 1
.divide:
    call udivmod
    test ebp, 1
    jz .remainder
    neg edx
    neg eax
    sbb edx, 0
.remainder:
    test ebp, 2
    jz .done
    neg ecx
    neg ebx
    sbb ecx, 0
.done:
    ret

%macro divide_entry 3           ; name, internal routine, 1 = the remainder
section .text.%1 progbits alloc exec nowrite align=1
global %1:function
%1:
    push ebx
    push esi
    push edi
    push ebp
    mov ebx, [esp+20]
    mov ecx, [esp+24]
    call %2
%if %3
    mov eax, ebx
    mov edx, ecx
%endif
    pop ebp
    pop edi
    pop esi
    pop ebx
    o32 ret
%endmacro

divide_entry __udivdi3, udivmod, 0
divide_entry __umoddi3, udivmod, 1
divide_entry __divdi3, sdivmod, 0
divide_entry __moddi3, sdivmod, 1

section .text.__ashldi3 progbits alloc exec nowrite align=1
global __ashldi3:function
__ashldi3:
    test cl, 32
    jnz .wide
    shld edx, eax, cl
    shl eax, cl
    o32 ret
.wide:
    mov edx, eax
    xor eax, eax
    shl edx, cl
    o32 ret

section .text.__lshrdi3 progbits alloc exec nowrite align=1
global __lshrdi3:function
__lshrdi3:
    test cl, 32
    jnz .wide
    shrd eax, edx, cl
    shr edx, cl
    o32 ret
.wide:
    mov eax, edx
    xor edx, edx
    shr eax, cl
    o32 ret

section .text.__ashrdi3 progbits alloc exec nowrite align=1
global __ashrdi3:function
__ashrdi3:
    test cl, 32
    jnz .wide
    shrd eax, edx, cl
    sar edx, cl
    o32 ret
.wide:
    mov eax, edx
    sar edx, 31
    sar eax, cl
    o32 ret
