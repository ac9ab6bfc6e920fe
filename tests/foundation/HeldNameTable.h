// A scoped reference on the shared name table for tests that intern run-time names.
#pragma once

#include <PavoCommon/foundation/LxName.h>

namespace pavotest {

/// Holds the shared name table for one test, so that the run-time names that the test interns go
/// with it and later tests find a fresh table.
struct HeldNameTable {
    HeldNameTable() { VexoCommon::LxNameTable::addRefSharedNameTable(); }
    ~HeldNameTable() { VexoCommon::LxNameTable::releaseSharedNameTable(); }
    HeldNameTable(const HeldNameTable&) = delete;
    HeldNameTable& operator=(const HeldNameTable&) = delete;
};

}  // namespace pavotest
