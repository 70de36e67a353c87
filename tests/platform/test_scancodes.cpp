// The one table of keys without a character code: the bindings name them
// by it, and the web page's keys.js gives the browser's keys the same codes.
#include <gtest/gtest.h>

#include "config/bindings.h"
#include "platform/scancodes.h"

#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

// keys.js's SCAN table, name: code, read as `const SCAN = { Name: code, ... }`.
std::map<std::string, int> web_table()
{
    std::ifstream in(KELTO_SOURCE_DIR "/platform/web/keys.js");
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    std::map<std::string, int> out;
    size_t from = s.find("const SCAN = {"), to = s.find('}', from);
    if (from == std::string::npos || to == std::string::npos)
        return out;
    std::stringstream body(s.substr(from + 14, to - from - 14));
    std::string entry;
    while (std::getline(body, entry, ',')) {
        size_t colon = entry.find(':');
        size_t start = entry.find_first_not_of(" \n");
        if (colon == std::string::npos || start >= colon)
            continue;
        out[entry.substr(start, colon - start)] = std::stoi(entry.substr(colon + 1));
    }
    return out;
}

TEST(ScanCodes, TheWebPageGivesTheSameCodes)
{
    std::map<std::string, int> web = web_table();
    ASSERT_FALSE(web.empty()) << "no SCAN table in keys.js";
    std::map<std::string, int> ours;
    for (const scan_code& k : scan_codes)
        ours[k.web] = k.scan;
    EXPECT_EQ(web, ours);
}

TEST(ScanCodes, BindingsNameTheBindableKeys)
{
    for (const scan_code& k : scan_codes) {
        int got[kMaxBindings + 1] = {};
        std::string why;
        EXPECT_EQ(bind_parse(k.name, got, &why), k.bindable) << k.name << ": " << why;
        if (k.bindable) {
            EXPECT_EQ(got[0], kScanInput + k.scan) << k.name;
            EXPECT_EQ(bind_format(got), k.name);
        }
    }
}

}  // namespace
