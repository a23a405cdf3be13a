/*
 * Passes the arguments to RunTavok, whose result becomes the exit status.
 */
#include "app/run.h"

int main(int argc, char** argv) { return tavok::RunTavok(argc, argv); }
