// LxXmlUtil: qualified names and the probes of a document's root element.
#include <gtest/gtest.h>

#include "xml/parser/ParserTestSupport.h"

#include <filesystem>
#include <fstream>

using namespace VexoCommon;
using pavotest::utf8;

// The split is at the first colon: "a:b:c" gives the prefix "a" and the local part "b:c", and a
// leading colon gives an empty prefix. A name without a colon is its own local part, and joining
// with an empty prefix adds no colon.
TEST(XmlUtil, SplitsAndJoinsQualifiedNames) {
    EXPECT_TRUE(LxXmlUtil::getPrefixFromQName(LxName(u":x")).isEmpty());
    EXPECT_EQ(LxXmlUtil::getLocalPartFromQName(LxName(u":x")).toString(), u"x");
    EXPECT_EQ(LxXmlUtil::getPrefixFromQName(LxName(u"a:b:c")).toString(), u"a");
    EXPECT_EQ(LxXmlUtil::getLocalPartFromQName(LxName(u"a:b:c")).toString(), u"b:c");
    EXPECT_EQ(LxXmlUtil::getLocalPartFromQName(NAME_auto), NAME_auto);
    EXPECT_EQ(LxXmlUtil::makeQName(LxName(), NAME_auto), NAME_auto);
    EXPECT_EQ(LxXmlUtil::makeQName(NAME_fo, NAME_root).toString(), u"fo:root");
    EXPECT_EQ(LxXmlUtil::getPrefixFromQNameStr(u"p:q"), u"p");
    EXPECT_EQ(LxXmlUtil::getLocalPartFromQNameStr(u"q"), u"q");
    EXPECT_EQ(LxXmlUtil::makeQNameStr(u"", u"q"), u"q");
    struct Case {
        const char16_t *ns, *local, *expected;
    };
    // The local name "xmlns" in the xmlns namespace stands alone instead of becoming
    // "xmlns:xmlns". A namespace with no fixed prefix is written in braces, and an empty one
    // leaves the bare local name.
    const Case cases[] = {
        {u"http://www.w3.org/2000/xmlns/", u"xmlns", u"xmlns"},
        {u"http://www.w3.org/2000/xmlns/", u"p", u"xmlns:p"},
        {u"http://www.w3.org/XML/1998/namespace", u"lang", u"xml:lang"},
        {u"", u"a", u"a"},
        {u"urn:x", u"a", u"{urn:x}:a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LxXmlUtil::makeNSQNameStr(c.ns, c.local), UnicodeString(c.expected));
}

TEST(XmlUtil, ProbesReadOnlyUpToTheRoot) {
    // The missing DTD, the undefined entity and the unbound prefix q must not stop a probe that
    // needs nothing but the root's name.
    const std::string fo =
        "<?xml version='1.0'?><!DOCTYPE x SYSTEM 'nowhere.dtd'><f:root "
        "xmlns:f='http://www.w3.org/1999/XSL/Format' a='&undefined;' q:b='unbound prefix'";
    std::istringstream in(fo + "/>");
    LxName local;
    EXPECT_EQ(LxXmlUtil::getRootName(local, in, nullptr, UnicodeString()), NAME_NS_XSL_FO);
    EXPECT_EQ(local, NAME_root);
    std::istringstream plain("<f:root xmlns:f='http://www.w3.org/1999/XSL/Format'/>");
    EXPECT_EQ(LxXmlUtil::getXSLStylesheetNamespace(local, plain), NAME_NS_XSL_FO);
    // An XSLT version attribute on the root outranks the root's own namespace, while the local
    // name reported is still the root's.
    std::istringstream xslt(
        "<f:root xmlns:f='http://www.w3.org/1999/XSL/Format' "
        "xmlns:x='http://www.w3.org/1999/XSL/Transform' x:version='1.0'/>");
    EXPECT_EQ(LxXmlUtil::getXSLStylesheetNamespace(local, xslt), NAME_NS_XSLT);
    EXPECT_EQ(local, NAME_root);
    // Neither text has a root element. local still holds "root" from the probe above, so the last
    // check shows that a failed probe clears it.
    std::istringstream none("<?pi x?><!-- c -->");
    EXPECT_FALSE(LxXmlUtil::getRootParser(none, nullptr, UnicodeString()));
    std::istringstream empty("<?pi x?>");
    EXPECT_TRUE(LxXmlUtil::getRootName(local, empty, nullptr, UnicodeString()).isEmpty());
    EXPECT_TRUE(local.isEmpty());
}

TEST(XmlUtil, NamesFromProbesOutliveTheirParser) {
    // Nobody else holds the shared name table here: the names must keep their text.
    const std::string path = std::filesystem::temp_directory_path() / "pavo-probe-root.xml";
    // The temporary stream is destroyed at the end of this statement, so the file is flushed and
    // closed before the probe opens it.
    std::ofstream(path) << "<runtimeRootName xmlns='urn:probe:runtime-namespace'/>";
    LxName local;
    const LxName ns = LxXmlUtil::getRootName(local, UnicodeString::fromUTF8(path));
    EXPECT_EQ(ns.toString(), u"urn:probe:runtime-namespace");
    EXPECT_EQ(local.toString(), u"runtimeRootName");
    EXPECT_EQ(LxXmlUtil::getXSLStylesheetNamespace(local, UnicodeString::fromUTF8(path)).toString(),
              u"urn:probe:runtime-namespace");
    std::filesystem::remove(path);
}
