/*
 * Hands argc and argv to testprocess::runAllTests and exits with what it returns.
 */
#include "support/TestProcess.h"

int main (int argc, char** argv)
{
    return testprocess::runAllTests (argc, argv);
}
