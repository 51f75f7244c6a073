// Small surfaces and transforms built by hand for the operation tests.
#pragma once

#include <initializer_list>
#include <vector>

#include "core/Image.h"
#include "core/Surface.h"

namespace orvane::test {

inline constexpr double X = InvalidPixelValue;  // an invalid pixel in a fixture table

// A surface from rows of stored values (X for invalid), statistics rebuilt.
inline Surface MakeSurface(std::initializer_list<std::initializer_list<double>> rows) {
    int r = static_cast<int>(rows.size());
    int c = r ? static_cast<int>(rows.begin()->size()) : 0;
    Surface s(r, c);
    int i = 0;
    for (const auto& row : rows) {
        int j = 0;
        for (double v : row) s.Set(i, j++, v);
        ++i;
    }
    s.RebuildStats();
    return s;
}

// A rows × cols surface filled by f(row, col).
template <typename F>
Surface MakeSurface(int rows, int cols, F f) {
    Surface s(rows, cols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) s.Set(r, c, f(r, c));
    s.RebuildStats();
    return s;
}

// Sets an affine transform (pixel → intrinsic) and its inverse.
inline void SetAffine(Transform2D& t, double a0, double a1, double a2, double a3, double a4,
                      double a5) {
    t.a = {a0, a1, a2, a3, a4, a5};
    t.UpdateInverse();
}

inline std::vector<double> Values(const Surface& s) {
    std::vector<double> v;
    for (int r = 0; r < s.Rows(); ++r)
        for (int c = 0; c < s.Cols(); ++c) v.push_back(s.Get(r, c));
    return v;
}

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// A 24-bit width × height image whose pixel (row, col) has the bytes f(row, col).
template <typename F>
Image MakeRgbImage(int width, int height, F f) {
    Image image;
    image.GetDib().CreateBlank(width, height, 24);
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) {
            Rgb v = f(r, c);
            image.GetDib().SetColor(c, r, MakeColor(v.r, v.g, v.b));
        }
    return image;
}

// An 8-bit grey image (grey-ramp table) whose pixel (row, col) has the level f(row, col).
template <typename F>
Image MakeGreyImage(int width, int height, F f) {
    std::vector<uint8_t> rows(static_cast<size_t>(width) * height);
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
            rows[static_cast<size_t>(r) * width + c] = static_cast<uint8_t>(f(r, c));
    Image image;
    image.GetDib().CreateFromRows(height, width, 8, rows.data(), true);
    return image;
}

inline Rgb PixelBytes(const IImage& image, int row, int col) {
    RGBInten v = image.Bitmap().PixelInten(col, row);
    return {static_cast<int>(v.r * 255 + 0.5), static_cast<int>(v.g * 255 + 0.5),
            static_cast<int>(v.b * 255 + 0.5)};
}

}  // namespace orvane::test
