// What the document-model tests share: interned names from literals, and a folder of its own for
// each test's files.
#pragma once

#include <PavoCommon/foundation/LxName.h>

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace domtest {

inline VexoCommon::LxName name(const char16_t* text) {
    return VexoCommon::LxName(VexoCommon::UnicodeString(text));
}

/// A fixture whose test writes its files into a fresh folder, removed with them at the end. The
/// folder is the test's own, since the tests of one program run side by side.
class FolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "pavo_dom_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + m_dir + "'").c_str()); }

    std::string path(const std::string& file) const { return m_dir + "/" + file; }
    /// Writes content to file in the folder and returns the file's path.
    std::string write(const std::string& file, const std::string& content) const {
        std::ofstream(path(file), std::ios::binary) << content;
        return path(file);
    }

    std::string m_dir;
};

}  // namespace domtest
