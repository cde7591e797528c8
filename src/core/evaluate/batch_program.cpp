#include "core/evaluate/batch_program.h"

#include "core/evaluate/value_bounds.h"

#include <algorithm>
#include <optional>

namespace kestrel {
namespace {

constexpr auto kBatch = static_cast<std::ptrdiff_t>(kBatchRows);

// 1 / c when c is a power of two with a finite reciprocal: x * (1 / c) is then the same correctly
// rounded number as x / c, since both round the same exact quotient once.
std::optional<double> exactReciprocal(double c) {
    int exponent = 0;
    if (std::fabs(std::frexp(c, &exponent)) != 0.5) // also excludes 0, infinities and NaN
        return std::nullopt;
    const double r = 1 / c;
    return std::isfinite(r) ? std::optional(r) : std::nullopt;
}

} // namespace

double* BatchProgram::newConstant() {
    return constants_.data() + kBatchRows * constantCount_++;
}

void BatchProgram::binary(const BinaryForm& form, const double* a, const double* b, double* out) {
    if (!binaryBatch(form, a, b, out))
        for (std::ptrdiff_t i = 0; i < kBatch; ++i)
            out[i] = engineModulo(a[i], b[i]);
}

void BatchProgram::prepare(const Program& program, const HistorySnapshot& history) {
    history_ = &history;
    steps_.clear();
    // Every node makes at most one new constant batch, so the pointers handed out below stay valid.
    const std::size_t nodes = program.nodes().size();
    if (constants_.size() < nodes * kBatchRows)
        constants_ = AlignedBuffer<double>(nodes * kBatchRows);
    constantCount_ = 0;
    const auto depth = static_cast<std::size_t>(program.maxDepth());
    if (stack_.size() < (depth + 1) * kBatchRows)
        stack_ = AlignedBuffer<double>((depth + 1) * kBatchRows);
    slots_.resize(depth + 1);
    operands_.resize(depth + 1);

    // Per stack place: the bound of its values, and whether it is a constant, which is then the
    // batch of the latest step.
    struct Place {
        ValueBound bound;
        bool constant = false;
    };
    std::vector<Place> places;
    places.reserve(depth);
    for (const Node& node : program.nodes()) {
        switch (node.op) {
        case OpCode::Constant: {
            double* batch = newConstant();
            fillBatch(batch, node.value);
            steps_.push_back({OpCode::Constant, 0, batch, {}});
            places.push_back({constantBound(node.value), true});
            continue;
        }
        case OpCode::Column:
            steps_.push_back({OpCode::Column, node.column, nullptr, {}});
            places.push_back({columnBound(history, node.column), false});
            continue;
        case OpCode::Negate:
            if (places.back().constant) {
                double* batch = newConstant();
                negateBatch(steps_.back().constant, batch);
                steps_.back().constant = batch;
            } else {
                steps_.push_back({OpCode::Negate, 0, nullptr, {}});
            }
            continue;
        default:
            break;
        }
        Place right = places.back();
        places.pop_back();
        Place& left = places.back();
        OpCode op = node.op;
        if (op == OpCode::Divide && right.constant && !left.constant) {
            if (const auto reciprocal = exactReciprocal(steps_.back().constant[0])) {
                double* batch = newConstant();
                fillBatch(batch, *reciprocal);
                steps_.back().constant = batch;
                right.bound = constantBound(*reciprocal);
                op = OpCode::Multiply;
            }
        }
        const BinaryForm form = binaryForm(op, left.bound, right.bound);
        if (left.constant && right.constant) {
            // Worked out once by the same kernel that would run for every batch.
            double* batch = newConstant();
            const double* b = steps_.back().constant;
            steps_.pop_back();
            binary(form, steps_.back().constant, b, batch);
            steps_.back().constant = batch;
            left.bound = constantBound(batch[0]);
        } else {
            steps_.push_back({op, 0, nullptr, form});
            left.bound = binaryBound(op, left.bound, right.bound);
            left.constant = false;
        }
    }
    wholeInInt32_ = !places.empty() && kestrel::wholeInInt32(places.back().bound);
}

void BatchProgram::run(std::size_t batchStart, double* out) {
    // Stack place k keeps its values in slots_[k] when they are computed; one more slot receives
    // each result, which then trades places with its left operand's slot, so that no kernel
    // writes into an array it reads. The last step writes into out.
    for (std::size_t k = 0; k < slots_.size(); ++k)
        slots_[k] = stack_.data() + k * kBatchRows;
    double*& spare = slots_.back();
    const double** operands = operands_.data();
    std::size_t top = 0;
    for (std::size_t k = 0; k < steps_.size(); ++k) {
        const Step& step = steps_[k];
        switch (step.op) {
        case OpCode::Column:
            operands[top++] = history_->column(step.column) + batchStart;
            continue;
        case OpCode::Constant:
            operands[top++] = step.constant;
            continue;
        default:
            break;
        }
        const bool last = k + 1 == steps_.size();
        double* target = last ? out : spare;
        if (step.op == OpCode::Negate) {
            negateBatch(operands[top - 1], target);
        } else {
            binary(step.form, operands[top - 2], operands[top - 1], target);
            --top;
        }
        if (!last)
            std::swap(spare, slots_[top - 1]);
        operands[top - 1] = last ? out : slots_[top - 1];
    }
    if (operands[0] != out)
        std::copy(operands[0], operands[0] + kBatch, out);
}

} // namespace kestrel
