// Reading a package part's XML: a parser over the part's cached stream that stops quietly at the
// first error, and never at the word of the part's own DOCTYPE opens a file or a URL.
#pragma once

#include <PavoCommon/xml/LxXmlParser.h>

#include <functional>
#include <istream>

namespace VexoCommon::containers {

/// What a visitor tells the reader after a start tag.
enum class PartStep { GO_ON, STOP };

/// Parses the part read from in, calling visit for every start tag with the parser standing on it.
/// Any error of the parser ends the parse without a report, like the visitor's STOP; what the
/// visitor stored before stays. A part that holds a document type declaration ends where the
/// declaration begins, and one that is neither UTF-8 nor UTF-16, or declares another encoding,
/// reads as empty. True when the parse reached the end of the document. Allocation failure passes
/// on as std::bad_alloc: a part cut short for want of memory must not pass for a part read whole.
bool readPart(std::istream& in, const std::function<PartStep(LxXmlParser&)>& visit);

/// The value of the start tag's attribute localName, unprefixed or in the namespace ns; empty when
/// the attribute is absent.
UnicodeString partAttribute(const LxXmlParser& parser, LxName ns, const UnicodeString& localName);

}  // namespace VexoCommon::containers
