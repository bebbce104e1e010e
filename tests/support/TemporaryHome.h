#pragma once

// Header-only, so that the benchmarks and the test mains share it without a library.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

/**
    Points HOME and the XDG folders at a new temporary folder for as long as it lives, so that
    nothing run meanwhile reads or writes the user's real presets, favourites or settings. The
    folder is deleted when it goes.
*/
class TemporaryHome
{
public:
    TemporaryHome()
    {
        char pattern[] = "/tmp/kestrove-home-XXXXXX";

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
