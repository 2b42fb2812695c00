/*
 * Passes the command line to VantorApp::main and returns its exit code.
 */
#include "shell/VantorApp.h"

int main(int argc, char **argv)
{
    return VantorApp::main(argc, argv);
}
