// Defines F as the only program may: the other group defines it too.
int F(int x) {
    return x + 1;
}

extern "C" int main() {
    return F(1);
}
