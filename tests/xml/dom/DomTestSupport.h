// What the document-model tests share: interned names from literals, and a folder of its own for
// each test's files.
#pragma once

#include <PavoCommon/foundation/LxName.h>

#include <gtest/gtest.h>

#include "support/TempDir.h"

#include <string>

namespace domtest {

inline VexoCommon::LxName name(const char16_t* text) {
    return VexoCommon::LxName(VexoCommon::UnicodeString(text));
}

/// A fixture whose test writes its files into a fresh folder, removed with them at the end. The
/// folder is the test's own, since the tests of one program run side by side.
class FolderTest : public ::testing::Test {
protected:
    std::string path(const std::string& file) const { return m_folder.path(file); }
    /// Writes content to file in the folder and returns the file's path.
    std::string write(const std::string& file, const std::string& content) const {
        return m_folder.write(file, content);
    }

    pavotest::TempDir m_folder;
};

}  // namespace domtest
