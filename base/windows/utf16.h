// UTF-8 and the UTF-16 of the system's wide calls, both ways.
#pragma once
#include <string>

std::wstring widen(const char* utf8);
std::string narrow(const wchar_t* utf16);
