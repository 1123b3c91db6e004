; Running a child with the program swapped out to extended memory (XMS), so
; the child gets nearly all of conventional memory. This is the program's
; resident part: the link places sections .resident* in code segment 0 right
; after its header, at the lowest addresses of the program's block, and only
; the PSP and this part stay in memory while the child runs. Everything
; above it (the rest of the code, DGROUP with the stack and the shadow
; return stack, and whatever the block was grown by) is moved to an XMS
; block, the block is shrunk, the child is run (EXEC, 4B00h), and then the
; block is grown back and the image moved back.
;
; With no XMS driver, or too little XMS, or a block that would not shrink,
; the child runs with the program in memory as it is: the program's memory
; holds message text, so it never goes to a disk file.
;
; If the block cannot grow back (the child left something resident just
; above this part), the program has nowhere to come back to: the XMS block
; is freed, a line goes to standard error and the program ends with exit
; status 250.
;
;   void tolma_dos_exec_swapped(SwapExecRequest* request)   (EAX, -mregparm=3)
;
; The request is in DGROUP: +0 the offset of the program's ASCIIZ path (80
; bytes are copied), +2 the offset of the command tail (128 bytes: length,
; text, CR), +4 out: EXEC's DOS error or 0, +6 out: the child's status (int
; 21h 4Dh), +8 out: 1 when the program was swapped out while the child ran.
; Called near from segment 0 or far through a thunk; it returns with a
; 4-byte near return, as the compiler's functions do. EBX, ESI, EDI, EBP,
; ESP, DS, ES, FS and GS come back as they were, the direction flag clear.
;
; While the program is out, nothing of it may run: the caller has given the
; interrupt vectors it took back to DOS, and int 23h points at an IRET here
; (set in the vector table directly, with no DOS call) except while DOS
; starts the child, so a Ctrl-C that DOS sees between two of these calls
; cannot end the program while its image is in XMS. The child itself gets
; DOS's own int 23h.
bits 16
extern __mm_resident_paras

PATH_BYTES equ 80
TAIL_BYTES equ 128
STACK_BYTES equ 512
STRANDED_EXIT equ 250
BREAK_VECTOR equ 23h * 4

section .resident progbits alloc exec nowrite align=16
global tolma_dos_exec_swapped:function
tolma_dos_exec_swapped:
    push ebp
    push ebx
    push esi
    push edi
    push ds
    push es
    push fs
    push gs
    mov [cs:caller_esp], esp
    mov [cs:caller_ss], ss
    mov [cs:request], ax
    cld
    mov bx, ax                  ; the path and the tail into this part
    mov ax, cs
    mov es, ax
    mov si, [bx]
    mov di, path_copy
    mov cx, PATH_BYTES / 2
    rep movsw
    mov si, [bx+2]
    mov di, tail_copy
    mov cx, TAIL_BYTES / 2
    rep movsw
    mov ds, ax                  ; from here on DS = SS = this segment
    cli
    mov ss, ax
    mov esp, stack_top
    sti
    mov [exec_block.tail+2], ax
    mov [exec_block.fcb1+2], ax
    mov [exec_block.fcb2+2], ax
    xor ax, ax
    mov [swapped], ax
    mov [child_status], ax
    call ignore_break
    call swap_out
    call give_break_back
    mov ax, cs
    mov es, ax
    mov dx, path_copy
    mov bx, exec_block
    mov ax, 4B00h
    int 21h
    ; DOS keeps SS:SP on most versions, not all: this part's stack again.
    mov [cs:exec_error], ax
    mov ax, cs
    cli
    mov ss, ax
    mov esp, stack_top
    sti
    mov ds, ax
    cld
    jc .not_run
    call ignore_break
    mov word [exec_error], 0
    mov ah, 4Dh
    int 21h
    mov [child_status], ax
    jmp .back
.not_run:
    call ignore_break
.back:
    cmp word [swapped], 0
    je .done
    call swap_in
    jc .stranded
    call xms_free
.done:
    call give_break_back
    mov bx, [request]
    mov ax, [exec_error]
    mov cx, [child_status]
    mov dx, [swapped]
    cli
    mov ss, [caller_ss]
    mov esp, [caller_esp]
    sti
    pop gs
    pop fs
    pop es
    pop ds
    mov [bx+4], ax
    mov [bx+6], cx
    mov [bx+8], dx
    pop edi
    pop esi
    pop ebx
    pop ebp
    o32 ret
