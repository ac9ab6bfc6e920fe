// Namespace scopes: the lookups that the parsers and the serializer rely on.
#include <gtest/gtest.h>

#include "xml/namespaces/NamespaceManager.h"

#include "support/TestSupport.h"

#include <map>
#include <random>
#include <string>
#include <vector>

using namespace VexoCommon;

// The root scope has depth 0. popScope() answers false there and changes nothing.
TEST(NamespaceManager, RootScopeBindsXmlAndXmlnsAndIsNeverPopped) {
    LxPtr<NamespaceManager> m(new NamespaceManager());
    EXPECT_EQ(m->getDepth(), 0);
    EXPECT_EQ(m->lookupNamespace(NAME_xml), NAME_NS_XML);
    EXPECT_EQ(m->lookupNamespace(NAME_xmlns), NAME_NS_XMLNS);
    EXPECT_FALSE(m->popScope());
    EXPECT_EQ(m->getDepth(), 0);
    m->pushScope();
    // The binding is already in force from the root scope, so the declaration stores nothing: the
    // new scope has no map, and an index into it gives the empty name.
    m->declareNamespace(NAME_xml, NAME_NS_XML);
    EXPECT_EQ(m->getCurrentMap(), nullptr);
    EXPECT_TRUE(m->getNamespacePrefix(0).isEmpty());
}

// The outer scope binds p to urn:u and the default to urn:d; the inner one rebinds p to urn:v and
// undeclares the default. One pop must bring both outer bindings back, a second must leave none.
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
    // Positions follow the prefix order and not the order of declaration: the empty prefix comes
    // first although p was declared before it.
    EXPECT_EQ(m->getNamespacePrefix(0), LxName());
    EXPECT_EQ(m->getNamespaceUri(1), v);
    EXPECT_TRUE(m->popScope());
    EXPECT_EQ(m->lookupNamespace(p), u);
    EXPECT_EQ(m->getDefaultNamespace(), d);
    EXPECT_TRUE(m->popScope());
    EXPECT_TRUE(m->lookupNamespace(p).isEmpty());
    EXPECT_TRUE(m->lookupPrefix(u).isEmpty());
}

// Naming an element is enough to bind its prefix, with no declaration. Since q is not the empty
// prefix, the default namespace stays unset, and the binding goes away with the scope.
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

// A lookup that walked outward would pass 100000 empty scopes each time, ten thousand million
// steps for the loop below. The pops leave depth 1, the scope that declares p.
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

// The prefixes go in as xlink, empty, fo and come out with the empty one first and fo second. An
// index past the end also gives an empty name, so size() is what tells it from the default prefix.
TEST(NamespaceMap, KeepsPrefixOrder) {
    LxPtr<NamespaceMap> map(new NamespaceMap());
    const LxName u(u"urn:u");
    map->add(NAME_xlink, u);
    map->add(LxName(), u);
    map->add(NAME_fo, u);
    EXPECT_EQ(map->size(), 3);
    EXPECT_EQ(map->getPrefixAt(0), LxName());
    EXPECT_EQ(map->getPrefixAt(1), NAME_fo);
    EXPECT_TRUE(map->getPrefixAt(3).isEmpty());
    // A map with the empty prefix alone is not an empty map, and hasPrefix() must find the entry.
    LxPtr<NamespaceMap> defaultOnly(new NamespaceMap());
    defaultOnly->add(LxName(), u);
    EXPECT_TRUE(defaultOnly->hasPrefix(LxName()));
}

namespace {

// The scope walk that the lookups stand for, kept as plainly as it reads.
class ScopeWalk {
public:
    // The root scope holds the two fixed bindings, and pop() keeps it in place, as the manager
    // does.
    ScopeWalk() {
        m_scopes.emplace_back();
        m_scopes[0].map = {{NAME_xml, NAME_NS_XML}, {NAME_xmlns, NAME_NS_XMLNS}};
        m_scopes[0].hasMap = true;
    }
    void push() { m_scopes.emplace_back(); }
    void pop() {
        if (m_scopes.size() > 1) m_scopes.pop_back();
    }
    void setElementName(LxName ns, LxName prefix) {
        m_scopes.back().ns = ns;
        m_scopes.back().prefix = prefix;
    }
    void declare(LxName prefix, LxName uri) {
        // A binding already in force is not stored again. This shows in getDefaultNamespace() and
        // lookupPrefix(), which read the stored entries.
        if (lookupNamespace(prefix) == uri) return;
        m_scopes.back().map[prefix] = uri;
        m_scopes.back().hasMap = true;
    }
    LxName lookupNamespace(LxName prefix) const {
        for (auto s = m_scopes.rbegin(); s != m_scopes.rend(); ++s) {
            // The element's own record goes before the declarations of its scope. A record with an
            // empty namespace binds nothing, and the search goes on to the map.
            if (s->prefix == prefix && !s->ns.isEmpty()) return s->ns;
            auto found = s->map.find(prefix);
            if (found == s->map.end()) continue;
            // An empty URI ends the search for the default prefix alone. With p bound to urn:u
            // outside and to nothing inside, the lookup passes on and gives urn:u; the default
            // prefix in the same position gives the empty name.
            if (!found->second.isEmpty()) return found->second;
            if (prefix.isEmpty()) return LxName();
        }
        return LxName();
    }
    // Goes from the innermost scope outward and does not check whether a scope further in has
    // rebound the prefix it finds. The empty prefix is passed over, so an empty result means that
    // none was found.
    LxName lookupPrefix(LxName uri) const {
        for (auto s = m_scopes.rbegin(); s != m_scopes.rend(); ++s) {
            if (s->ns == uri && !s->prefix.isEmpty()) return s->prefix;
            for (const auto& [prefix, bound] : s->map)
                if (bound == uri && !prefix.isEmpty()) return prefix;
        }
        return LxName();
    }
    // Reads declarations alone: an element recorded with a namespace and no prefix changes
    // lookupNamespace() of the empty prefix but not this result.
    LxName getDefaultNamespace() const {
        for (auto s = m_scopes.rbegin(); s != m_scopes.rend(); ++s) {
            auto found = s->map.find(LxName());
            if (found != s->map.end()) return found->second;
        }
        return LxName();
    }

private:
    // Orders prefixes by name id. Where two prefixes of one scope share a URI, lookupPrefix()
    // takes the first in this order, so the order decides which answer the manager is held to.
    struct ById {
        bool operator()(LxName a, LxName b) const { return LxNameEnum(a) < LxNameEnum(b); }
    };
    struct Scope {
        std::map<LxName, LxName, ById> map;
        bool hasMap = false;
        LxName prefix, ns;
    };
    std::vector<Scope> m_scopes;
};

}  // namespace

TEST(NamespaceManager, LookupsAgreeWithAWalkOfTheScopes) {
    // The names below must keep their ids while managers come and go.
    LxPtr<NamespaceManager> holder(new NamespaceManager());
    // With four prefixes and four URIs, shadowing, repeated declarations and undeclaring come up
    // often in 60 steps.
    const LxName prefixes[] = {LxName(), LxName(u"p"), LxName(u"q"), NAME_fo};
    const LxName uris[] = {LxName(), LxName(u"urn:u"), LxName(u"urn:v"), LxName(u"urn:w")};
    // The fixed seed gives the same steps on each run, so a failure can be repeated.
    std::mt19937 random(20261229);
    for (int round = 0; round < 200; ++round) {
        LxPtr<NamespaceManager> m(new NamespaceManager());
        ScopeWalk walk;
        std::string steps;
        for (int step = 0; step < 60; ++step) {
            const LxName prefix = prefixes[random() % 4], uri = uris[random() % 4];
            switch (random() % 5) {
                case 0:
                    if (m->getDepth() < 6) {
                        m->pushScope();
                        walk.push();
                        steps += "push ";
                        // As the parser names an element: in its fresh scope, by the binding in force.
                        if (random() % 2) {
                            // The name is resolved after the push and before it is recorded, and
                            // both sides are given the same result.
                            const LxName resolved = m->lookupNamespace(prefix);
                            m->setResolvedElementName(resolved, prefix, LxName(u"e"));
                            walk.setElementName(resolved, prefix);
                            steps += "resolved(" + pavotest::utf8(prefix.toString()) + ") ";
                        }
                    }
                    break;
                case 1:
                    m->popScope();
                    walk.pop();
                    steps += "pop ";
                    break;
                case 2:
                    if (m->getDepth() > 0) {
                        m->setElementName(uri, prefix, LxName(u"e"));
                        walk.setElementName(uri, prefix);
                        steps += "element(" + pavotest::utf8(prefix.toString()) + "=" +
                                 pavotest::utf8(uri.toString()) + ") ";
                    }
                    break;
                // Cases 3 and 4 both land here, so declarations are drawn twice as often as each
                // other kind of step.
                default:
                    m->declareNamespace(prefix, uri);
                    walk.declare(prefix, uri);
                    steps += "declare(" + pavotest::utf8(prefix.toString()) + "=" +
                             pavotest::utf8(uri.toString()) + ") ";
            }
            // Compared after each step and not at the end, so the steps in the message stop at the
            // first one where the two differ.
            for (const LxName p : prefixes)
                ASSERT_EQ(m->lookupNamespace(p), walk.lookupNamespace(p))
                    << "prefix " << pavotest::utf8(p.toString()) << " after " << steps;
            for (const LxName u : uris) {
                // An empty URI stands for no namespace, so there is no prefix to ask for.
                if (u.isEmpty()) continue;
                ASSERT_EQ(m->lookupPrefix(u), walk.lookupPrefix(u))
                    << "uri " << pavotest::utf8(u.toString()) << " after " << steps;
            }
            ASSERT_EQ(m->getDefaultNamespace(), walk.getDefaultNamespace()) << "after " << steps;
        }
    }
}
