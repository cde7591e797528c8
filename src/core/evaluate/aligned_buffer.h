/*
 * Owns a zero-filled block from aligned_alloc that starts on a 64-byte boundary and whose byte
 * size is rounded up to whole 64-byte lines; the unique_ptr deleter releases it with free. Size 0
 * allocates nothing and data() stays null. The buffer is move-only through the unique_ptr.
 */
#pragma once
// A fixed-size, cache-line aligned array for the evaluator's columns and scratch space.

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <type_traits>

namespace kestrel {

inline constexpr std::size_t kCacheLine = 64;

template <typename T> class AlignedBuffer {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    AlignedBuffer() = default;
    // Zero-filled.
    explicit AlignedBuffer(std::size_t size) : size_(size) {
        if (size == 0)
            return;
        // aligned_alloc wants a size that is a multiple of the alignment: 10 doubles are 80 bytes,
        // rounded up to 128.
        const std::size_t bytes = (size * sizeof(T) + kCacheLine - 1) / kCacheLine * kCacheLine;
        data_.reset(static_cast<T*>(std::aligned_alloc(kCacheLine, bytes)));
        if (!data_)
            throw std::bad_alloc();
        std::memset(static_cast<void*>(data_.get()), 0, bytes);
    }

    T* data() { return data_.get(); }
    const T* data() const { return data_.get(); }
    std::size_t size() const { return size_; }
    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }
    std::span<T> span() { return {data_.get(), size_}; }
    std::span<const T> span() const { return {data_.get(), size_}; }

private:
    struct Free {
        void operator()(T* p) const { std::free(p); }
    };
    std::unique_ptr<T[], Free> data_;
    std::size_t size_ = 0;
};

} // namespace kestrel
