#include "game/kelto.h"

int main()
{
    rungame();
    return 0;
}
