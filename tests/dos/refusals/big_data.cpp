// More data than DGROUP holds with the stack.
char big[70000];

extern "C" int main() {
    big[69999] = 1;
    return big[0];
}
