// Float to integer conversions that are defined for every value: the
// momentum has no cap, so a position can be anything a float holds.
#pragma once
#include <climits>
#include <cmath>

// v truncated toward zero, kept as a double (exact for every whole number).
inline double truncated(double v) { return std::trunc(v); }

// v truncated toward zero as an int; beyond the int range it sticks at the
// nearest end, and NaN gives 0.
inline int truncated_int(double v)
{
    if (!(v == v))
        return 0;
    if (v <= (double)INT_MIN)
        return INT_MIN;
    if (v >= (double)INT_MAX)
        return INT_MAX;
    return (int)v;
}
