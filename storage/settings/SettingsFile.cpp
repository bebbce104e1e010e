#include "storage/settings/SettingsFile.h"

#include "engine/text/TextFromOutside.h"
#include "engine/xml/XmlSafety.h"
#include "presets/FavouritesText.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#if JUCE_WINDOWS
 #include <filesystem>
 #include <io.h>
#else
 #include <cerrno>
 #include <climits>
 #include <cstdlib>
 #include <fcntl.h>
 #include <sys/file.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace settingsfile
{
namespace
{
// JUCE's PropertiesFile: a compressed file starts "CPRP" and a zlib stream follows, a binary one
// starts "PROP"; anything else it reads as XML. Both numbers are written little-endian.
const auto compressedMagic = (int) juce::ByteOrder::makeInt ('C', 'P', 'R', 'P');
const auto binaryMagic = (int) juce::ByteOrder::makeInt ('P', 'R', 'O', 'P');

bool startsWith (const char* data, size_t size, int magic)
{
    return size >= 4 && (int) juce::ByteOrder::littleEndianInt (data) == magic;
}

/** A text of the binary form: up to its zero byte, which must be within the data; pos moves past
    it. Nothing when the data ends first. */
std::optional<juce::String> readText (const char* data, size_t size, size_t& pos)
{
    const auto* start = data + pos;
    const auto* zero = static_cast<const char*> (std::memchr (start, 0, size - pos));

    if (zero == nullptr)
        return std::nullopt;

    const auto length = (size_t) (zero - start);
    pos += length + 1;
    return textFromOutside (start, length);
}

/** The binary form after its magic number, whole as JUCE writes it: a 32-bit count, then each key
    and value as a text ending in a zero byte, and nothing after the last. Empty keys are skipped,
    as JUCE skips them. Fewer bytes than that (a file cut short) or more (a count damaged) are not
    read as something else. */
std::optional<Properties> decodeBinary (const char* data, size_t size)
{
    if (size < 4)
        return std::nullopt;

    const auto count = (juce::int32) juce::ByteOrder::littleEndianInt (data);

    if (count < 0 || count > maximumEntries)
        return std::nullopt;

    Properties properties;
    size_t pos = 4;

    for (juce::int32 i = 0; i < count; ++i)
    {
        const auto key = readText (data, size, pos);
        const auto value = key.has_value() ? readText (data, size, pos) : std::nullopt;

        if (! value.has_value())
            return std::nullopt;

        if (key->isNotEmpty())
            properties.setValue (*key, *value);
    }

    if (pos != size)
        return std::nullopt;

    return properties;
}

/** The compressed bytes handed to JUCE's inflater as it asks for them: all but the last at first.
    It asks for the last only when the stream goes on to it, and for more only when the stream
    goes on beyond the data, so a stream that ends exactly with the data takes the last byte and
    asks for nothing after it. */
class CompressedBytes final : public juce::InputStream
{
public:
    CompressedBytes (const char* bytes, size_t count) : data (bytes), size (count) {}

    juce::int64 getTotalLength() override { return (juce::int64) size; }
    bool isExhausted() override { return position >= size; }
    juce::int64 getPosition() override { return (juce::int64) position; }
    bool setPosition (juce::int64) override { return false; }

    int read (void* destination, int wanted) override
    {
        if (position >= size)
        {
            askedBeyondTheEnd = true;
            return 0;
        }

        const auto available = (position + 1 < size ? size - 1 : size) - position;
        const auto count = std::min ((size_t) std::max (wanted, 0), available);
        std::memcpy (destination, data + position, count);
        position += count;
        return (int) count;
    }

    bool streamEndedWithTheData() const noexcept { return position == size && ! askedBeyondTheEnd; }

private:
    const char* data;
    size_t size;
    size_t position = 0;
    bool askedBeyondTheEnd = false;
};

/** The Adler-32 checksum that ends a zlib stream. */
juce::uint32 adler32 (const char* data, size_t size)
{
    juce::uint32 a = 1, b = 0;

    while (size > 0)
    {
        // The most bytes before the sums could overflow.
        const auto run = std::min (size, (size_t) 5552);

        for (size_t i = 0; i < run; ++i)
        {
            a += (juce::uint8) data[i];
            b += a;
        }

        a %= 65521;
        b %= 65521;
        data += run;
        size -= run;
    }

    return (b << 16) | a;
}

/** The zlib stream after the magic number: inflated whole, to the end of the bytes, and checked by
    its checksum, which JUCE's inflater checks but does not report. */
std::optional<Properties> decodeCompressed (const char* data, size_t size)
{
    // A header, a block and the checksum at least.
    if (size < 7)
        return std::nullopt;

    CompressedBytes compressed (data, size);
    juce::MemoryOutputStream content;

    {
        juce::GZIPDecompressorInputStream expanded (compressed);

        // One byte more than the bound shows a file beyond it.
        const auto limit = maximumContentBytes + 1;
        char buffer[16384];

        while ((juce::int64) content.getDataSize() < limit)
        {
            const auto wanted = (int) std::min ((juce::int64) sizeof (buffer), limit - (juce::int64) content.getDataSize());
            const auto got = expanded.read (buffer, wanted);

            if (got <= 0)
                break;

            content.write (buffer, (size_t) got);
        }
    }

    if ((juce::int64) content.getDataSize() > maximumContentBytes || ! compressed.streamEndedWithTheData())
        return std::nullopt;

    const auto* expanded = static_cast<const char*> (content.getData());

    if (adler32 (expanded, content.getDataSize()) != juce::ByteOrder::bigEndianInt (data + size - 4))
        return std::nullopt;

    return decodeBinary (expanded, content.getDataSize());
}

std::optional<Properties> decodeXml (const char* data, size_t size)
{
    // Text, all of it, and UTF-8: JUCE's strings walk past the end of anything else.
    if (size > xmlsafety::maximumTextBytes || std::memchr (data, 0, size) != nullptr || ! isWellFormedUtf8 (data, size))
        return std::nullopt;

    // A DOCTYPE is what makes JUCE's parser of a file open the files it names.
    const char doctype[] = "<!DOCTYPE";

    if (std::search (data, data + size, doctype, doctype + sizeof (doctype) - 1) != data + size)
        return std::nullopt;

    const auto document = xmlsafety::parseData (data, size);

    if (document == nullptr || ! document->hasTagName ("PROPERTIES"))
        return std::nullopt;

    Properties properties;
    int count = 0;

    for (const auto* value : document->getChildWithTagNameIterator ("VALUE"))
    {
        if (++count > maximumEntries)
            return std::nullopt;

        const auto key = value->getStringAttribute ("name");

        // As JUCE reads it: a value that is XML is kept as its text.
        if (key.isNotEmpty())
            properties.setValue (key, value->getFirstChildElement() != nullptr
                                          ? value->getFirstChildElement()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                          : value->getStringAttribute ("val"));
    }

    return properties;
}

/** How many bytes the binary form's content takes: the count, then each text and its zero byte. */
juce::int64 contentBytes (const Properties& properties)
{
    juce::int64 total = 4;

    for (const auto& [key, value] : properties.getEntries())
        total += (juce::int64) key.getNumBytesAsUTF8() + 1 + (juce::int64) value.getNumBytesAsUTF8() + 1;

    return total;
}

enum class Renamed
{
    moved,
    targetTaken,
    failed
};

/** Renames unless something is at the target already: the test and the rename in one step where
    the system offers it. */
Renamed renameWithoutReplacing (const juce::File& from, const juce::File& to)
{
   #if JUCE_WINDOWS
    std::error_code error;

    if (std::filesystem::exists (std::filesystem::symlink_status (std::filesystem::path (to.getFullPathName().toWideCharPointer()), error)))
        return Renamed::targetTaken;

    // The C library's rename never replaces an existing file on Windows.
    return ::_wrename (from.getFullPathName().toWideCharPointer(), to.getFullPathName().toWideCharPointer()) == 0 ? Renamed::moved
                                                                                                                 : Renamed::failed;
   #else
    const auto* source = from.getFullPathName().toRawUTF8();
    const auto* target = to.getFullPathName().toRawUTF8();

   #if JUCE_LINUX
    if (::renameat2 (AT_FDCWD, source, AT_FDCWD, target, RENAME_NOREPLACE) == 0)
        return Renamed::moved;

    if (errno == EEXIST)
        return Renamed::targetTaken;

    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return Renamed::failed;
   #endif

    // A file system that cannot rename so: a second name for a file never replaces anything...
    if (::link (source, target) == 0)
        return ::unlink (source) == 0 ? Renamed::moved : Renamed::failed;

    if (errno == EEXIST)
        return Renamed::targetTaken;

    // ... and for a folder or one without such names, the test, then the rename.
    struct stat info {};

    if (::lstat (target, &info) == 0 || errno != ENOENT)
        return Renamed::targetTaken;

    return std::rename (source, target) == 0 ? Renamed::moved : Renamed::failed;
   #endif
}

#if ! JUCE_WINDOWS
/** The real folder of a path: its parent folder with every link on the way resolved on disk;
    nothing when that folder is not there. */
std::optional<std::string> realFolderOf (const std::string& path)
{
    const auto slash = path.find_last_of ('/');
    const auto folder = slash == std::string::npos ? std::string (".") : slash == 0 ? std::string ("/") : path.substr (0, slash);
    std::unique_ptr<char, decltype (&std::free)> real (::realpath (folder.c_str(), nullptr), &std::free);

    if (real == nullptr)
        return std::nullopt;

    return std::string (real.get());
}

std::string fileNameOf (const std::string& path)
{
    const auto slash = path.find_last_of ('/');
    return slash == std::string::npos ? path : path.substr (slash + 1);
}

/** The file a path names at the end of its links (at most 40 of them, as the system follows), in
    its real folder: each relative target is taken from the folder its link really is in, as the
    system takes it, since ".." climbs from there and not from the path as written. The path itself
    when it is no link, or names nothing yet. */
juce::File followLinks (const juce::File& file)
{
    std::string path (file.getFullPathName().toRawUTF8());

    for (int hop = 0; hop < 40; ++hop)
    {
        struct stat info {};

        if (::lstat (path.c_str(), &info) != 0 || ! S_ISLNK (info.st_mode))
            break;

        char target[PATH_MAX];
        const auto length = ::readlink (path.c_str(), target, sizeof (target));

        if (length <= 0 || (size_t) length >= sizeof (target))
            break;

        if (target[0] == '/')
        {
            path.assign (target, (size_t) length);
            continue;
        }

        const auto folder = realFolderOf (path);

        if (! folder.has_value())
            break;

        path = *folder + (folder->back() == '/' ? "" : "/") + std::string (target, (size_t) length);
    }

    // A folder that is not there yet is made as the path names it; the write then finds out
    // whether the path leads to what it wrote.
    if (const auto folder = realFolderOf (path))
        path = *folder + (folder->back() == '/' ? "" : "/") + fileNameOf (path);

    return juce::File (juce::String::fromUTF8 (path.c_str()));
}

bool writeAll (int descriptor, const void* data, size_t size)
{
    const auto* bytes = static_cast<const char*> (data);

    while (size > 0)
    {
        const auto written = ::write (descriptor, bytes, size);

        if (written < 0 && errno == EINTR)
            continue;

        if (written <= 0)
            return false;

        bytes += written;
        size -= (size_t) written;
    }

    return true;
}
#endif

/** A new file beside the given one ("<name>.tmp-<hex>") holding the bytes whole, with the
    permissions of the file it is to replace when that is a regular file; the empty path when it
    cannot be written. */
juce::File writeTemporary (const juce::File& beside, const juce::MemoryBlock& bytes)
{
   #if JUCE_WINDOWS
    const auto temporary = beside.getSiblingFile (beside.getFileName() + ".tmp-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt()));

    {
        juce::FileOutputStream out (temporary);

        if (out.openedOk() && out.write (bytes.getData(), bytes.getSize()))
            return temporary;
    }

    temporary.deleteFile();
    return {};
   #else
    // A file of the user's keeps its permissions.
    struct stat existing {};
    const bool replacesAFile = ::stat (beside.getFullPathName().toRawUTF8(), &existing) == 0 && S_ISREG (existing.st_mode);
    const auto mode = replacesAFile ? (mode_t) (existing.st_mode & 07777) : (mode_t) 0644;

    juce::File temporary;
    int descriptor = -1;

    for (int attempt = 0; attempt < 100 && descriptor < 0; ++attempt)
    {
        temporary = beside.getSiblingFile (beside.getFileName() + ".tmp-"
                                           + juce::String::toHexString (juce::Random::getSystemRandom().nextInt()));
        descriptor = ::open (temporary.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);

        if (descriptor < 0 && errno != EEXIST)
            return {};
    }

    if (descriptor < 0)
        return {};

    // The mode asked for at creation is narrowed by the umask: the replaced file's is set as it was.
    if (replacesAFile)
        (void) ::fchmod (descriptor, mode);

    const bool written = writeAll (descriptor, bytes.getData(), bytes.getSize());

    if (::close (descriptor) == 0 && written)
        return temporary;

    ::unlink (temporary.getFullPathName().toRawUTF8());
    return {};
   #endif
}

/** The encoded properties, or nothing for properties that read would refuse (too many entries,
    beyond a bound). */
std::optional<juce::MemoryBlock> encodeWithinBounds (const Properties& properties)
{
    if (properties.size() > maximumEntries || contentBytes (properties) > maximumContentBytes)
        return std::nullopt;

    auto bytes = encode (properties);

    if ((juce::int64) bytes.getSize() > maximumFileBytes)
        return std::nullopt;

    return bytes;
}

//==============================================================================
/** Taken by an instance that changes the settings file: a mutex orders the instances of this
    process, a lock of the file's name with ".lock" beside it those of other processes. Neither is
    waited for: when either is held, isHeld is false. Where the lock file cannot be had at all (a
    folder without write access) the instance goes without it. */
class TryLock
{
public:
    explicit TryLock (const juce::File& settingsFile);
    ~TryLock();

    TryLock (const TryLock&) = delete;
    TryLock& operator= (const TryLock&) = delete;

    bool isHeld() const noexcept { return held; }

private:
    std::unique_lock<std::mutex> inProcess;
   #if JUCE_WINDOWS
    std::unique_ptr<juce::InterProcessLock> betweenProcesses;
   #else
    int lockDescriptor = -1;
   #endif
    bool held = false;
};

TryLock::TryLock (const juce::File& settingsFile)
{
    // The lock below belongs to a file description of this instance's own, so the instances of
    // one process exclude each other too; but where the system emulates it with POSIX record
    // locks (NFS), which belong to the process, they would not: this mutex orders the instances
    // that share the module.
    static std::mutex instancesOfThisModule;
    inProcess = std::unique_lock<std::mutex> (instancesOfThisModule, std::try_to_lock);

    if (! inProcess.owns_lock())
        return;

    const auto lockFile = settingsFile.getSiblingFile (settingsFile.getFileName() + ".lock");
    settingsFile.getParentDirectory().createDirectory();

   #if JUCE_WINDOWS
    betweenProcesses = std::make_unique<juce::InterProcessLock> (
        "TAMREL-settings-" + juce::String::toHexString (lockFile.getFullPathName().toLowerCase().hashCode64()));

    held = betweenProcesses->enter (0);

    if (! held)
        betweenProcesses.reset();
   #else
    lockDescriptor = ::open (lockFile.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    struct stat info {};

    if (lockDescriptor >= 0 && (::fstat (lockDescriptor, &info) != 0 || ! S_ISREG (info.st_mode)))
    {
        ::close (lockDescriptor);
        lockDescriptor = -1;
    }

    // No lock file to be had: this process's instances are still kept apart.
    if (lockDescriptor < 0)
    {
        held = true;
        return;
    }

    for (;;)
    {
        if (::flock (lockDescriptor, LOCK_EX | LOCK_NB) == 0)
        {
            held = true;
            return;
        }

        if (errno != EINTR)
            break;
    }

    // A file system without such locks is gone without, as a folder without a lock file is.
    held = errno != EWOULDBLOCK;
    ::close (lockDescriptor);
    lockDescriptor = -1;

    if (held)
        return;
   #endif

    inProcess.unlock();
}

TryLock::~TryLock()
{
   #if JUCE_WINDOWS
    if (betweenProcesses != nullptr)
        betweenProcesses->exit();
   #else
    // Closing the only description of the file releases its lock.
    if (lockDescriptor >= 0)
        ::close (lockDescriptor);
   #endif
}

//==============================================================================
// A change that finds the lock held waits beside the file as "<name>.pending-<n>", in the form
// of a settings file: the favourites lines it adds and those it removes. The numbers give their
// order: a new one takes the next after the highest there.
const juce::String addedKey ("favoritesAdded");
const juce::String removedKey ("favoritesRemoved");

/** The most lines a favourites text may take within maximumContentBytes: none is cut. */
constexpr size_t favouriteLines = (size_t) maximumContentBytes / 4;

struct PendingChange
{
    juce::File file;
    juce::int64 number = 0;
};

/** Every pending change beside the file, in their order. */
std::vector<PendingChange> listPending (const juce::File& file)
{
    const auto prefix = file.getFileName() + ".pending-";
    std::vector<PendingChange> found;

    for (const auto& entry : file.getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
    {
        const auto name = entry.getFileName();
        const auto digits = name.substring (prefix.length());

        if (name.startsWith (prefix) && digits.isNotEmpty() && digits.length() <= 15 && digits.containsOnly ("0123456789"))
            found.push_back ({ entry, digits.getLargeIntValue() });
    }

    std::sort (found.begin(), found.end(), [] (const auto& a, const auto& b) { return a.number < b.number; });
    return found;
}

/** The pending changes a reading or a change applies: the first ones, up to the bound. */
std::vector<PendingChange> pendingToApply (const juce::File& file)
{
    auto pending = listPending (file);

    if (pending.size() > (size_t) maximumPendingChanges)
        pending.resize ((size_t) maximumPendingChanges);

    return pending;
}

/** Applies a pending change's lines to the favourites; false (nothing changed) when that would
    take the file beyond its bounds. */
bool applyPending (Properties& properties, const Properties& pending)
{
    const FavouritesText added (pending.getValue (addedKey), favouriteLines);
    const FavouritesText removed (pending.getValue (removedKey), favouriteLines);
    const auto addedPairs = added.getPairs();
    const auto removedPairs = removed.getPairs();

    if (addedPairs.empty() && removedPairs.empty())
        return true;

    FavouritesText favourites (properties.getValue ("favorites"), favouriteLines);

    for (const auto& [pack, name] : removedPairs)
        favourites.set (pack, name, false);

    for (const auto& [pack, name] : addedPairs)
        favourites.set (pack, name, true);

    auto changed = properties;
    changed.setValue ("favorites", favourites.toText());

    if (contentBytes (changed) > maximumContentBytes)
        return false;

    properties = std::move (changed);
    return true;
}

/** The edit (null for none) and "appName", which every write stores. */
void applyChange (Properties& properties, const FavouritesEdit* edit)
{
    const auto stored = properties.getValue ("favorites");
    const auto edited = edit != nullptr && *edit != nullptr ? (*edit) (stored) : stored;

    if (edited == stored && properties.getValue ("appName") == JucePlugin_Name)
        return;

    properties.setValue ("appName", JucePlugin_Name);

    if (edited != stored)
        properties.setValue ("favorites", edited);

    // A file full of other keys makes room for the product's.
    properties.keepAtMost (maximumEntries, { "appName", "favorites" });
}
} // namespace

//==============================================================================
juce::String Properties::getValue (const juce::String& key) const
{
    for (const auto& entry : entries)
        if (entry.first == key)
            return entry.second;

    return {};
}

bool Properties::containsKey (const juce::String& key) const
{
    return std::any_of (entries.begin(), entries.end(), [&key] (const auto& entry) { return entry.first == key; });
}

void Properties::setValue (const juce::String& key, const juce::String& value)
{
    // A few entries at most (maximumEntries): a lookup through all of them costs nothing.
    for (auto& entry : entries)
    {
        if (entry.first == key)
        {
            entry.second = value;
            return;
        }
    }

    entries.emplace_back (key, value);
}

void Properties::keepAtMost (int count, const juce::StringArray& keysToKeep)
{
    for (auto i = (int) entries.size() - 1; i >= 0 && (int) entries.size() > count; --i)
        if (! keysToKeep.contains (entries[(size_t) i].first))
            entries.erase (entries.begin() + i);
}

//==============================================================================
std::optional<Properties> decode (const void* data, size_t size)
{
    const auto* bytes = static_cast<const char*> (data);

    // An empty file: JUCE reads nothing from it.
    if (size == 0)
        return Properties();

    if (startsWith (bytes, size, compressedMagic))
        return decodeCompressed (bytes + 4, size - 4);

    if (startsWith (bytes, size, binaryMagic))
        return decodeBinary (bytes + 4, size - 4);

    return decodeXml (bytes, size);
}

Reading read (const juce::File& file)
{
    Reading reading;
    juce::MemoryBlock bytes;

    switch (storage::readRegularFile (file, maximumFileBytes, bytes, &reading.identity))
    {
        case storage::ReadOutcome::absent: reading.verdict = Verdict::absent; return reading;
        case storage::ReadOutcome::refused: reading.verdict = Verdict::refused; reading.identity = {}; return reading;
        case storage::ReadOutcome::read: break;
    }

    if (auto properties = decode (bytes.getData(), bytes.getSize()))
    {
        reading.verdict = Verdict::readable;
        reading.properties = std::move (*properties);
    }
    else
    {
        reading.verdict = Verdict::refused;
        reading.identity = {};
    }

    return reading;
}

juce::MemoryBlock encode (const Properties& properties)
{
    // The calls of PropertiesFile::saveAsBinary and writeToStream, in their order: zlib then makes
    // the same bytes.
    juce::MemoryOutputStream out;
    out.writeInt (compressedMagic);
    out.flush();

    {
        juce::GZIPCompressorOutputStream zipped (out, 9);
        zipped.writeInt (properties.size());

        for (const auto& [key, value] : properties.getEntries())
        {
            zipped.writeString (key);
            zipped.writeString (value);
        }
    }

    return out.getMemoryBlock();
}

bool write (const juce::File& file, const Properties& properties)
{
    // Nothing that read would set aside.
    const auto bytes = encodeWithinBounds (properties);

    if (! bytes.has_value())
        return false;

   #if JUCE_WINDOWS
    namespace fs = std::filesystem;
    std::error_code error;
    auto targetPath = fs::path (file.getFullPathName().toWideCharPointer());

    if (fs::is_symlink (fs::symlink_status (targetPath, error)))
        targetPath = fs::weakly_canonical (targetPath, error);

    const juce::File target (juce::String (targetPath.wstring().c_str()));

    if (! target.getParentDirectory().createDirectory())
        return false;

    const auto temporary = writeTemporary (target, *bytes);

    if (temporary == juce::File())
        return false;

    // Replaces the target in one step.
    fs::rename (fs::path (temporary.getFullPathName().toWideCharPointer()), targetPath, error);

    if (error)
        temporary.deleteFile();

    return ! error;
   #else
    // The new file goes beside the file the links end at, so that the rename replaces that one.
    const auto target = followLinks (file);
    const auto* targetPath = target.getFullPathName().toRawUTF8();

    if (! target.getParentDirectory().createDirectory())
        return false;

    struct stat before {};
    const bool replacesSomething = ::lstat (targetPath, &before) == 0;
    const auto temporary = writeTemporary (target, *bytes);
    struct stat written {};

    if (temporary == juce::File())
        return false;

    if (::lstat (temporary.getFullPathName().toRawUTF8(), &written) != 0 || ::rename (temporary.getFullPathName().toRawUTF8(), targetPath) != 0)
    {
        ::unlink (temporary.getFullPathName().toRawUTF8());
        return false;
    }

    // Whatever the links did on the way (one changed meanwhile, one that leads where no file can
    // be), the write reached the settings file only when its path now names the file written. A
    // new file that went elsewhere goes again; one that replaced something stays, as the other
    // file is gone.
    struct stat named {};

    if (::stat (file.getFullPathName().toRawUTF8(), &named) == 0 && named.st_dev == written.st_dev && named.st_ino == written.st_ino)
        return true;

    if (! replacesSomething)
        ::unlink (targetPath);

    return false;
   #endif
}

juce::File setAside (const juce::File& file)
{
    // Far more than anyone keeps; beyond that the file stays where it is.
    for (int number = 1; number <= 1000; ++number)
    {
        const auto target = file.getSiblingFile (file.getFileName() + ".set-aside-" + juce::String (number));

        switch (renameWithoutReplacing (file, target))
        {
            case Renamed::moved: return target;
            case Renamed::targetTaken: continue;
            case Renamed::failed: return {};
        }
    }

    return {};
}

Reading readInEffect (const juce::File& file)
{
    // A change that folds the pending changes in writes the file before it removes them: a
    // reading that finds the file changed after it read the pending changes reads again, so that
    // it does not miss one that went into the file meanwhile.
    for (int attempt = 0;; ++attempt)
    {
        auto reading = read (file);

        if (reading.verdict == Verdict::refused)
            return reading;

        for (const auto& pending : pendingToApply (file))
        {
            reading.pending.push_back (storage::identityOf (pending.file));
            const auto change = read (pending.file);

            if (change.verdict == Verdict::readable)
                applyPending (reading.properties, change.properties);
        }

        if (attempt == 2 || storage::identityOf (file) == reading.identity)
            return reading;
    }
}

bool isCurrent (const juce::File& file, const Reading& reading)
{
    if (storage::identityOf (file) != reading.identity)
        return false;

    const auto pending = pendingToApply (file);

    if (pending.size() != reading.pending.size())
        return false;

    for (size_t i = 0; i < pending.size(); ++i)
        if (storage::identityOf (pending[i].file) != reading.pending[i])
            return false;

    return true;
}

Change change (const juce::File& file, const FavouritesEdit* edit)
{
    Change result;
    const TryLock lock (file);

    if (! lock.isHeld())
        return result;

    result.outcome = Outcome::failed;
    auto reading = read (file);

    if (reading.verdict == Verdict::refused)
    {
        // Kept under another name, and the change goes into a new file; one that cannot be moved
        // is neither read nor written over.
        if (setAside (file) == juce::File())
        {
            result.reading.verdict = Verdict::refused;
            return result;
        }

        reading = {};
    }

    auto inEffect = reading;
    std::vector<juce::File> applied;

    for (const auto& pending : pendingToApply (file))
    {
        const auto identity = storage::identityOf (pending.file);
        const auto change = read (pending.file);

        if (change.verdict == Verdict::readable && applyPending (inEffect.properties, change.properties))
        {
            inEffect.pending.push_back (identity);
            applied.push_back (pending.file);
        }
        else if (change.verdict != Verdict::absent)
        {
            // Kept for a person to look at; nothing reads it again.
            setAside (pending.file);
        }
    }

    auto properties = inEffect.properties;
    applyChange (properties, edit);
    const bool needsWriting = ! (properties == reading.properties);

    if (needsWriting)
    {
        if (! write (file, properties))
        {
            result.reading = std::move (inEffect);
            return result;
        }

        inEffect.properties = std::move (properties);
        inEffect.identity = storage::identityOf (file);
        inEffect.verdict = Verdict::readable;
    }

    // In the file now: the pending changes go, after it was written.
    for (const auto& pending : applied)
        pending.deleteFile();

    inEffect.pending.clear();
    result.outcome = needsWriting ? Outcome::written : Outcome::unchanged;
    result.reading = std::move (inEffect);
    return result;
}

Change keepPending (const juce::File& file, const FavouritesEdit& edit)
{
    Change result;
    result.outcome = Outcome::failed;
    auto reading = readInEffect (file);

    // A file that must not be read waits for the instance that holds the lock to set it aside.
    if (reading.verdict == Verdict::refused || edit == nullptr)
    {
        result.reading = std::move (reading);
        return result;
    }

    const auto stored = reading.properties.getValue ("favorites");
    const FavouritesText before (stored, favouriteLines);
    const FavouritesText after (edit (stored), favouriteLines);
    FavouritesText added ({}, favouriteLines), removed ({}, favouriteLines);

    for (const auto& [pack, name] : after.getPairs())
        if (! before.contains (pack, name))
            added.set (pack, name, true);

    for (const auto& [pack, name] : before.getPairs())
        if (! after.contains (pack, name))
            removed.set (pack, name, true);

    Properties pending;
    pending.setValue (addedKey, added.toText());
    pending.setValue (removedKey, removed.toText());

    if (pending.getValue (addedKey).isEmpty() && pending.getValue (removedKey).isEmpty())
    {
        result.outcome = Outcome::unchanged;
        result.reading = std::move (reading);
        return result;
    }

    const auto bytes = encodeWithinBounds (pending);
    const auto existing = listPending (file);

    if (! bytes.has_value() || existing.size() >= (size_t) maximumPendingChanges || ! file.getParentDirectory().createDirectory())
    {
        result.reading = std::move (reading);
        return result;
    }

    const auto temporary = writeTemporary (file, *bytes);

    if (temporary == juce::File())
    {
        result.reading = std::move (reading);
        return result;
    }

    // The next number after the highest: another instance may take it first.
    auto number = existing.empty() ? (juce::int64) 1 : existing.back().number + 1;

    for (int attempt = 0; attempt < 1000; ++attempt, ++number)
    {
        const auto named = file.getSiblingFile (file.getFileName() + ".pending-" + juce::String (number));
        const auto renamed = renameWithoutReplacing (temporary, named);

        if (renamed == Renamed::targetTaken)
            continue;

        if (renamed == Renamed::moved)
        {
            result.outcome = Outcome::keptPending;
            result.reading = readInEffect (file);
            return result;
        }

        break;
    }

    temporary.deleteFile();
    result.reading = std::move (reading);
    return result;
}
} // namespace settingsfile
