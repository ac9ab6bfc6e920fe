// Every public header of the XML layer.
#pragma once

#include <PavoCommon/xml/LxXmlParser.h>
#include <PavoCommon/xml/LxXmlSerializer.h>
#include <PavoCommon/xml/LxXmlUtil.h>
