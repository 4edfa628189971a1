// plain-day16-solve: the plain beam search as a program, for whole-process timings.
#include "plain.hpp"

int main(int argc, char** argv) { return bench::PlainMain(argc, argv, bench::PlainBeams); }
