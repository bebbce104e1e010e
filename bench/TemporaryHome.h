#pragma once

// Benchmarks construct processors, and every processor creates the preset folders and the settings
// file under HOME: a temporary home of their own keeps the user's real presets and favourites out
// of reach. It is deleted when the benchmarks end.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace benchsupport
{
class TemporaryHome
{
public:
    TemporaryHome()
    {
        char pattern[] = "/tmp/kestrove-bench-XXXXXX";

        if (const char* made = ::mkdtemp (pattern))
        {
            folder = made;
            ::setenv ("HOME", folder.c_str(), 1);
            ::setenv ("XDG_CONFIG_HOME", (folder + "/.config").c_str(), 1);
            ::setenv ("XDG_DATA_HOME", (folder + "/.local/share").c_str(), 1);
            ::setenv ("XDG_CACHE_HOME", (folder + "/.cache").c_str(), 1);
        }
    }

    ~TemporaryHome()
    {
        std::error_code ignored;

        if (! folder.empty())
            std::filesystem::remove_all (folder, ignored);
    }

    TemporaryHome (const TemporaryHome&) = delete;
    TemporaryHome& operator= (const TemporaryHome&) = delete;

    bool isValid() const { return ! folder.empty(); }

private:
    std::string folder;
};
} // namespace benchsupport
