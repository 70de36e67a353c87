/*
 * Keeps one line of text and a count that rises on every set, even when the text is the same.
 */
#include "platform/caption.h"

namespace {
std::string caption;
long sets = 0;
}  // namespace

void x_set_caption(const std::string& text)
{
    caption = text;
    sets++;
}

const std::string& x_caption(long* serial)
{
    *serial = sets;
    return caption;
}
