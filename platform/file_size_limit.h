#pragma once

namespace lodexa {

// A write past the process's file-size limit fails like a full disk, with the
// program's own one note, instead of the system ending the process.
void TreatFileSizeLimitAsWriteFailure();

}  // namespace lodexa
