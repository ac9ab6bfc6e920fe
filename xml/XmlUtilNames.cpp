// The qualified-name members of LxXmlUtil: splitting and joining prefix ":" local name.
#include <PavoCommon/xml/LxXmlUtil.h>

namespace VexoCommon {

// Splits a qualified name at its first colon and joins the parts again, in string and LxName
// forms. The LxName splits look for the colon first, so a name without one makes no new string. An
// empty prefix or namespace leaves the local name as it is.
UnicodeString LxXmlUtil::getPrefixFromQNameStr(const UnicodeString& qname) {
    const int colon = qname.indexOf(u':');
    // A leading colon counts as no prefix: ":a" gives an empty prefix and "a", while "a:b:c" gives
    // "a" and "b:c".
    return colon > 0 ? UnicodeString(qname, 0, colon) : UnicodeString();
}

UnicodeString LxXmlUtil::getLocalPartFromQNameStr(const UnicodeString& qname) {
    const int colon = qname.indexOf(u':');
    return colon < 0 ? qname : UnicodeString(qname, colon + 1);
}

LxName LxXmlUtil::getPrefixFromQName(LxName qname) {
    const UnicodeString& text = qname.toString();
    if (text.indexOf(u':') <= 0) return LxName();
    return LxName(getPrefixFromQNameStr(text));
}

LxName LxXmlUtil::getLocalPartFromQName(LxName qname) {
    const UnicodeString& text = qname.toString();
    if (text.indexOf(u':') < 0) return qname;
    return LxName(getLocalPartFromQNameStr(text));
}

LxName LxXmlUtil::makeQName(LxName prefix, LxName localName) {
    if (prefix.isEmpty()) return localName;
    return LxName(makeQNameStr(prefix.toString(), localName.toString()));
}

UnicodeString LxXmlUtil::makeQNameStr(const UnicodeString& prefix, const UnicodeString& localName) {
    if (prefix.isEmpty()) return localName;
    UnicodeString result(prefix);
    return result.append(u':').append(localName);
}

UnicodeString LxXmlUtil::makeNSQNameStr(const UnicodeString& namespaceUri, const UnicodeString& localName) {
    if (namespaceUri.isEmpty()) return localName;
    if (namespaceUri == LxName(NAME_NS_XML).toString()) return UnicodeString(u"xml:").append(localName);
    // The default declaration is named "xmlns" alone, not "xmlns:xmlns".
    if (namespaceUri == LxName(NAME_NS_XMLNS).toString())
        return localName == u"xmlns" ? UnicodeString(u"xmlns") : UnicodeString(u"xmlns:").append(localName);
    // "urn:a" and "b" give "{urn:a}:b". The splits above cannot take this form apart, as they
    // would cut at the colon inside the URI.
    UnicodeString result(u"{");
    return result.append(namespaceUri).append(u"}:").append(localName);
}

}  // namespace VexoCommon
