/*
 * Holds a screenshot callback pointer, null until something assigns it.
 */
#include "platform/commands.h"

void (*on_screenshot)(const char* name) = nullptr;
