// What the failing-system tests check after each failure: the process's open descriptors, and
// the files left in a folder.
#pragma once

#include <PavoCommon/foundation/LxError.h>

#include <unicode/unistr.h>

#include <gtest/gtest.h>

#include "support/TempDir.h"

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

/// A test's own folder, with its files' names as the library takes them and a count of what it
/// holds.
class ScratchFolder : public pavotest::TempDir {
public:
    icu::UnicodeString ufile(const std::string& name) const {
        return icu::UnicodeString::fromUTF8(path(name));
    }
    int entries() const {
        int count = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::recursive_directory_iterator(root()))
            ++count;
        return count;
    }
};

}  // namespace failuretest
