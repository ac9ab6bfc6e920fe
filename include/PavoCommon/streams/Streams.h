// The streams and URIs of the library.
#pragma once

#include <PavoCommon/streams/LxArrayIStream.h>
#include <PavoCommon/streams/LxDataUri.h>
#include <PavoCommon/streams/LxFileStream.h>
#include <PavoCommon/streams/LxGzipOStream.h>
#include <PavoCommon/streams/LxGzipStream.h>
#include <PavoCommon/streams/LxInflaterStream.h>
#include <PavoCommon/streams/LxKCVOStream.h>
#include <PavoCommon/streams/LxKCVStream.h>
#include <PavoCommon/streams/LxMemStream.h>
#include <PavoCommon/streams/LxTempFile.h>
#include <PavoCommon/streams/LxUri.h>
