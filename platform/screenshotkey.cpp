/*
 * Defines the screenshot callback, which is null until something sets it.
 */
#include "platform/screenshotkey.h"

void (*on_screenshot)(const char* name) = nullptr;
