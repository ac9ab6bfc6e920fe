// LxZipFile, the reader of ZIP archives and of the Open Packaging Conventions layer on top of them.
#pragma once

#include <PavoCommon/containers/LxZipEntry.h>

#include <iosfwd>
#include <map>
#include <memory>
#include <vector>

namespace VexoCommon {

/// Reads a ZIP archive from a byte stream by walking its local file headers from the stream's
/// position to the first record that is neither a local file header nor a data descriptor; the
/// central directory is never read, and neither ZIP64 records, encryption nor CRC-32 checks are
/// known. Nothing is thrown besides allocation failure: a file that cannot be opened or read gives
/// an archive with fewer entries or none.
///
/// The package layer reads "[Content_Types].xml" and the relationship parts, tells the main part
/// and the kind of an Office document; errors in those parts end their parse quietly, but memory
/// that runs out while one is read throws std::bad_alloc rather than leave it half read.
///
/// Copies share the entries and the source, which the last of them deletes when owned. Once the
/// last copy is gone, entries that a host still holds no longer reach the source. One thread at a
/// time.
class PAVO_EXPORT LxZipFile {
public:
    /// The kind of an Office Open XML package, by the content type of its main part.
    enum OOXDOCUMENT_TYPE {
        OOXDOC_NONE = 0,
        OOXDOC_DOCX,
        OOXDOC_DOCM,
        OOXDOC_DOTX,
        OOXDOC_DOTM,
        OOXDOC_XLSX,
        OOXDOC_XLSM,
        OOXDOC_XLTX,
        OOXDOC_XLTM,
        OOXDOC_XLSB,
        OOXDOC_PPTX,
        OOXDOC_PPTM,
        OOXDOC_PPSX,
        OOXDOC_PPSM,
        OOXDOC_POTX,
        OOXDOC_POTM,
        OOXDOC_THMX,
    };

    LxZipFile();
    explicit LxZipFile(const UnicodeString& path);
    explicit LxZipFile(const char* path);
    /// Reads the archive from stream, which the archive deletes when own is true (also when the
    /// reading throws).
    LxZipFile(std::istream* stream, bool own);
    LxZipFile(const LxZipFile& other);
    LxZipFile& operator=(const LxZipFile& other);
    virtual ~LxZipFile();

    /// Replaces the source (deleting an owned one that no copy still uses) and scans the new one
    /// from its position; earlier entries and package relationships are dropped.
    void open(const UnicodeString& path);
    void open(const char* path);
    void open(std::istream* stream, bool own);

    /// The number of local entries scanned, those of repeated names included.
    unsigned int getFileEntryCount() const;
    /// The entry at that position in file order; null past the end. Valid while the archive lives.
    LxZipFileEntry* getFileEntry(unsigned int index) const;
    /// The first entry of that exact name; null when absent.
    LxZipFileEntry* getFileEntry(const UnicodeString& name) const;

    /// Whether the next four bytes are a local file header, central directory or end record
    /// signature; the stream's position is kept.
    static bool isZipFile(std::istream* stream);
    static bool isZipFile(const UnicodeString& path);
    static bool isZipFile(const char* path);

    // ---- Package layer ----
    // The texts handed out by reference live in the archive: valid until it is opened again or
    // its last copy goes.

    /// The part's content type from "[Content_Types].xml"; empty for a null entry, an untyped part
    /// or a package without content types.
    const UnicodeString& getContentType(LxZipFileEntry* entry);
    /// Target of the relationship with that Id, of the part or (entry null) of the package; part
    /// Targets are resolved against the part's name unless External. Empty when there is none.
    const UnicodeString& getRelationshipTargetFromId(const UnicodeString& id, LxZipFileEntry* entry) const;
    /// Target of the first relationship of that Type.
    const UnicodeString& getRelationshipTargetFromType(const UnicodeString& type,
                                                       LxZipFileEntry* entry) const;
    /// TargetMode recorded for that Target; "Internal" when none is.
    const UnicodeString& getRelationshipTargetMode(const UnicodeString& target, LxZipFileEntry* entry) const;
    /// Appends the Target of every relationship of that Type, in document order.
    void getRelationshipListTargetFromType(const UnicodeString& type, LxZipFileEntry* entry,
                                           std::vector<UnicodeString>& targets) const;
    /// The package's main part (the officeDocument relationship's Target, with or without a leading
    /// "/"), or null.
    LxZipFileEntry* getOfficeDocument() const;
    /// The kind of the main part's content type, compared exactly; OOXDOC_NONE without a main part
    /// or for any other type.
    OOXDOCUMENT_TYPE detectOOXDocument();
    /// The same on an archive of its own, made from the path; OOXDOC_NONE when it cannot be read.
    static OOXDOCUMENT_TYPE detectOOXDocument(const UnicodeString& path);
    static OOXDOCUMENT_TYPE detectOOXDocument(const char* path);
    /// Borrows the stream and puts it back at its position afterwards.
    static OOXDOCUMENT_TYPE detectOOXDocument(std::istream* stream);

private:
    struct Scan;

    void init();
    void setContentType();
    /// Gives each part still untyped the content type that defaults holds for its extension
    /// (with its dot), if any.
    void typeByExtension(const std::map<UnicodeString, UnicodeString>& defaults) const;
    void makeRelationships(LxZipFileEntry* entry) const;
    LxZipRelationships& relationshipsOf(LxZipFileEntry* entry) const;

    std::shared_ptr<Scan> m_scan;
    mutable LxZipRelationships m_packageRelationships;
};

}  // namespace VexoCommon
