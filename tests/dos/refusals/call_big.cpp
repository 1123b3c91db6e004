// Calls Big by its unmangled name; another object must define it.
extern "C" void Big();

extern "C" int main() {
    Big();
    return 0;
}
