// A call through a null function pointer from code segment 1 ends the
// program with exit code 255 (the trap at offset 0 of every segment).
int CallNull_s1();

extern "C" int main() {
    return CallNull_s1() + 1;
}
