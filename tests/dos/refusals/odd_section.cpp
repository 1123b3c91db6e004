// Data in a section the linker script does not place.
__attribute__((section(".odd"))) int odd = 1;

extern "C" int main() {
    return odd;
}
