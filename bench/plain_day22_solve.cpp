// plain-day22-solve: the plain secret solver as a program, for whole-process timings.
#include "plain.hpp"

int main(int argc, char** argv) { return bench::PlainMain(argc, argv, bench::PlainSecrets); }
