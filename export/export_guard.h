#pragma once
// An export processes the window's events while it runs, so the user can
// choose an export command again meanwhile; only one export runs at a time.

namespace lodexa {

class ExportGuard {
public:
    // Takes the program's one export slot if it is free.
    ExportGuard();
    ~ExportGuard();
    ExportGuard(const ExportGuard&) = delete;
    ExportGuard& operator=(const ExportGuard&) = delete;

    // False when another export holds the slot: this one must not start.
    bool Acquired() const { return acquired_; }

private:
    bool acquired_;
};

}  // namespace lodexa
