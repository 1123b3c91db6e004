// Far calls nested deeper than the shadow return stack holds end the program
// with exit code 254 instead of overwriting DGROUP.
int Down_s1(int depth);

int Down_s0(int depth) {
    return depth == 0 ? 0 : Down_s1(depth - 1) + 1;
}

extern "C" int main() {
    return Down_s0(100) == 100 ? 0 : 1;
}
