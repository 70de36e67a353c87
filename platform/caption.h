// A line the game wants shown beside the picture, never in it (the window's
// title names it): what went wrong with a table it was asked to play, say.
#pragma once
#include <string>

// Sets the line; empty takes it away.
void x_set_caption(const std::string& text);
// The line, and a count that goes up each time it is set, for a driver to
// see that it changed.
const std::string& x_caption(long* serial);
