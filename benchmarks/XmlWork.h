// The same work done by each XML library: namespaces on, every element name, text and attribute
// value fetched, white space kept. Each function returns a sum of what it fetched, so that nothing
// can be skipped.
#pragma once

#include <cstddef>
#include <string>

namespace VexoCommon {
class LxXmlParser;
}

namespace pavobench {

/// Pulls every event with next() from a parser whose input is set.
size_t pullEvents(VexoCommon::LxXmlParser& parser);
/// A new parser of the library's own on the file at path, pulled to the end.
size_t pullFile(const std::string& path);
/// The same on a document in memory.
size_t pullMemory(const std::string& bytes);

/// expat with namespaces, on the file at path read in blocks.
size_t expatFile(const std::string& path);
/// expat on a document in memory.
size_t expatMemory(const std::string& bytes);

}  // namespace pavobench
