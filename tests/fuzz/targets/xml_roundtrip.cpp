// Load, save and load again: a document that loads must save to XML that loads again into a tree
// that saves to the same text, in UTF-8 and in US-ASCII with character references. What the
// saver leaves out (comments, the document type declaration) is gone after the first save, so
// the second save is compared with the first. Every URI that a document names is answered from
// the input, so nothing is opened.
// Input: one byte of choices, the document, and after "]]EXT[[" the bytes of every external URI.
#include <PavoCommon/foundation/LxError.h>
#include <PavoCommon/streams/LxArrayIStream.h>
#include <PavoCommon/xml/LxDocument.h>

#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

using namespace VexoCommon;

namespace {

void fail(const char* what, const UnicodeString& first, const UnicodeString& second) {
    pavofuzz::fail(what, "first", first, "second", second);
}

// The document saved in encoding, loaded again, and saved as a string.
UnicodeString reload(LxDocument& document, const char16_t* encoding, const UnicodeString& expected) {
    std::ostringstream out;
    try {
        document.save(out, nullptr, encoding);
    } catch (const LxError& error) {
        // A name outside US-ASCII cannot be written in it: character references serve only text.
        if (UnicodeString(encoding) == u"UTF-8")
            fail("the document does not save", expected, error.getMessage());
        return expected;
    }
    const std::string bytes = out.str();
    LxPtr<LxDocument> again(new LxDocument());
    try {
        LxArrayIStream in(bytes.data(), static_cast<unsigned>(bytes.size()), false);
        again->load(in, nullptr);
    } catch (const LxError& error) {
        fail("the saved document does not load", expected, error.getMessage());
    }
    return again->saveXml(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pavofuzz::Input input(data, size);
    const std::uint8_t choices = input.byte();
    const std::string_view text = input.part("]]EXT[[");
    pavofuzz::ScopedResolver resolver(input.rest());

    LxPtr<LxDocument> document(new LxDocument());
    document->setPullMode(choices & 1);
    try {
        LxArrayIStream in(text.data(), static_cast<unsigned>(text.size()), false);
        document->load(in, nullptr);
        document->saveXml(nullptr);  // in pull mode, loads the rest
    } catch (const LxError&) {
        return 0;  // not a document: nothing to compare
    }
    const UnicodeString first = document->saveXml(nullptr);
    const UnicodeString second = reload(*document, u"UTF-8", first);
    if (second != first) fail("saved, loaded and saved again, the text changed", first, second);
    const UnicodeString ascii = reload(*document, u"US-ASCII", first);
    if (ascii != first) fail("saved in US-ASCII and loaded again, the text changed", first, ascii);
    return 0;
}
