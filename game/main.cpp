#include "game/kelto.h"
#include "game/options.h"
#include "game/tablesearch.h"

int main(int argc, char** argv)
{
    readoptions(argc, argv);
    findtable(tablearg);
    rungame();
    return 0;
}
