// The table editor's engine: what its page calls, one C function a call,
// each taking and giving files of the module's own file system and small
// numbers, so that the JavaScript wrapper (engine.js) stays a thin one.
// A call that fails returns 0 or null and leaves its reason in ed_error().
#pragma once
#include <string>
#include <vector>

// What the last call gave: bytes, or lines of text.
extern std::vector<unsigned char> edbytes;
extern std::string edtext;

// Sets the reason ed_error() gives; returns 0 for the caller to return.
int edfail(const std::string& why);
