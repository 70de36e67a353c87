// The one table of keys without a character code: the bindings name them
// by it, and the web page's keys.js gives the browser's keys the same codes.
#include <gtest/gtest.h>

#include "platform/bindings.h"
#include "platform/scancodes.h"

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace {

// keys.js's SCAN table, name: code.
std::map<std::string, int> web_table()
{
    std::ifstream in(KELTO_SOURCE_DIR "/platform/web/keys.js");
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    std::smatch block;
    std::map<std::string, int> out;
    if (!std::regex_search(s, block, std::regex(R"(const SCAN = \{([^}]*)\})")))
        return out;
    std::string body = block[1];
    std::regex entry(R"((\w+): (\d+))");
    for (auto it = std::sregex_iterator(body.begin(), body.end(), entry); it != std::sregex_iterator(); ++it)
        out[(*it)[1]] = std::stoi((*it)[2]);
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
