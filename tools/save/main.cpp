/*
 * Passes the command line and the standard streams to RunSaveTool.
 */
#include <iostream>

#include "SaveTool.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return Kelvane::tools::RunSaveTool(args, std::cout, std::cerr);
}
