// Every public header of the containers layer.
#pragma once

#include <PavoCommon/containers/KoIOobj.h>
#include <PavoCommon/containers/LxZipEntry.h>
#include <PavoCommon/containers/LxZipFile.h>
#include <PavoCommon/containers/OleCompFile.h>
#include <PavoCommon/containers/OleStream.h>
#include <PavoCommon/containers/OleSummaryInformation.h>
