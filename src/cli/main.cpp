/*
 * Runs the tool on the standard streams and returns its exit code.
 */
#include "QuarnCtl.h"

#include <cstdio>

int main(int argc, char **argv) {
    quarn::QuarnCtl tool(stdout, stderr);
    return tool.Run(argc, argv);
}
