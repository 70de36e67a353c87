/*
 * Converts strings by asking the system twice, first for the size, then for the text.
 */
#include "base/windows/utf16.h"

#include <windows.h>

std::wstring widen(const char* utf8)
{
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    if (n <= 0)
        return std::wstring();
    std::wstring out((size_t)n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, &out[0], n);
    // n counts the terminating zero: "abc" gives 4, cut here to 3.
    out.resize((size_t)n - 1);
    return out;
}

std::string narrow(const wchar_t* utf16)
{
    int n = WideCharToMultiByte(CP_UTF8, 0, utf16, -1, nullptr, 0, nullptr, nullptr);
    // A failed conversion returns the same as empty input.
    if (n <= 0)
        return std::string();
    std::string out((size_t)n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16, -1, &out[0], n, nullptr, nullptr);
    out.resize((size_t)n - 1);
    return out;
}
