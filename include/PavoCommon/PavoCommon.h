// The whole public interface of PavoCommon.
#pragma once

#include <PavoCommon/foundation/Foundation.h>
#include <PavoCommon/values/Values.h>
#include <PavoCommon/streams/Streams.h>
#include <PavoCommon/xml/Xml.h>
#include <PavoCommon/containers/Containers.h>
