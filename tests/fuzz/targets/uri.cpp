// URIs from hostile text: normalising, resolving against a base, the text-only queries and
// conversions, and data: URIs with their parameters. Nothing here touches the file system.
// Input: one byte of choices (bit 0: raw UTF-16; bits 1-2: the string type), the base, "\n", the
// reference.
#include <PavoCommon/streams/LxDataUri.h>
#include <PavoCommon/streams/LxUri.h>

#include "fuzz/FuzzSupport.h"

using namespace VexoCommon;

namespace {

void query(LxUri uri) {
    uri.isAbsolute();
    uri.isFile();
    uri.isDataScheme();
    uri.isJarScheme();
    uri.isRemote();
    uri.getScheme();
    uri.getFileName();
    uri.getExtension();
    uri.getBaseString();
    uri.getLocalPath();
    LxUri copy = uri;
    copy.removeFragment();
    copy.setExtension(UnicodeString(u"xml"));
    copy.setExtension(nullptr);
    LxUri directory = uri;
    directory.toDirectory();
    LxUri::unescape(uri.toString());
}

void dataUri(const LxDataUri& uri) {
    uri.isBase64();
    uri.getMediaType();
    uri.getDataPos();
    uri.getIntegerParam(NAME_page, -1);
    uri.getRealParam(UnicodeString(u"q"), 0.5f);
    uri.getStringParam(UnicodeString(u"charset"));
    uri.getLowerNameParam(UnicodeString(u"name"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pavofuzz::HeldNames names;
    pavofuzz::Input input(data, size);
    const std::uint8_t choices = input.byte();
    const bool raw = choices & 1;
    const auto type = static_cast<LxUri::URISTRTYPE>((choices >> 1) & 3);
    const UnicodeString baseText = pavofuzz::text(input.part("\n"), raw);
    const UnicodeString reference = pavofuzz::text(input.rest(), raw);

    const LxUri base(baseText, type);
    const LxUri resolved(base, reference, type);
    query(base);
    query(resolved);
    LxUri relative = resolved;
    relative.getRelativeUri(base.toString());
    UnicodeString path = reference;
    LxUri::toDirectory(path, choices & 8 ? u'\\' : u'/');
    static_cast<void>(resolved < base);

    dataUri(LxDataUri(reference, type));
    dataUri(LxDataUri(base, reference, type));
    return 0;
}
