#pragma once
// A compiled formula made ready to run over the history one batch of rows at a time: operators
// on constants alone are worked out once, a division by a power of two becomes the exact
// multiplication by its reciprocal, and each operator gets the kernel form that the bounds of
// its operands allow.

#include "core/evaluate/aligned_buffer.h"
#include "core/evaluate/batch_kernels.h"

#include <vector>

namespace kestrel {

// Not thread-safe: one per evaluator, reused from formula to formula for its scratch space.
class BatchProgram {
public:
    // The history must outlive every run of this preparation.
    void prepare(const Program& program, const HistorySnapshot& history);

    // The values of the kBatchRows rows from batchStart into out; NaN where there is no value.
    void run(std::size_t batchStart, double* out);

    // Every value that exists is a whole number within 32 bits.
    bool wholeInInt32() const { return wholeInInt32_; }

private:
    struct Step {
        OpCode op = OpCode::Constant;
        std::uint8_t column = 0;
        const double* constant = nullptr; // the batch of a Constant step
        BinaryForm form;
    };

    double* newConstant();
    // out = a op b, with the per-row MOD of the database engine where the kernels leave it.
    static void binary(const BinaryForm& form, const double* a, const double* b, double* out);

    const HistorySnapshot* history_ = nullptr;
    std::vector<Step> steps_;
    bool wholeInInt32_ = false;
    AlignedBuffer<double> constants_; // a batch per constant, filled by prepare
    std::size_t constantCount_ = 0;
    AlignedBuffer<double> stack_; // a batch per stack place, and one more
    std::vector<const double*> operands_;
    std::vector<double*> slots_;
};

} // namespace kestrel
