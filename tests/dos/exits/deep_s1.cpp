// Alternates with Down_s0, one far call per level, until depth is zero.
int Down_s0(int depth);

int Down_s1(int depth) {
    return depth == 0 ? 0 : Down_s0(depth - 1) + 1;
}