.stranded:
    call xms_free
    call give_break_back
    mov ah, 40h
    mov bx, 2
    mov cx, stranded_text_end - stranded_text
    mov dx, stranded_text
    int 21h
    mov ax, 4C00h + STRANDED_EXIT
    int 21h

; An int 23h that does nothing, while the program is out or between the
; calls here.
break_ignored:
    iret

ignore_break:
    push es
    xor ax, ax
    mov es, ax
    cli
    mov eax, [es:BREAK_VECTOR]
    mov [break_vector], eax
    mov word [es:BREAK_VECTOR], break_ignored
    mov [es:BREAK_VECTOR+2], cs
    sti
    pop es
    ret

give_break_back:
    push es
    xor ax, ax
    mov es, ax
    mov eax, [break_vector]
    mov [es:BREAK_VECTOR], eax
    pop es
    ret

; Moves the program above this part to a new XMS block and shrinks the
; program's block to the PSP and this part; [swapped] = 1 when done. When
; it cannot, nothing is changed.
swap_out:
    mov ah, 62h
    int 21h
    mov [psp], bx
    dec bx
    mov es, bx
    mov ax, [es:3]              ; the block's size, from its memory control block
    mov [block_paras], ax
    mov ax, cs
    add ax, __mm_resident_paras
    mov [first_swapped], ax
    sub ax, [psp]
    mov [resident_paras], ax
    mov dx, [block_paras]
    sub dx, ax
    jbe .not
    mov [swap_paras], dx
    mov ax, 4300h               ; an XMS driver?
    int 2Fh
    cmp al, 80h
    jne .not
    mov ax, 4310h
    int 2Fh
    mov [xms_entry], bx
    mov [xms_entry+2], es
    mov dx, [swap_paras]
    add dx, 63
    shr dx, 6                   ; kilobytes
    mov ah, 09h
    call far [xms_entry]
    cmp ax, 1
    jne .not
    mov [xms_handle], dx
    movzx eax, word [swap_paras]
    shl eax, 4
    mov [move.length], eax
    mov word [move.source_handle], 0
    mov word [move.source], 0
    mov ax, [first_swapped]
    mov [move.source+2], ax
    mov ax, [xms_handle]
    mov [move.target_handle], ax
    mov dword [move.target], 0
    call xms_move
    jc .free
    mov es, [psp]
    mov bx, [resident_paras]
    mov ah, 4Ah
    int 21h
    jc .free
    mov word [swapped], 1
    ret
.free:
    call xms_free
.not:
    ret

; Grows the block back and moves the image back; CF set when it cannot.
swap_in:
    mov es, [psp]
    mov bx, [block_paras]
    mov ah, 4Ah
    int 21h
    jc .out
    mov ax, [xms_handle]
    mov [move.source_handle], ax
    mov dword [move.source], 0
    mov word [move.target_handle], 0
    mov word [move.target], 0
    mov ax, [first_swapped]
    mov [move.target+2], ax
    call xms_move
.out:
    ret

; CF set when the driver refused the move.
xms_move:
    mov si, move
    mov ah, 0Bh
    call far [xms_entry]
    cmp ax, 1
    ret

xms_free:
    mov dx, [xms_handle]
    mov ah, 0Ah
    call far [xms_entry]
    ret

section .resident.data progbits alloc noexec write align=16
caller_esp: dd 0
caller_ss: dw 0
request: dw 0
psp: dw 0
block_paras: dw 0               ; the program's block as it was
resident_paras: dw 0            ; the PSP and this part
first_swapped: dw 0             ; the segment of the first paragraph moved out
swap_paras: dw 0
xms_entry: dd 0
xms_handle: dw 0
swapped: dw 0
exec_error: dw 0
child_status: dw 0
break_vector: dd 0
move:                           ; XMS move (0Bh); handle 0 is conventional memory, seg:off
.length: dd 0
.source_handle: dw 0
.source: dd 0
.target_handle: dw 0
.target: dd 0
exec_block:                     ; EXEC's parameters: the environment is a copy of the program's
.environment: dw 0
.tail: dw tail_copy, 0
.fcb1: dw fcb, 0
.fcb2: dw fcb, 0
fcb:                            ; an unopened FCB: the child's parameters are in its tail
    db 0
    times 11 db ' '
    times 4 db 0
stranded_text:
    db "TOLMA cannot come back: the program it ran left part of itself in memory.", 13, 10
stranded_text_end:
path_copy: times PATH_BYTES db 0
tail_copy: times TAIL_BYTES db 0
    align 4
stack: times STACK_BYTES db 0
stack_top:
