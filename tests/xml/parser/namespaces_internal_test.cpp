// Namespace scopes: the lookups that the parsers and the serializer rely on.
#include <gtest/gtest.h>

#include "xml/namespaces/NamespaceManager.h"

using namespace VexoCommon;

TEST(NamespaceManager, RootScopeBindsXmlAndXmlnsAndIsNeverPopped) {
    LxPtr<NamespaceManager> m(new NamespaceManager());
    EXPECT_EQ(m->getDepth(), 0);
    EXPECT_EQ(m->lookupNamespace(NAME_xml), NAME_NS_XML);
    EXPECT_EQ(m->lookupNamespace(NAME_xmlns), NAME_NS_XMLNS);
    EXPECT_FALSE(m->popScope());
    EXPECT_EQ(m->getDepth(), 0);
    m->pushScope();
    m->declareNamespace(NAME_xml, NAME_NS_XML);
    EXPECT_EQ(m->getCurrentMap(), nullptr);
    EXPECT_TRUE(m->getNamespacePrefix(0).isEmpty());
}

TEST(NamespaceManager, InnerDeclarationsShadowOuterOnesUntilPopped) {
    LxPtr<NamespaceManager> m(new NamespaceManager());
    const LxName p(u"p"), u(u"urn:u"), v(u"urn:v"), d(u"urn:d");
    m->pushScope();
    m->declareNamespace(p, u);
    m->declareNamespace(LxName(), d);
    m->pushScope();
    m->declareNamespace(p, v);
    m->declareNamespace(LxName(), LxName());  // the default namespace undeclared
    EXPECT_EQ(m->lookupNamespace(p), v);
    EXPECT_TRUE(m->lookupNamespace(LxName()).isEmpty());
    EXPECT_TRUE(m->getDefaultNamespace().isEmpty());
    // A prefix found outward is returned even where an inner scope rebinds it.
    EXPECT_EQ(m->lookupPrefix(u), p);
    EXPECT_EQ(m->getNamespacePrefix(0), LxName());
    EXPECT_EQ(m->getNamespaceUri(1), v);
    EXPECT_TRUE(m->popScope());
    EXPECT_EQ(m->lookupNamespace(p), u);
    EXPECT_EQ(m->getDefaultNamespace(), d);
    EXPECT_TRUE(m->popScope());
    EXPECT_TRUE(m->lookupNamespace(p).isEmpty());
    EXPECT_TRUE(m->lookupPrefix(u).isEmpty());
}

TEST(NamespaceManager, ElementRecordsAnswerLookups) {
    LxPtr<NamespaceManager> m(new NamespaceManager());
    const LxName q(u"q"), w(u"urn:w"), e(u"e");
    m->pushScope();
    m->setElementName(w, q, e);
    EXPECT_EQ(m->lookupNamespace(q), w);
    EXPECT_EQ(m->lookupPrefix(w), q);
    EXPECT_EQ(m->getElementLocalName(), e);
    EXPECT_TRUE(m->getDefaultNamespace().isEmpty());
    m->popScope();
    EXPECT_TRUE(m->lookupNamespace(q).isEmpty());
}

TEST(NamespaceManager, DeepDocumentsLookUpWithoutWalkingEveryScope) {
    LxPtr<NamespaceManager> m(new NamespaceManager());
    const LxName p(u"p"), u(u"urn:u");
    m->pushScope();
    m->declareNamespace(p, u);
    for (int i = 0; i < 100000; ++i) m->pushScope();
    for (int i = 0; i < 100000; ++i) ASSERT_EQ(m->lookupNamespace(p), u);
    for (int i = 0; i < 100000; ++i) m->popScope();
    EXPECT_EQ(m->getDepth(), 1);
}

TEST(NamespaceMap, KeepsPrefixOrderAndFindsNonEmptyPrefixes) {
    LxPtr<NamespaceMap> map(new NamespaceMap());
    const LxName u(u"urn:u");
    map->add(NAME_xlink, u);
    map->add(LxName(), u);
    map->add(NAME_fo, u);
    EXPECT_EQ(map->size(), 3);
    EXPECT_EQ(map->getPrefixAt(0), LxName());
    EXPECT_EQ(map->getPrefixAt(1), NAME_fo);
    EXPECT_EQ(map->getPrefix(u), NAME_fo);
    EXPECT_TRUE(map->getPrefixAt(3).isEmpty());
    LxPtr<NamespaceMap> defaultOnly(new NamespaceMap());
    defaultOnly->add(LxName(), u);
    EXPECT_TRUE(defaultOnly->getPrefix(u).isEmpty());
    EXPECT_TRUE(defaultOnly->hasPrefix(LxName()));
}
