/*
 * Calls through a null pointer that volatile forces to be read at run time.
 */
using Function = int (*)();
Function volatile null_function = nullptr;

int CallNull_s1() {
    return null_function() + 1;
}
