// Telling an older Office document by the streams that its compound file holds.
#include <PavoCommon/containers/KoIOobj.h>
#include <PavoCommon/containers/OleCompFile.h>
#include <PavoCommon/containers/OleStream.h>
#include <PavoCommon/streams/LxUri.h>

#include <cstring>
#include <memory>
#include <new>

namespace VexoCommon {

namespace {

constexpr unsigned char SIGNATURE[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr int HEADER_SIZE = 512;
// A "Current User" stream of PowerPoint 97 holds at least its 20-byte record header.
constexpr long MIN_CURRENT_USER_SIZE = 20;

// Whether the stream that path names exists and opens; a non-null size receives its size.
bool hasStream(OleCompFile& file, std::initializer_list<const char*> names, long* size = nullptr) {
    OleDirPath path;
    for (const char* name : names) path.names[path.count++] = name;
    std::unique_ptr<OleStream> stream(file.OLEopenStream(&path));
    if (!stream) return false;
    if (size) *size = stream->GetStreamSize();
    return true;
}

std::unique_ptr<std::istream> openUri(const LxUri& uri) {
    return std::unique_ptr<std::istream>(uri.getStream(nullptr, nullptr, false));
}

}  // namespace

bool OleCompFile::isOLEUri(std::istream& stream) {
    try {
        if (stream.eof()) return false;
        char header[HEADER_SIZE];
        stream.read(header, HEADER_SIZE);
        return stream.gcount() == HEADER_SIZE && std::memcmp(header, SIGNATURE, sizeof SIGNATURE) == 0;
    } catch (const std::bad_alloc&) {
        throw;  // memory run out says nothing about the file
    } catch (...) {
        return false;
    }
}

// The interface takes the URI by value.
bool OleCompFile::isOLEUri(LxUri uri) {  // NOLINT(performance-unnecessary-value-param)
    const auto stream = openUri(uri);
    return stream && isOLEUri(*stream);
}

OleCompFile::OLEDOCUMENT_TYPE OleCompFile::detectOLEDocument(std::istream& stream) {
    KoStreamIOobj source(&stream);
    OleCompFile file;
    if (!file.OLEopen(&source)) return OLEDOC_NONE;
    if (hasStream(file, {"EncryptedPackage"}) && hasStream(file, {"EncryptionInfo"}))
        return OLEDOC_ENCRYPTED_PACKAGE;
    if (hasStream(file, {"WordDocument"})) return OLEDOC_WORD;
    if (hasStream(file, {"Workbook"})) return OLEDOC_WORKBOOK;
    if (hasStream(file, {"PP97_DUALSTORAGE", "Current User"})) {
        if (hasStream(file, {"PP97_DUALSTORAGE", "PowerPoint Document"})) return OLEDOC_POWERPOINT;
    } else {
        long size = 0;
        if (hasStream(file, {"Current User"}, &size) && size >= MIN_CURRENT_USER_SIZE &&
            hasStream(file, {"PowerPoint Document"}))
            return OLEDOC_POWERPOINT;
    }
    try {
        if (hasStream(file, {"DocumentViewStyles"})) return OLEDOC_DOCUMENTVIEWSTYLES;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        return OLEDOC_NONE;
    }
    return OLEDOC_NONE;
}

OleCompFile::OLEDOCUMENT_TYPE OleCompFile::detectOLEDocument(
    LxUri uri) {  // NOLINT(performance-unnecessary-value-param)
    const auto stream = openUri(uri);
    return stream ? detectOLEDocument(*stream) : OLEDOC_NONE;
}

}  // namespace VexoCommon
