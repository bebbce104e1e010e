// Preloaded into the test host: an open of the folder named by KESTROVE_FAIL_FOLDER_OPEN as a
// folder (O_DIRECTORY, which only a write's sync of its folder asks for; a listing opens it
// through the C library's own calls) fails with the error numbered by
// KESTROVE_FAIL_FOLDER_OPEN_ERRNO. Every other open goes on as asked.

#include <dlfcn.h>
#include <fcntl.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <string_view>

namespace
{
using OpenCall = int (*) (const char*, int, ...);

std::string_view withoutTrailingSlashes (std::string_view path)
{
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix (1);

    return path;
}

int errorFor (const char* path, int flags)
{
    const char* folder = std::getenv ("KESTROVE_FAIL_FOLDER_OPEN");
    const char* error = std::getenv ("KESTROVE_FAIL_FOLDER_OPEN_ERRNO");

    if ((flags & O_DIRECTORY) == 0 || path == nullptr || folder == nullptr || error == nullptr)
        return 0;

    return withoutTrailingSlashes (path) == withoutTrailingSlashes (folder) ? std::atoi (error) : 0;
}

int openThrough (OpenCall next, const char* path, int flags, mode_t mode)
{
    if (const int error = errorFor (path, flags))
    {
        errno = error;
        return -1;
    }

    return next != nullptr ? next (path, flags, mode) : (errno = ENOSYS, -1);
}

mode_t modeOf (int flags, va_list arguments)
{
    return (flags & (O_CREAT | O_TMPFILE)) != 0 ? (mode_t) va_arg (arguments, unsigned int) : 0;
}
} // namespace

extern "C" int open (const char* path, int flags, ...)
{
    static const auto next = reinterpret_cast<OpenCall> (::dlsym (RTLD_NEXT, "open"));
    va_list arguments;
    va_start (arguments, flags);
    const auto mode = modeOf (flags, arguments);
    va_end (arguments);
    return openThrough (next, path, flags, mode);
}

// One call on this system (64-bit offsets throughout): the same function under both names.
extern "C" int open64 (const char* path, int flags, ...) __attribute__ ((alias ("open")));
