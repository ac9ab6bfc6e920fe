// Temporary files: unique names, created exclusively for their owner, removed by their holder.
#include <PavoCommon/foundation/LxLock.h>
#include <PavoCommon/foundation/LxUUID.h>
#include <PavoCommon/streams/LxFileStream.h>
#include <PavoCommon/streams/LxTempFile.h>

#include "foundation/ErrorRaise.h"
#include "platform/Files.h"
#include "streams/SystemPath.h"
#include "streams/ZlibInflate.h"

#include <cerrno>
#include <cstdio>

namespace VexoCommon {

namespace {

// Creations that fail for another reason than an existing name, before giving up.
constexpr int MAX_FAILED_CREATIONS = 100;
// Existing names skipped before giving up: a directory this full is no place for a new file.
constexpr int MAX_EXISTING_NAMES = 1 << 20;
constexpr int REMOVE_TRIES = 10;
constexpr std::size_t INFLATE_BLOCK = 4096;

struct TempFileState {
    LxLock lock;
    UnicodeString directory;  // computed on first use
    unsigned counter = 0;
    bool seeded = false;
};

TempFileState& tempState() {
    static TempFileState state;
    return state;
}

// Under the lock.
const UnicodeString& cachedDirectory(TempFileState& state) {
    if (state.directory.length() == 0) state.directory = fromSystemPath(platform::tempDirectory());
    return state.directory;
}

UnicodeString withErrno(const UnicodeString& text, int error) {
    return text + fromSystemPath(platform::errorText(error));
}

UnicodeString makeTempFile(const UnicodeString& dir, const UnicodeString& prefix,
                           const UnicodeString& suffix) {
    TempFileState& state = tempState();
    LxMutex guard(state.lock);
    UnicodeString base = dir.length() > 0 ? dir : cachedDirectory(state);
    if (!state.seeded) {
        // The counter starts at a random value of the system's, leaving the host's rand() alone.
        unsigned char bytes[2] = {0, 0};
        platform::randomBytes(bytes, sizeof(bytes));
        state.counter = ((bytes[0] << 8) | bytes[1]) & 0x7FFF;
        state.seeded = true;
    }
    int failures = 0, existing = 0;
    for (;;) {
        char number[32];
        std::snprintf(number, sizeof(number), "%03x_%04x", platform::processId(), state.counter++);
        UnicodeString name = base + prefix + UnicodeString(number, -1, US_INV) + suffix;
        int error = platform::createNewFile(toSystemPath(name));
        if (error == 0) return name;
        // A name that exists belongs to someone else: it is skipped and never removed.
        if (error == EEXIST && ++existing < MAX_EXISTING_NAMES) continue;
        if (error == EEXIST || ++failures >= MAX_FAILED_CREATIONS)
            throwIOError(IO_CANNOT_CREATE_TEMP_FILE, SOURCE_TEMP_FILE,
                         withErrno(name + u" (cannot create)\n", error));
    }
}

bool removeFilePath(const UnicodeString& path, int& error) {
    std::string file = toSystemPath(path);
    error = 0;
    if (!platform::pathExists(file)) return true;
    for (int i = 0; i < REMOVE_TRIES; ++i) {
        error = platform::removeFile(file);
        if (error == 0 || error == ENOENT) return true;
    }
    return false;
}

// A name that stays inside the directory it is made in: one segment, not "." or "..".
bool isPlainFileName(const UnicodeString& name) {
    return name.length() > 0 && name != u"." && name != u".." && name.indexOf(u'/') < 0 &&
           name.indexOf(u'\\') < 0 && name.indexOf(char16_t(0)) < 0;
}

UnicodeString fromNarrow(const char* text) {
    return text ? UnicodeString(text) : UnicodeString();
}

}  // namespace

LxTempFile::LxTempFile() = default;

LxTempFile::LxTempFile(const char* dir, const char* prefix, const char* suffix)
    : m_name(getTempFile(dir, prefix, suffix)) {}

LxTempFile::LxTempFile(const UnicodeString& dir, const UnicodeString& prefix, const UnicodeString& suffix)
    : m_name(getTempFile(dir, prefix, suffix)) {}

LxTempFile::~LxTempFile() {
    try {
        remove();
    } catch (...) {
        // A file that cannot be removed is left; a destructor reports nothing.
    }
}

LxCStr LxTempFile::setFileName(const char* name) {
    remove();
    m_name = fromNarrow(name);
    m_uuidDirectory.remove();
    return LxCStr(m_name);
}

LxCStr LxTempFile::setFileName(const UnicodeString& name) {
    remove();
    m_name = name;
    m_uuidDirectory.remove();
    return LxCStr(m_name);
}

LxCStr LxTempFile::setFileName(const char* dir, const char* prefix, const char* suffix) {
    remove();
    m_uuidDirectory.remove();
    m_name.remove();
    m_name = getTempFile(dir, prefix, suffix);
    return LxCStr(m_name);
}

LxCStr LxTempFile::setFileName(const UnicodeString& dir, const UnicodeString& prefix,
                               const UnicodeString& suffix) {
    remove();
    m_uuidDirectory.remove();
    m_name.remove();
    m_name = getTempFile(dir, prefix, suffix);
    return LxCStr(m_name);
}

LxCStr LxTempFile::setFileNameInUUIDDirectory(const UnicodeString& name) {
    remove();
    m_uuidDirectory.remove();
    m_name.remove();
    m_name = getTempFileInUUIDDirectory(name);
    return LxCStr(m_name);
}

LxCStr LxTempFile::getTempFileInUUIDDirectory(const UnicodeString& name) {
    UnicodeString directory = getTempDirectory() + LxUUID().toString(false) + u"/";
    if (!isPlainFileName(name))
        throwIOError(IO_CANNOT_CREATE_TEMP_FILE, SOURCE_TEMP_FILE, directory + name + u" (cannot create)\n");
    int error = platform::createDirectory(toSystemPath(directory));
    if (error != 0)
        throwIOError(IO_CANNOT_CREATE_TEMP_FILE, SOURCE_TEMP_FILE,
                     withErrno(directory + u" (cannot create)\n", error));
    UnicodeString path = directory + name;
    error = platform::createNewFile(toSystemPath(path));
    if (error != 0) {
        platform::removeDirectory(toSystemPath(directory));
        throwIOError(IO_CANNOT_CREATE_TEMP_FILE, SOURCE_TEMP_FILE,
                     withErrno(path + u" (cannot create)\n", error));
    }
    m_uuidDirectory = directory;
    return LxCStr(path);
}

LxCStr LxTempFile::releaseFileName() {
    LxCStr name(m_name);
    m_name.remove();
    return name;
}

void LxTempFile::remove() const {
    if (m_name.length() == 0) return;
    int error = 0;
    if (!removeFilePath(m_name, error))
        throwIOError(IO_CANNOT_REMOVE_TEMP_FILE, SOURCE_TEMP_FILE, withErrno(m_name, error));
    if (m_uuidDirectory.length() > 0) platform::removeDirectory(toSystemPath(m_uuidDirectory));
}

bool LxTempFile::inflate(const unsigned char* data, unsigned size) const {
    LxFileStreamBuf file;
    if (m_name.length() == 0 || m_name.indexOf(char16_t(0)) >= 0) return false;
    if (!file.open(m_name, std::ios_base::out | std::ios_base::binary)) return false;
    std::ostream out(&file);
    bool ok = inflate(out, data, size);
    out.flush();
    bool closed = file.close() != nullptr;
    return ok && closed && !out.bad();
}

bool LxTempFile::inflate(std::ostream& out, const unsigned char* data, unsigned size) {
    if (data == nullptr || size == 0) return false;
    RawInflater inflater;
    inflater.setInput(data, size);
    char block[INFLATE_BLOCK];
    for (;;) {
        std::size_t produced = 0;
        auto result = inflater.inflate(block, sizeof(block), produced, true);
        if (produced > 0) {
            out.write(block, static_cast<std::streamsize>(produced));
            if (!out) return false;
        }
        if (result == RawInflater::Result::END) return true;
        if (result == RawInflater::Result::DAMAGED) return false;
    }
}

LxCStr LxTempFile::getTempDirectory() {
    TempFileState& state = tempState();
    LxMutex guard(state.lock);
    return LxCStr(cachedDirectory(state));
}

LxCStr LxTempFile::getTempFile(const char* dir, const char* prefix, const char* suffix) {
    return LxCStr(makeTempFile(fromNarrow(dir), fromNarrow(prefix), fromNarrow(suffix)));
}

LxCStr LxTempFile::getTempFile(const UnicodeString& dir, const UnicodeString& prefix,
                               const UnicodeString& suffix) {
    return LxCStr(makeTempFile(dir.isBogus() ? UnicodeString() : dir,
                               prefix.isBogus() ? UnicodeString() : prefix,
                               suffix.isBogus() ? UnicodeString() : suffix));
}

bool LxTempFile::removeTempFile(const char* path) {
    int error = 0;
    return path == nullptr || removeFilePath(fromNarrow(path), error);
}

bool LxTempFile::removeTempFile(const UnicodeString& path) {
    int error = 0;
    return removeFilePath(path, error);
}

}  // namespace VexoCommon
