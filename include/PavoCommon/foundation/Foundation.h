// Every public header of the foundation layer.
#pragma once

#include <PavoCommon/foundation/LxChar.h>
#include <PavoCommon/foundation/LxError.h>
#include <PavoCommon/foundation/LxLang.h>
#include <PavoCommon/foundation/LxLock.h>
#include <PavoCommon/foundation/LxMessage.h>
#include <PavoCommon/foundation/LxName.h>
#include <PavoCommon/foundation/LxNameList.h>
#include <PavoCommon/foundation/LxObjectBase.h>
#include <PavoCommon/foundation/LxScript.h>
#include <PavoCommon/foundation/LxString.h>
#include <PavoCommon/foundation/LxUUID.h>
#include <PavoCommon/foundation/LxUtil.h>
#include <PavoCommon/foundation/MathMLName.h>
#include <PavoCommon/foundation/PavoCommonLibrary.h>
#include <PavoCommon/foundation/SVGName.h>
