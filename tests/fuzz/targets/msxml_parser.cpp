// The second parser, over the outside DOM, on hostile documents (fuzz/ParserRun.h says what a run
// does and how the input is laid out); the same seeds as the library's own parser.
#include <PavoCommon/xml/LxMSXmlParser.h>

#include "fuzz/ParserRun.h"

using namespace VexoCommon;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    LxPtr<LxMSXmlParser> parser(new LxMSXmlParser);
    pavofuzz::runParser(*parser, data, size);
    return 0;
}
