#include "ui/UMirabon.h"

int main(int argc, char** argv)
{
    return mirabon::ui::MirabonMain(argc, argv);
}
