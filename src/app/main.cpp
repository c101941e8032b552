// The glymr program: the command line in, the exit status out.
#include <iostream>
#include <string>
#include <vector>

#include "app/startup.h"

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    return glymr::run_program(args, std::cout);
}
