/*
 * Starts the program through RunLodexa and returns its result as the exit code.
 */
#include "app/startup.h"

int main(int argc, char** argv) {
    return lodexa::RunLodexa(argc, argv);
}
