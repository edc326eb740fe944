#include "export/export_guard.h"

namespace lodexa {
namespace {

// Exports run on the user-interface thread only, so a plain flag suffices.
bool exportRunning = false;

}  // namespace

ExportGuard::ExportGuard() : acquired_(!exportRunning) {
    exportRunning = true;
}

ExportGuard::~ExportGuard() {
    if (acquired_) exportRunning = false;
}

}  // namespace lodexa
