/*
 * Holds the window choices, both starting at "follow the settings".
 */
#include "config/windowchoice.h"

int windowscalechoice = 0;
int windowfullchoice = -1;
