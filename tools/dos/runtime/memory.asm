; The memory and string functions the compiler and the C++ headers call
; (copies of structs, zeroing, the lengths and searches of char_traits),
; linked into every code segment so each calls its own near copy. With
; -mregparm=3 the arguments come in EAX, EDX, ECX; data pointers are
; offsets in DGROUP (DS = ES = DGROUP). Each function has its own section,
; so a segment keeps only what it calls.
bits 16

section .text.memcpy progbits alloc exec nowrite align=1
global memcpy:function
memcpy:                         ; EAX = destination, EDX = source, ECX = count
    push edi
    push esi
    mov edi, eax
    mov esi, edx
    cld
    a32 rep movsb
    pop esi
    pop edi
    o32 ret

section .text.memmove progbits alloc exec nowrite align=1
global memmove:function
memmove:                        ; as memcpy; the areas may overlap
    push edi
    push esi
    mov edi, eax
    mov esi, edx
    cmp edi, esi
    jbe .forward
    lea esi, [esi+ecx-1]        ; destination above the source: copy from the end
    lea edi, [edi+ecx-1]
    std
    a32 rep movsb
    cld
    jmp .done
.forward:
    cld
    a32 rep movsb
.done:
    pop esi
    pop edi
    o32 ret

section .text.memset progbits alloc exec nowrite align=1
global memset:function
memset:                         ; EAX = destination, DL = byte, ECX = count
    push edi
    mov edi, eax
    xchg eax, edx
    cld
    a32 rep stosb
    mov eax, edx
    pop edi
    o32 ret

section .text.memcmp progbits alloc exec nowrite align=1
global memcmp:function
global bcmp:function
memcmp:                         ; EAX = first, EDX = second, ECX = count; EAX = sign of the first difference
bcmp:
    push edi
    push esi
    mov esi, eax
    mov edi, edx
    xor eax, eax
    jecxz .done
    cld
    a32 repe cmpsb
    je .done
    movzx eax, byte [esi-1]
    movzx edx, byte [edi-1]
    sub eax, edx
.done:
    pop esi
    pop edi
    o32 ret

section .text.strlen progbits alloc exec nowrite align=1
global strlen:function
strlen:                         ; EAX = text; EAX = its length, up to its NUL
    push edi
    mov edi, eax
    xor eax, eax
    mov ecx, -1
    cld
    a32 repne scasb
    not ecx
    dec ecx
    mov eax, ecx
    pop edi
    o32 ret

section .text.memchr progbits alloc exec nowrite align=1
global memchr:function
memchr:                         ; EAX = area, DL = byte, ECX = count; EAX = the first place holding it, or 0
    jecxz .none
    push edi
    mov edi, eax
    mov al, dl
    cld
    a32 repne scasb
    jne .missing
    lea eax, [edi-1]
    pop edi
    o32 ret
.missing:
    pop edi
.none:
    xor eax, eax
    o32 ret
