// What an LxMSXmlDocument holds: the outside DOM's tree.
#pragma once

#include "platform/OutsideDom.h"

#include <PavoCommon/xml/LxMSXmlDocument.h>

#include <memory>
#include <string_view>

namespace VexoCommon {

// The byte-order marks of UTF-16; text that was decoded already goes to the outside DOM behind
// the little-endian one.
inline constexpr std::string_view UTF16LE_MARK{"\xFF\xFE", 2};
inline constexpr std::string_view UTF16BE_MARK{"\xFE\xFF", 2};

struct LxMSXmlDocument::Tree {
    std::unique_ptr<platform::OutsideDocument> dom;
};

}  // namespace VexoCommon
