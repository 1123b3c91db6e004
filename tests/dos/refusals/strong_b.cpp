// A second ordinary definition of F, adding 2 instead of 1.
int F(int x) {
    return x + 2;
}
