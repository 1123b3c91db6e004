// tolma: the DOS edition's behaviour on this host's console.
#include "app/entry/entry.h"

int main(int argc, char** argv) {
    return tolma::RunFromCommandLine(tolma::Edition::Dos, argc, argv);
}
