// The whole public interface of PavoCommon.
#pragma once

#include <PavoCommon/foundation/Foundation.h>
