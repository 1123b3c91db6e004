; setjmp and longjmp for the medium model, linked into every code segment
; (setjmp must be reached by a near call to see its caller's frame). The
; buffer holds EBX, ESI, EDI, EBP, ESP, the return offset, the caller's CS and
; the shadow stack pointer, so a longjmp from another segment, any number of
; far calls deeper, returns far to the setjmp caller with the far calls in
; between forgotten. The buffer pointer comes in EAX (-mregparm=3), the value
; for longjmp in EDX.
bits 16
extern __mm_sp

section .text.setjmp progbits alloc exec nowrite align=1
global setjmp:function
global _setjmp:function
setjmp:
_setjmp:
    mov [eax], ebx
    mov [eax+4], esi
    mov [eax+8], edi
    mov [eax+12], ebp
    lea ecx, [esp+4]
    mov [eax+16], ecx           ; the stack as it is after the return
    mov ecx, [esp]
    mov [eax+20], cx            ; return offset
    mov [eax+22], cs
    mov cx, [ss:__mm_sp]
    mov [eax+24], cx
    xor eax, eax
    o32 ret

section .text.longjmp progbits alloc exec nowrite align=1
global longjmp:function
global _longjmp:function
longjmp:
_longjmp:
    mov ebx, [eax]
    mov esi, [eax+4]
    mov edi, [eax+8]
    mov ebp, [eax+12]
    mov cx, [eax+24]
    mov [ss:__mm_sp], cx
    mov esp, [eax+16]
    push word [eax+22]
    push word [eax+20]
    mov eax, edx
    test eax, eax
    jnz .back
    inc eax                     ; longjmp(env, 0) returns 1
.back:
    retf
