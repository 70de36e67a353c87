// The table's search path, read from the environment once at start-up.
#include "game/tablesearch.h"

#include "base/folders.h"
#include "base/system.h"
#include "game/kelto.h"

#include <algorithm>
#include <cstdio>

namespace {

const char kTable[] = "kelto.dat";

// Lexically tidied: "/usr/bin/../share" is "/usr/share", so that one place
// reached two ways is tried once. The root ("/", "C:/") stays as it is.
std::string tidy(const std::string& path)
{
    const size_t root = sys_root_length(path);
    std::vector<std::string> parts;
    size_t start = root;
    while (start <= path.size()) {
        // For the last part find gives npos, cut here to the size; start then becomes size + 1 and
        // ends the loop.
        size_t end = std::min(path.find('/', start), path.size());
        std::string part = path.substr(start, end - start);
        if (part == "..") {
            // At the root there is nothing to drop, so "/../share" gives "/share". A relative path
            // would lose a leading ".." the same way, so pass absolute ones.
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string out = path.substr(0, root);
    for (size_t i = 0; i < parts.size(); i++)
        out += (i ? "/" : "") + parts[i];
    return out;
}

// The kind is checked before the open, because opening a named pipe to read can wait for a writer.
// The trial open then shows that the file can be read.
bool opens(const std::string& path)
{
    sys_file st;
    if (!sys_stat(path.c_str(), &st) || st.kind != sys_plain)
        return false;
    FILE* fp = sys_fopen(path.c_str(), "rb");
    if (fp)
        std::fclose(fp);
    return fp != nullptr;
}

}  // namespace

std::vector<std::string> tablesearchpath(const char* (*env)(const char*), const std::string& exedir)
{
    std::vector<std::string> folders = data_dirs(env);
    std::string home = data_home(env);
    if (!home.empty())
        folders.insert(folders.begin(), home);

    std::vector<std::string> paths = {kTable};
    for (const std::string& folder : folders)
        paths.push_back(tidy(folder + "/" + kOurFolder + "/" + kTable));
    // An unknown folder is empty and so is skipped. With the default setting, "/opt/bin" gives
    // "/opt/share/kelto/kelto.dat".
    if (sys_absolute(exedir.c_str()))
        paths.push_back(tidy(exedir + "/" KELTO_DATA_FROM_BIN "/" + kTable));
    // Keeps the first of equal paths, so the order of preference survives.
    std::vector<std::string> unique;
    for (const std::string& p : paths)
        if (std::find(unique.begin(), unique.end(), p) == unique.end())
            unique.push_back(p);
    return unique;
}

void findtable(const char* given, const char* program)
{
    // Static because tablepath keeps a pointer into this string after the return; a local one
    // would leave it dangling.
    static std::string found;
    std::vector<std::string> tried =
        given ? std::vector<std::string>{given} : tablesearchpath(process_env, sys_exe_folder());
    if (given)
        tablepath = given;  // never another table in its place
    for (const std::string& path : tried)
        if (opens(path)) {
            found = path;
            tablepath = found.c_str();
            return;
        }
    std::fprintf(stderr, "%s: no table opens; tried:\n", program);
    for (const std::string& path : tried)
        std::fprintf(stderr, "%s\n", path.c_str());
}
