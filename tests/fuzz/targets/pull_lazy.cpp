// A document loaded in pull mode and walked lazily, a step at a time and in any order, must end
// as the same tree as the same document loaded whole, and be refused where that one is refused.
// Every URI that the document names is answered from the input.
// Input: one byte of choices, the document up to "]]WALK[[", the bytes of every external URI up
// to "]]EXT[[", then one byte per step of the walk.
#include <PavoCommon/foundation/LxError.h>
#include <PavoCommon/streams/LxArrayIStream.h>
#include <PavoCommon/xml/LxDocument.h>
#include <PavoCommon/xml/LxElement.h>
#include <PavoCommon/xml/LxNodeList.h>

#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

using namespace VexoCommon;

namespace {

constexpr int MAX_STEPS = 256;

// The whole document's markup, or nothing when it is refused.
std::optional<UnicodeString> loadWhole(std::string_view text) {
    LxPtr<LxDocument> document(new LxDocument());
    try {
        LxArrayIStream in(text.data(), static_cast<unsigned>(text.size()), false);
        document->load(in, nullptr);
        return document->saveXml(nullptr);
    } catch (const LxError&) {
        return std::nullopt;
    }
}

// One step of a lazy walk from node, which moves to where the step leads (or stays).
void step(LxNode*& node, std::uint8_t op) {
    LxNode* next = nullptr;
    switch (op % 8) {
        case 0: next = node->getFirstChild(); break;
        case 1: next = node->getNextSibling(); break;
        case 2: next = node->getLastChild(); break;
        case 3: next = node->getParentNode(); break;
        case 4: {
            LxPtr<LxNodeList> children = node->getChildNodes();
            next = children->item(op >> 3);
            break;
        }
        case 5: node->hasChildNodes(); break;
        case 6: {
            LxPtr<LxNodeList> all = node->getElementsByTagName(LxName(u"*"));
            next = all->item(op >> 3);
            break;
        }
        default: node->getText(); break;
    }
    if (next != nullptr) node = next;
}

void fail(const char* what, const UnicodeString& whole, const UnicodeString& lazy) {
    pavofuzz::fail(what, "loaded whole", whole, "walked lazily", lazy);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pavofuzz::Input input(data, size);
    input.byte();
    const std::string_view text = input.part("]]WALK[[");
    pavofuzz::ScopedResolver resolver(input.part("]]EXT[["));

    const std::optional<UnicodeString> whole = loadWhole(text);
    LxPtr<LxDocument> document(new LxDocument());
    document->setPullMode(true);
    std::optional<UnicodeString> lazy;
    try {
        LxArrayIStream in(text.data(), static_cast<unsigned>(text.size()), false);
        document->load(in, nullptr);
        LxNode* node = document.get();
        for (int i = 0; i < MAX_STEPS && !input.empty(); ++i) step(node, input.byte());
        lazy = document->saveXml(nullptr);
    } catch (const LxError&) {
    }
    if (whole.has_value() != lazy.has_value())
        fail(whole ? "refused only when walked lazily" : "refused only when loaded whole",
             whole.value_or(u""), lazy.value_or(u""));
    if (whole && *whole != *lazy) fail("the trees differ", *whole, *lazy);
    return 0;
}
