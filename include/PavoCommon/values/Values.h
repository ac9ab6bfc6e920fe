// Every public header of the values layer.
#pragma once

#include <PavoCommon/values/LxColor.h>
#include <PavoCommon/values/LxLength.h>
#include <PavoCommon/values/LxNamedValue.h>
#include <PavoCommon/values/LxNamedValueMap.h>
#include <PavoCommon/values/LxOrientation.h>
#include <PavoCommon/values/LxParser.h>
#include <PavoCommon/values/LxSide.h>
#include <PavoCommon/values/LxTokenizer.h>
#include <PavoCommon/values/LxValue.h>
#include <PavoCommon/values/LxWritingMode.h>
#include <PavoCommon/values/TransMatrix.h>
