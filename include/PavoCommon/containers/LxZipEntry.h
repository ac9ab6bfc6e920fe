// Records of a ZIP archive as read: LxZipEntry (a record and its signature), LxZipFileEntry (a local
// file header and its data) and LxZipExtheaderEntry (a data descriptor).
#pragma once

#include <PavoCommon/foundation/LxObjectBase.h>

#include <istream>
#include <map>
#include <memory>
#include <vector>

namespace VexoCommon {

class LxArrayIStream;
class LxInflaterStream;
class LxZipFile;

/// The compression method of an entry; values other than these two are kept as read, and their
/// data is handed out as stored.
enum CMETHOD : unsigned short {
    CMETHOD_STORED = 0,
    CMETHOD_DEFLATED = 8,
};

/// One record of an archive: where it starts in its stream and the signature that opens it. The
/// numbers of the format are little-endian; a read past the end of the stream gives 0.
class PAVO_EXPORT LxZipEntry : public LxRCObject {
    LX_DECLARE_TYPE(LxRCObject, 0xB84B5A40, u"LxZipEntry")

public:
    static constexpr unsigned int LOCAL_FILE_HEADER = 0x04034B50;         ///< "PK" 03 04
    static constexpr unsigned int DATA_DESCRIPTOR = 0x08074B50;           ///< "PK" 07 08
    static constexpr unsigned int CENTRAL_DIRECTORY = 0x02014B50;         ///< "PK" 01 02
    static constexpr unsigned int END_OF_CENTRAL_DIRECTORY = 0x06054B50;  ///< "PK" 05 06

    /// The signature that the record began with; 0 when it could not be read.
    unsigned int getSignature() const { return m_signature; }
    /// The next four bytes of the stream as a number, without consuming them (0 when fewer remain).
    static unsigned int getSignature(std::istream& stream);

protected:
    /// Records the stream's position and consumes the signature.
    explicit LxZipEntry(std::istream& stream);
    ~LxZipEntry() override;

    unsigned short read16();
    unsigned int read32();
    static unsigned short read16(std::istream& stream);
    static unsigned int read32(std::istream& stream);

    std::istream* m_stream;  ///< the archive's source, borrowed; null once the archive is gone
    std::streampos m_position;
    unsigned int m_signature;
};

/// A data descriptor: the CRC-32 and sizes of the entry before it, written after its data.
class PAVO_EXPORT LxZipExtheaderEntry : public LxZipEntry {
public:
    explicit LxZipExtheaderEntry(std::istream& stream);

protected:
    ~LxZipExtheaderEntry() override;

private:
    friend class LxZipFileEntry;
    unsigned int m_crc32;
    unsigned int m_compressedSize;
    unsigned int m_uncompressedSize;
};

/// The relationships of one part or of a package: Id to Target, Type to Target, and Target to
/// TargetMode (only for relationships that carry one). Each map keeps its first value for a key.
struct LxZipRelationships {
    std::map<UnicodeString, UnicodeString> ids;
    std::map<UnicodeString, UnicodeString> types;
    std::map<UnicodeString, UnicodeString> targetModes;
};

/// One entry of an archive: its local file header and, on demand, its data. The data is read from
/// the archive's source once and kept, so an entry can hand it out while its archive lives, and
/// later only if it was read before; an entry that outlives its archive without having read its
/// data hands out no bytes. The CRC-32 is never checked; no encryption or ZIP64 is known.
class PAVO_EXPORT LxZipFileEntry : public LxZipEntry {
    LX_DECLARE_TYPE(LxZipEntry, 0x1E3480DF, u"LxZipFileEntry")

public:
    /// General-purpose flag bits.
    static constexpr unsigned short FLAG_ENCRYPTED = 0x0001;
    static constexpr unsigned short FLAG_DATA_DESCRIPTOR = 0x0008;
    static constexpr unsigned short FLAG_UTF8_NAME = 0x0800;

    /// Reads the local file header that is next in the stream and leaves the stream at the next
    /// record. With a data descriptor to follow, the descriptor is the first "PK" 07 08 after the data
    /// whose compressed size equals its distance from the start of the data (the signature can also
    /// occur inside the data); without one, the scan of the archive ends after this entry.
    explicit LxZipFileEntry(std::istream& stream);

    const UnicodeString& getFileName() const { return m_fileName; }
    CMETHOD getCompressionMethod() const { return m_method; }
    unsigned short getFlags() const { return m_flags; }
    unsigned int getCompressedSize() const { return m_compressedSize; }
    unsigned int getUncompressedSize() const { return m_uncompressedSize; }
    /// Takes the descriptor's CRC-32 and sizes.
    void setExtHeader(const LxZipExtheaderEntry& descriptor);

    /// The entry's bytes as stored. With copy the caller owns the new stream, which outlives the
    /// archive and the entry; without, the entry owns one cached stream, which each call rewinds.
    /// When the archive ends before the entry's compressed size, the stream delivers the bytes
    /// that were there and then goes bad instead of ending cleanly.
    std::istream* getCompressedStream(bool copy);
    /// The entry's data, inflated for method 8; any other method gives getCompressedStream(copy).
    /// Ownership as for getCompressedStream; the cached stream restarts at the first byte. Data cut
    /// short or damaged ends the stream bad, whatever the method.
    std::istream* getUncompressedStream(bool copy);

protected:
    ~LxZipFileEntry() override;

    void setContentType(const UnicodeString& type) { m_contentType = type; }
    const UnicodeString& getContentType() const { return m_contentType; }
    std::map<UnicodeString, UnicodeString>& getRelationshipsIdMap() { return m_relationships.ids; }
    std::map<UnicodeString, UnicodeString>& getRelationshipsTypeMap() { return m_relationships.types; }
    std::map<UnicodeString, UnicodeString>& getRelationshipsTargetMode() {
        return m_relationships.targetModes;
    }

private:
    friend class LxZipFile;

    /// Reads the stored bytes once; only bytes that the source delivered are kept.
    void readCompressedData();
    /// The stored bytes are fewer than the compressed size: the archive ended inside the entry.
    bool isCutShort() const;
    /// stream, marked cut short when the stored bytes are; for the stream getters.
    template <typename Stream>
    std::unique_ptr<Stream> marked(std::unique_ptr<Stream> stream) const {
        if (isCutShort()) stream->setCutShort();
        return stream;
    }
    /// Finds the data descriptor after the data that starts at the stream's position.
    void findDataDescriptor();
    /// The archive is going: the source must not be touched again.
    void detachSource() { m_stream = nullptr; }

    unsigned short m_version = 0;
    unsigned short m_flags = 0;
    CMETHOD m_method = CMETHOD_STORED;
    unsigned short m_time = 0;
    unsigned short m_date = 0;
    unsigned int m_crc32 = 0;
    unsigned int m_compressedSize = 0;
    unsigned int m_uncompressedSize = 0;
    unsigned short m_nameLength = 0;
    unsigned short m_extraLength = 0;
    UnicodeString m_fileName;
    bool m_storedRead = false;
    std::vector<char> m_stored;
    std::unique_ptr<LxArrayIStream> m_compressedStream;
    std::unique_ptr<LxInflaterStream> m_uncompressedStream;
    UnicodeString m_contentType;
    /// For "[Content_Types].xml": its types were given to the parts; parsing it again gives no more.
    bool m_typesGiven = false;
    LxZipRelationships m_relationships;
};

}  // namespace VexoCommon
