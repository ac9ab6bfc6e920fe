// The whole public interface of PavoCommon.
#pragma once

#include <PavoCommon/containers/Containers.h>
#include <PavoCommon/foundation/Foundation.h>
#include <PavoCommon/streams/Streams.h>
#include <PavoCommon/values/Values.h>
#include <PavoCommon/xml/Xml.h>
