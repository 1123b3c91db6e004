// The few DOS services the DOS link tests use: a result file written through
// int 21h handles, and numbers in decimal. No C library exists in 16-bit code.
#pragma once

namespace dos_io {

// Creates (or empties) the file; returns the handle, or -1.
int Create(const char* name);
void Write(int handle, const char* text);
void WriteNumber(int handle, long long value);
void Close(int handle);
// A byte of the program's PSP (80h: the command tail's length, 81h on: its text).
char PspByte(unsigned offset);
// Ends the program with the exit code (int 21h AH=4Ch).
[[noreturn]] void Exit(int code);

}  // namespace dos_io
