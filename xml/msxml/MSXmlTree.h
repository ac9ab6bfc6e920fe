// What an LxMSXmlDocument holds: the outside DOM's tree.
#pragma once

#include "platform/OutsideDom.h"

#include <PavoCommon/xml/LxMSXmlDocument.h>

#include <memory>

namespace VexoCommon {

struct LxMSXmlDocument::Tree {
    std::unique_ptr<platform::OutsideDocument> dom;
};

}  // namespace VexoCommon
