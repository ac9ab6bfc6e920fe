// Every public header of the XML layer.
#pragma once

#include <PavoCommon/xml/LxAttr.h>
#include <PavoCommon/xml/LxDocument.h>
#include <PavoCommon/xml/LxDocumentFragment.h>
#include <PavoCommon/xml/LxElement.h>
#include <PavoCommon/xml/LxMSXmlDocument.h>
#include <PavoCommon/xml/LxMSXmlParser.h>
#include <PavoCommon/xml/LxNode.h>
#include <PavoCommon/xml/LxNodeList.h>
#include <PavoCommon/xml/LxPINode.h>
#include <PavoCommon/xml/LxTextNode.h>
#include <PavoCommon/xml/LxTreeIterator.h>
#include <PavoCommon/xml/LxXmlParser.h>
#include <PavoCommon/xml/LxXmlSerializer.h>
#include <PavoCommon/xml/LxXmlUtil.h>
