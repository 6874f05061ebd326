/*
 * Hands the command line to RunMirabon and returns its result.
 */
#include "ui/application.h"

int main(int argc, char** argv)
{
    return mirabon::ui::RunMirabon(argc, argv);
}
