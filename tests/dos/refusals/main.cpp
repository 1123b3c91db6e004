// Does nothing but return 0, with main under C linkage.
extern "C" int main() {
    return 0;
}
