// The Open Packaging Conventions layer of LxZipFile: content types from "[Content_Types].xml",
// relationships from the parts in "_rels" folders, the main part and the kind of an Office package.
#include <PavoCommon/containers/LxZipFile.h>
#include <PavoCommon/foundation/LxString.h>
#include <PavoCommon/streams/LxUri.h>

#include "containers/zip/PartReader.h"

#include <algorithm>

namespace VexoCommon {

using containers::partAttribute;
using containers::PartStep;
using containers::readPart;

namespace {

// Reads the archive's own XML parts when a caller first asks, and keeps the answers with the
// entries or, for the package's own relationships, with the archive object. Content types come
// from one pass over a single part that types every entry it can, first by Override, then by
// extension. Relationships are read per owner, where a null entry means the package itself, and
// looked up by id, type or target. Office detection joins the two: the package relationship of the
// office document type gives the main part, and that part's content type gives the kind.
const UnicodeString CONTENT_TYPES_PART(u"[Content_Types].xml");
const UnicodeString CONTENT_TYPES_NS(u"http://schemas.openxmlformats.org/package/2006/content-types");
const UnicodeString RELATIONSHIPS_NS(u"http://schemas.openxmlformats.org/package/2006/relationships");
const UnicodeString OFFICE_DOCUMENT_TYPE(
    u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument");
// Both the TargetMode compared with and the answer for a target without a stored mode. A getter
// returns a reference to it, so it has to outlive every call.
const UnicodeString INTERNAL(u"Internal");

// detectOOXDocument compares the main part's whole content type with each row, so a new kind needs
// only its row here.
constexpr struct {
    LxZipFile::OOXDOCUMENT_TYPE kind;
    const char16_t* contentType;
} MAIN_PART_TYPES[] = {
    {LxZipFile::OOXDOC_DOCX,
     u"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"},
    {LxZipFile::OOXDOC_DOCM, u"application/vnd.ms-word.document.macroEnabled.main+xml"},
    {LxZipFile::OOXDOC_DOTX,
     u"application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml"},
    {LxZipFile::OOXDOC_DOTM, u"application/vnd.ms-word.template.macroEnabledTemplate.main+xml"},
    {LxZipFile::OOXDOC_XLSX, u"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"},
    {LxZipFile::OOXDOC_XLSM, u"application/vnd.ms-excel.sheet.macroEnabled.main+xml"},
    {LxZipFile::OOXDOC_XLTX,
     u"application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml"},
    {LxZipFile::OOXDOC_XLTM, u"application/vnd.ms-excel.template.macroEnabled.main+xml"},
    {LxZipFile::OOXDOC_XLSB, u"application/vnd.ms-excel.sheet.binary.macroEnabled.main"},
    {LxZipFile::OOXDOC_PPTX,
     u"application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml"},
    {LxZipFile::OOXDOC_PPTM, u"application/vnd.ms-powerpoint.presentation.macroEnabled.main+xml"},
    {LxZipFile::OOXDOC_PPSX,
     u"application/vnd.openxmlformats-officedocument.presentationml.slideshow.main+xml"},
    {LxZipFile::OOXDOC_PPSM, u"application/vnd.ms-powerpoint.slideshow.macroEnabled.main+xml"},
    {LxZipFile::OOXDOC_POTX,
     u"application/vnd.openxmlformats-officedocument.presentationml.template.main+xml"},
    {LxZipFile::OOXDOC_POTM, u"application/vnd.ms-powerpoint.template.macroEnabled.main+xml"},
    {LxZipFile::OOXDOC_THMX, u"application/vnd.openxmlformats-officedocument.themeManager+xml"},
};

// The relationship part of a part: word/document.xml has word/_rels/document.xml.rels; the
// package itself (an empty name) has _rels/.rels.
UnicodeString relationshipPartName(const UnicodeString& part) {
    const int slash = part.lastIndexOf(u'/');
    if (slash < 0) return UnicodeString(u"_rels/").append(part).append(u".rels");
    // The tail is cut from the slash on, so it brings its own "/" between "_rels" and the file
    // name.
    return UnicodeString(part, 0, slash)
        .append(u"/_rels")
        .append(UnicodeString(part, slash))
        .append(u".rels");
}

// A relative path with its "." and ".." segments taken out; ".." at the top stays at the top,
// since a part name cannot climb out of its package.
UnicodeString removeDotSegments(const UnicodeString& path) {
    std::vector<UnicodeString> kept;
    int start = 0;
    // For "a/../../b//c", "a" is kept and popped, the second ".." finds nothing to pop, and the
    // empty segment is dropped, which leaves "b/c". A leading "/" goes the same way, as entries
    // are looked up without one. Only an empty last segment is kept, so "a/" stays "a/".
    for (;;) {
        int slash = path.indexOf(u'/', start);
        const int end = slash < 0 ? path.length() : slash;
        const UnicodeString segment(path, start, end - start);
        if (segment == u"..") {
            if (!kept.empty()) kept.pop_back();
        } else if (segment != u"." && !(segment.isEmpty() && slash >= 0)) {
            kept.push_back(segment);
        }
        if (slash < 0) break;
        start = slash + 1;
    }
    UnicodeString joined;
    for (size_t i = 0; i < kept.size(); ++i) joined.append(i ? u"/" : u"").append(kept[i]);
    return joined;
}

// A part's internal Target, resolved against the part's own name to the name of the entry it
// means. A Target with a scheme (a URL) stays as resolution gives it.
UnicodeString resolvePartTarget(const UnicodeString& part, const UnicodeString& target) {
    UnicodeString resolved = LxUri(LxUri(part, LxUri::URISTR_CSS), target, LxUri::URISTR_CSS).toString();
    const int colon = resolved.indexOf(u':');
    const int slash = resolved.indexOf(u'/');
    if (colon >= 0 && (slash < 0 || colon < slash)) return resolved;
    return removeDotSegments(resolved);
}

// The parse of a relationship part: calls take for each usable Relationship (Id, Type, Target as
// stored, TargetMode). Parts' internal Targets are resolved; the package's stay as written.
template <class Take>
void readRelationships(LxZipFileEntry& relationships, const LxZipFileEntry* owner, Take take) {
    // The result of readPart is not used: relationships taken before an early stop still count.
    readPart(*relationships.getUncompressedStream(false), [&](LxXmlParser& parser) {
        const LxName ns = parser.getNamespace();
        // Tested at every start tag, whatever its depth, so one element of another namespace ends
        // the parse.
        if (ns.toString() != RELATIONSHIPS_NS) return PartStep::STOP;
        const UnicodeString& name = parser.getName().toString();
        const int depth = parser.getDepth();
        if (depth == 1) return name == u"Relationships" ? PartStep::GO_ON : PartStep::STOP;
        // Other elements of the namespace, and deeper ones, are passed over without ending the
        // parse.
        if (depth != 2 || name != u"Relationship") return PartStep::GO_ON;
        const UnicodeString id = partAttribute(parser, ns, u"Id");
        const UnicodeString type = partAttribute(parser, ns, u"Type");
        UnicodeString target = partAttribute(parser, ns, u"Target");
        const UnicodeString mode = partAttribute(parser, ns, u"TargetMode");
        // One Relationship without an Id, Type or Target ends the whole parse; those after it are
        // not read.
        if (id.isEmpty() || type.isEmpty() || target.isEmpty()) return PartStep::STOP;
        // An absent TargetMode means internal. With any other mode, such as "External", the target
        // is outside the package and must not be resolved as a part name.
        if (owner && (mode.isEmpty() || mode == INTERNAL))
            target = resolvePartTarget(owner->getFileName(), target);
        take(id, type, target, mode);
        return PartStep::GO_ON;
    });
}

}  // namespace

// The first question about an untyped part types the whole archive through setContentType. The
// answer is empty for a null entry, for an archive without the content types part, and for a part
// that neither an Override nor a Default covers.
const UnicodeString& LxZipFile::getContentType(LxZipFileEntry* entry) {
    if (!entry || !getFileEntry(CONTENT_TYPES_PART)) return LxEmptyString::EMPTY_VALUE;
    if (entry->getContentType().isEmpty()) setContentType();
    return entry->getContentType();
}

// The flag that marks the work as done sits on the content types entry, which copies of the
// archive share, so one parse serves them all.
void LxZipFile::setContentType() {
    LxZipFileEntry* part = getFileEntry(CONTENT_TYPES_PART);
    // The part's bytes do not change, so a second parse would type no more parts: an untyped part
    // is answered at once, however often a host asks (a parse cut short for want of memory throws
    // before this is set, and is tried again).
    if (!part || part->m_typesGiven) return;
    // Defaults are collected rather than applied at once, so an Override wins wherever it stands
    // in the part.
    std::map<UnicodeString, UnicodeString> defaults;
    unsigned int overrides = 0;
    const bool complete = readPart(*part->getUncompressedStream(false), [&](LxXmlParser& parser) {
        const LxName ns = parser.getNamespace();
        if (ns.toString() != CONTENT_TYPES_NS) return PartStep::STOP;
        const UnicodeString& name = parser.getName().toString();
        const int depth = parser.getDepth();
        if (depth == 1) return name == u"Types" ? PartStep::GO_ON : PartStep::STOP;
        if (depth != 2) return PartStep::STOP;
        const UnicodeString contentType = partAttribute(parser, ns, u"ContentType");
        if (contentType.isEmpty()) return PartStep::STOP;
        if (name == u"Default") {
            UnicodeString extension = partAttribute(parser, ns, u"Extension");
            if (extension.isEmpty()) return PartStep::STOP;
            // Keys carry the dot because typeByExtension cuts names from the dot on: "xml" is
            // stored as ".xml". When an extension is listed twice, emplace keeps the first.
            if (!extension.startsWith(u".")) extension.insert(0, u'.');
            defaults.emplace(extension, contentType);
        } else if (name == u"Override") {
            UnicodeString partName = partAttribute(parser, ns, u"PartName");
            if (partName.isEmpty()) return PartStep::STOP;
            // Part names are written from the root, entry names are not: "/word/document.xml" has
            // to become "word/document.xml" to be found.
            if (partName.startsWith(u"/")) partName.remove(0, 1);
            // An Override for a part that the archive does not hold is passed over, and the parse
            // goes on.
            if (LxZipFileEntry* typed = getFileEntry(partName)) {
                typed->setContentType(contentType);
                ++overrides;
            }
        } else {
            return PartStep::STOP;
        }
        return PartStep::GO_ON;
    });
    // Set after a parse that stopped early too: types given before the stop stay, and the part is
    // not parsed again.
    part->m_typesGiven = true;
    // The defaults apply only after a complete parse, and only while some part is still untyped.
    if (complete && overrides < getFileEntryCount()) typeByExtension(defaults);
}

void LxZipFile::typeByExtension(const std::map<UnicodeString, UnicodeString>& defaults) const {
    for (unsigned int i = 0; i < getFileEntryCount(); ++i) {
        LxZipFileEntry* entry = getFileEntry(i);
        // Keeps the type that an Override gave.
        if (!entry->getContentType().isEmpty()) continue;
        const UnicodeString& name = entry->getFileName();
        // The last dot decides: "word/document.xml" looks up ".xml", "_rels/.rels" looks up
        // ".rels". A name without a dot stays untyped.
        const int dot = name.lastIndexOf(u'.');
        if (dot < 0) continue;
        const auto found = defaults.find(UnicodeString(name, dot));
        if (found != defaults.end()) entry->setContentType(found->second);
    }
}

// An entry's maps live in the entry and so are shared by copies of the archive; the package's
// belong to each LxZipFile, and init empties them for a new scan.
LxZipRelationships& LxZipFile::relationshipsOf(LxZipFileEntry* entry) const {
    return entry ? entry->m_relationships : m_packageRelationships;
}

// Fills the maps of one owner on first need; the getters below call it before each lookup.
void LxZipFile::makeRelationships(LxZipFileEntry* entry) const {
    LxZipRelationships& maps = relationshipsOf(entry);
    // Filled maps are the only sign that the part was read. An owner whose part is absent or gave
    // nothing is looked at again on the next call.
    if (!maps.ids.empty() || !maps.types.empty()) return;
    LxZipFileEntry* part = getFileEntry(relationshipPartName(entry ? entry->getFileName() : UnicodeString()));
    if (!part) return;
    // Filled aside and taken over whole: maps that allocation failure left half filled would pass
    // for relationships read already.
    LxZipRelationships read;
    readRelationships(*part, entry,
                      [&](const UnicodeString& id, const UnicodeString& type, const UnicodeString& target,
                          const UnicodeString& mode) {
                          read.ids.emplace(id, target);
                          // Several relationships may share a type, and emplace keeps the first
                          // target in document order. getRelationshipListTargetFromType gives them
                          // all.
                          read.types.emplace(type, target);
                          // Keyed by the target as resolved, and stored only when a mode is
                          // written; the getter supplies "Internal" for the rest.
                          if (!mode.isEmpty()) read.targetModes.emplace(target, mode);
                      });
    maps = std::move(read);
}

namespace {
// Returns a reference either into the map or to missing itself, so missing must never be a
// temporary. The callers pass objects that last as long as the program.
const UnicodeString& lookup(const std::map<UnicodeString, UnicodeString>& map, const UnicodeString& key,
                            const UnicodeString& missing) {
    const auto found = map.find(key);
    return found == map.end() ? missing : found->second;
}
}  // namespace

// The reference points into the owner's maps; for the package, opening the archive again ends its
// life.
const UnicodeString& LxZipFile::getRelationshipTargetFromId(const UnicodeString& id,
                                                            LxZipFileEntry* entry) const {
    makeRelationships(entry);
    return lookup(relationshipsOf(entry).ids, id, LxEmptyString::EMPTY_VALUE);
}

const UnicodeString& LxZipFile::getRelationshipTargetFromType(const UnicodeString& type,
                                                              LxZipFileEntry* entry) const {
    makeRelationships(entry);
    return lookup(relationshipsOf(entry).types, type, LxEmptyString::EMPTY_VALUE);
}

// Expects the target in the form the other getters return, which is resolved for a part. A target
// that is not listed also answers "Internal".
const UnicodeString& LxZipFile::getRelationshipTargetMode(const UnicodeString& target,
                                                          LxZipFileEntry* entry) const {
    makeRelationships(entry);
    return lookup(relationshipsOf(entry).targetModes, target, INTERNAL);
}

// Parses the part on each call, since the cached map holds one target per type. Matches are
// appended in document order, repeats included, and what targets held before stays.
void LxZipFile::getRelationshipListTargetFromType(const UnicodeString& type, LxZipFileEntry* entry,
                                                  std::vector<UnicodeString>& targets) const {
    LxZipFileEntry* part = getFileEntry(relationshipPartName(entry ? entry->getFileName() : UnicodeString()));
    if (!part) return;
    readRelationships(*part, entry,
                      [&](const UnicodeString&, const UnicodeString& relationshipType,
                          const UnicodeString& target, const UnicodeString&) {
                          if (relationshipType == type) targets.push_back(target);
                      });
}

LxZipFileEntry* LxZipFile::getOfficeDocument() const {
    // A copy, because the slash is removed below and the cached target must keep the form that
    // getRelationshipTargetMode looks up.
    UnicodeString target = getRelationshipTargetFromType(OFFICE_DOCUMENT_TYPE, nullptr);
    // A Target of the package is relative to its root; a leading "/" says the same.
    if (target.startsWith(u"/")) target.remove(0, 1);
    return target.isEmpty() ? nullptr : getFileEntry(target);
}

// OOXDOC_NONE covers an archive without a main part as well as a main part whose type is empty or
// not in the table.
LxZipFile::OOXDOCUMENT_TYPE LxZipFile::detectOOXDocument() {
    LxZipFileEntry* main = getOfficeDocument();
    if (!main) return OOXDOC_NONE;
    const UnicodeString& contentType = getContentType(main);
    for (const auto& known : MAIN_PART_TYPES)
        if (contentType == known.contentType) return known.kind;
    return OOXDOC_NONE;
}

LxZipFile::OOXDOCUMENT_TYPE LxZipFile::detectOOXDocument(const UnicodeString& path) {
    // The temporary archive owns its file stream, so the file is closed before the caller has the
    // kind.
    return LxZipFile(path).detectOOXDocument();
}

LxZipFile::OOXDOCUMENT_TYPE LxZipFile::detectOOXDocument(const char* path) {
    return LxZipFile(path).detectOOXDocument();
}

LxZipFile::OOXDOCUMENT_TYPE LxZipFile::detectOOXDocument(std::istream* stream) {
    if (!stream) return OOXDOC_NONE;
    // Asks the buffer directly, which leaves the stream's state flags alone. A start of -1 means
    // there is no position to return to: the stream had already failed or cannot seek.
    const std::streampos start =
        stream->fail() ? std::streampos(-1) : stream->rdbuf()->pubseekoff(0, std::ios::cur, std::ios::in);
    OOXDOCUMENT_TYPE kind;
    {
        // The archive only borrows the stream, and the block ends its life before the position is
        // set back.
        LxZipFile zip(stream, false);
        kind = zip.detectOOXDocument();
    }
    if (!stream->fail() && start != std::streampos(-1)) stream->rdbuf()->pubseekpos(start, std::ios::in);
    return kind;
}

}  // namespace VexoCommon
