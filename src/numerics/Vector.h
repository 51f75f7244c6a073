// A growable array of doubles addressed by a checked zero-based index.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <vector>

namespace orvane {

// Growing fills the new elements with 0.0; shrinking keeps the leading elements. An index
// outside 0 … Size() − 1 is a programming error and throws std::invalid_argument.
// Allocation failure throws std::bad_alloc.
class Vector {
public:
    Vector() = default;
    explicit Vector(int size) { Resize(size); }
    Vector(std::initializer_list<double> values) : values_(values) {}

    int Size() const { return static_cast<int>(values_.size()); }
    bool Empty() const { return values_.empty(); }
    void Resize(int size) {
        if (size < 0) throw std::invalid_argument("Vector size is negative");
        values_.resize(static_cast<size_t>(size), 0.0);
    }
    void Append(double value) { values_.push_back(value); }
    void Clear() { values_.clear(); }
    // Sets every element to `value` without changing the size.
    void Fill(double value) { values_.assign(values_.size(), value); }

    double& operator[](int i) { return values_[Checked(i)]; }
    double operator[](int i) const { return values_[Checked(i)]; }

    // Unchecked contiguous access for inner loops.
    double* Data() { return values_.data(); }
    const double* Data() const { return values_.data(); }
    const std::vector<double>& Values() const { return values_; }

    friend bool operator==(const Vector&, const Vector&) = default;

private:
    size_t Checked(int i) const {
        if (i < 0 || static_cast<size_t>(i) >= values_.size())
            throw std::invalid_argument("Vector index out of range");
        return static_cast<size_t>(i);
    }

    std::vector<double> values_;
};

}  // namespace orvane
