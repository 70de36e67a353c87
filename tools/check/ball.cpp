// The ball's picture against the square it collides as.
#include <algorithm>
#include <string>

#include "tools/check/check.h"

void checkballpicture(const unsigned char* bitmap, findings& out)
{
    const int w = bitmap[0], h = bitmap[1], width = 4 * w;
    auto pixel = [&](int x, int y) { return bitmap[2 + (x % 4) * w * h + y * w + x / 4]; };
    int left = width, top = h, right = -1, bottom = -1, flashing = 0, outx = -1, outy = -1;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < width; x++) {
            const int v = pixel(x, y);
            if (!v)
                continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
            flashing += v == kFlashColour;
            if ((x >= kBallSize || y >= kBallSize) && outx < 0)
                outx = x, outy = y;
        }
    const std::string member = "ball.pbm";
    auto add = [&](const std::string& what, int x = -1, int y = -1) {
        out.push_back(finding{kWarning, 6, member, what, x, y});
    };
    const std::string size = std::to_string(width) + " x " + std::to_string(h);
    if (right < 0) {
        add("the ball's bitmap (" + size + ") is all colour 0: the ball cannot be seen");
        return;
    }
    if (outx >= 0)
        add("colour outside the top-left 13 x 13 of its " + size +
                " bitmap: drawn where the ball does not collide, first at",
            outx, outy);
    else if (left != 0 || top != 0 || right != kBallSize - 1 || bottom != kBallSize - 1)
        add("the ball's picture covers (" + std::to_string(left) + ", " + std::to_string(top) + ") to (" +
            std::to_string(right) + ", " + std::to_string(bottom) + ") of its " + size +
            " bitmap, not the whole 13 x 13 square it collides as");
    if (flashing)
        add(std::to_string(flashing) + " of the ball's pixels are colour 189: they flash with the bumpers");
}
