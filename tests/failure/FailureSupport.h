// What the failing-system tests check after each failure: the process's open descriptors, and
// the files left in a folder.
#pragma once

#include <PavoCommon/foundation/LxError.h>

#include <unicode/unistr.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace failuretest {

/// The number of descriptors the process has open now.
inline int openDescriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count - 1;  // the iterator's own
}

/// Runs action and returns the code of the LxError it throws; fails the test when it throws
/// nothing or something else.
inline unsigned short errorCodeOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const VexoCommon::LxError& error) {
        return error.getErrorCode();
    } catch (const std::exception& other) {
        ADD_FAILURE() << "threw " << other.what() << " instead of an LxError";
        return 0;
    }
    ADD_FAILURE() << "threw nothing";
    return 0;
}

/// A fresh folder under the system temporary folder, removed with everything in it.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pavo-failure-XXXXXX").string();
        m_path = mkdtemp(pattern.data());
    }
    ~ScratchFolder() { std::filesystem::remove_all(m_path); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string file(const std::string& name) const { return (m_path / name).string(); }
    icu::UnicodeString ufile(const std::string& name) const {
        return icu::UnicodeString::fromUTF8(file(name));
    }
    int entries() const {
        int count = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::recursive_directory_iterator(m_path))
            ++count;
        return count;
    }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

}  // namespace failuretest
