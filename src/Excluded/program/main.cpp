/*
 * Passes the arguments to mainZBQ, whose result becomes the exit code.
 */
#include "Excluded/mainZBQ.h"

int main(int argc, char** argv)
{
    return Ilvex::mainZBQ(argc, argv);
}
