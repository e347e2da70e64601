/*
 * Runs the command line against the process's standard output and error.
 */
#include <iostream>

#include "cli/cli.h"

int main(int argc, char** argv) { return quillon::RunCli(argc, argv, std::cout, std::cerr); }
