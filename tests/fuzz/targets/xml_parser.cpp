// The library's own pull parser on hostile documents (fuzz/ParserRun.h says what a run does and how
// the input is laid out).
#include <PavoCommon/xml/LxXmlUtil.h>

#include "fuzz/ParserRun.h"

using namespace VexoCommon;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    LxPtr<LxXmlParser> parser = LxXmlUtil::createXmlParser();
    pavofuzz::runParser(*parser, data, size);
    return 0;
}
