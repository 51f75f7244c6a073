// Golub–Reinsch singular value decomposition and the least-squares solution built on it.
#include "numerics/Svd.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/LongOperation.h"

namespace orvane {
namespace {

// √(a² + b²) without destructive overflow or underflow.
double Hypot(double a, double b) {
    double absA = std::fabs(a), absB = std::fabs(b);
    if (absA > absB) {
        double r = absB / absA;
        return absA * std::sqrt(1.0 + r * r);
    }
    if (absB == 0.0) return 0.0;
    double r = absA / absB;
    return absB * std::sqrt(1.0 + r * r);
}

// |a| with the sign of b (a zero b counts as positive).
double WithSignOf(double a, double b) {
    return b >= 0.0 ? std::fabs(a) : -std::fabs(a);
}

// The negligibility test of a diagonal element and of the cancellation: |x| + anorm == anorm
// with both sides rounded to single precision, so that anything below about 6e-8 of the norm
// counts as zero there. (Comparing the rounded sum with the unrounded norm would almost never
// hold, and rank-deficient or wide matrices would then fail to converge.)
bool NegligibleInSingle(double x, double anorm) {
    return static_cast<float>(std::fabs(x) + anorm) == static_cast<float>(anorm);
}

// 25 · done ÷ total in integer arithmetic; a stage of one unit counts as complete.
int QuarterPercent(int done, int total) {
    return total <= 0 ? 25 : 25 * done / total;
}

}  // namespace

bool Matrix::Svd(const Matrix& source, Vector& w, Matrix& v, ILongOperation& progress) {
    if (&source != this) *this = source;
    const int m = rows_, n = cols_;
    const size_t stride = static_cast<size_t>(n);
    w.Resize(n);
    w.Fill(0.0);
    v = Matrix(n, n);
    if (n == 0) return true;

    double* a = data_.data();
    double* wd = w.Data();
    double* vd = v.Data();
    auto A = [&](int r, int c) -> double& { return a[static_cast<size_t>(r) * stride + c]; };
    auto V = [&](int r, int c) -> double& { return vd[static_cast<size_t>(r) * stride + c]; };

    std::vector<double> rv1(static_cast<size_t>(n), 0.0);
    double g = 0.0, scale = 0.0, anorm = 0.0;
    int l = 0;

    // Householder reduction to upper bidiagonal form.
    for (int i = 0; i < n; ++i) {
        progress.SetProgress(25 * i / n);
        l = i + 1;
        rv1[i] = scale * g;
        g = 0.0;
        double s = 0.0;
        scale = 0.0;
        if (i < m) {
            for (int k = i; k < m; ++k) scale += std::fabs(A(k, i));
            if (scale != 0.0) {
                for (int k = i; k < m; ++k) {
                    A(k, i) /= scale;
                    s += A(k, i) * A(k, i);
                }
                double f = A(i, i);
                g = -WithSignOf(std::sqrt(s), f);
                double h = f * g - s;
                A(i, i) = f - g;
                for (int j = l; j < n; ++j) {
                    s = 0.0;
                    for (int k = i; k < m; ++k) s += A(k, i) * A(k, j);
                    f = s / h;
                    for (int k = i; k < m; ++k) A(k, j) += f * A(k, i);
                }
                for (int k = i; k < m; ++k) A(k, i) *= scale;
            }
        }
        wd[i] = scale * g;
        g = 0.0;
        s = 0.0;
        scale = 0.0;
        if (i < m && i != n - 1) {
            for (int k = l; k < n; ++k) scale += std::fabs(A(i, k));
            if (scale != 0.0) {
                for (int k = l; k < n; ++k) {
                    A(i, k) /= scale;
                    s += A(i, k) * A(i, k);
                }
                double f = A(i, l);
                g = -WithSignOf(std::sqrt(s), f);
                double h = f * g - s;
                A(i, l) = f - g;
                for (int k = l; k < n; ++k) rv1[k] = A(i, k) / h;
                for (int j = l; j < m; ++j) {
                    s = 0.0;
                    for (int k = l; k < n; ++k) s += A(j, k) * A(i, k);
                    for (int k = l; k < n; ++k) A(j, k) += s * rv1[k];
                }
                for (int k = l; k < n; ++k) A(i, k) *= scale;
            }
        }
        anorm = std::max(anorm, std::fabs(wd[i]) + std::fabs(rv1[i]));
    }

    // Accumulation of the right-hand transformations into V.
    for (int i = n - 1; i >= 0; --i) {
        progress.SetProgress(25 + QuarterPercent(n - 1 - i, n - 1));
        if (i < n - 1) {
            if (g != 0.0) {
                // Double division avoids a possible underflow.
                for (int j = l; j < n; ++j) V(j, i) = (A(i, j) / A(i, l)) / g;
                for (int j = l; j < n; ++j) {
                    double s = 0.0;
                    for (int k = l; k < n; ++k) s += A(i, k) * V(k, j);
                    for (int k = l; k < n; ++k) V(k, j) += s * V(k, i);
                }
            }
            for (int j = l; j < n; ++j) V(i, j) = V(j, i) = 0.0;
        }
        V(i, i) = 1.0;
        g = rv1[i];
        l = i;
    }

    // Accumulation of the left-hand transformations into U (in place).
    const int p = std::min(m, n);
    for (int i = p - 1; i >= 0; --i) {
        progress.SetProgress(50 + QuarterPercent(p - 1 - i, p - 1));
        l = i + 1;
        g = wd[i];
        for (int j = l; j < n; ++j) A(i, j) = 0.0;
        if (g != 0.0) {
            g = 1.0 / g;
            for (int j = l; j < n; ++j) {
                double s = 0.0;
                for (int k = l; k < m; ++k) s += A(k, i) * A(k, j);
                double f = (s / A(i, i)) * g;
                for (int k = i; k < m; ++k) A(k, j) += f * A(k, i);
            }
            for (int j = i; j < m; ++j) A(j, i) *= g;
        } else {
            for (int j = i; j < m; ++j) A(j, i) = 0.0;
        }
        A(i, i) += 1.0;
    }

    // Diagonalisation of the bidiagonal form by implicitly shifted QR sweeps.
    for (int k = n - 1; k >= 0; --k) {
        progress.SetProgress(75 + QuarterPercent(n - 1 - k, n - 1));
        for (int its = 1; its <= 30; ++its) {
            bool cancel = true;
            int nm = 0;
            for (l = k; l >= 0; --l) {
                nm = l - 1;  // rv1[0] is always 0, so l = 0 always stops the search
                if (std::fabs(rv1[l]) + anorm == anorm) {
                    cancel = false;
                    break;
                }
                if (NegligibleInSingle(wd[nm], anorm)) break;
            }
            if (cancel) {
                // Cancellation of rv1[l] (l > 0).
                double c = 0.0, s = 1.0;
                for (int i = l; i <= k; ++i) {
                    double f = s * rv1[i];
                    rv1[i] = c * rv1[i];
                    if (NegligibleInSingle(f, anorm)) break;
                    g = wd[i];
                    double h = Hypot(f, g);
                    wd[i] = h;
                    c = g / h;
                    s = -f / h;
                    for (int j = 0; j < m; ++j) {
                        double y = A(j, nm), z = A(j, i);
                        A(j, nm) = y * c + z * s;
                        A(j, i) = z * c - y * s;
                    }
                }
            }
            double z = wd[k];
            if (l == k) {
                // Converged: make the singular value non-negative.
                if (z < 0.0) {
                    wd[k] = -z;
                    for (int j = 0; j < n; ++j) V(j, k) = -V(j, k);
                }
                break;
            }
            if (its == 30) return false;

            // Shift from the bottom 2 × 2 minor.
            double x = wd[l];
            nm = k - 1;
            double y = wd[nm];
            g = rv1[nm];
            double h = rv1[k];
            double f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2.0 * h * y);
            g = Hypot(f, 1.0);
            f = ((x - z) * (x + z) + h * ((y / (f + WithSignOf(g, f))) - h)) / x;

            // Next QR transformation: chase the bulge down the bidiagonal.
            double c = 1.0, s = 1.0;
            for (int j = l; j <= nm; ++j) {
                int i = j + 1;
                g = rv1[i];
                y = wd[i];
                h = s * g;
                g = c * g;
                z = Hypot(f, h);
                rv1[j] = z;
                c = f / z;
                s = h / z;
                f = x * c + g * s;
                g = g * c - x * s;
                h = y * s;
                y *= c;
                for (int jj = 0; jj < n; ++jj) {
                    x = V(jj, j);
                    z = V(jj, i);
                    V(jj, j) = x * c + z * s;
                    V(jj, i) = z * c - x * s;
                }
                z = Hypot(f, h);
                wd[j] = z;
                if (z != 0.0) {  // the rotation may be arbitrary when z = 0
                    z = 1.0 / z;
                    c = f * z;
                    s = h * z;
                }
                f = c * g + s * y;
                x = c * y - s * g;
                for (int jj = 0; jj < m; ++jj) {
                    y = A(jj, j);
                    z = A(jj, i);
                    A(jj, j) = y * c + z * s;
                    A(jj, i) = z * c - y * s;
                }
            }
            rv1[l] = 0.0;
            rv1[k] = f;
            wd[k] = x;
        }
    }
    return true;
}

int DiscardSmallSingularValues(Vector& w, double relativeCutoff) {
    double wmax = 0.0;
    for (int j = 0; j < w.Size(); ++j) wmax = std::max(wmax, w[j]);
    double threshold = relativeCutoff * wmax;
    int discarded = 0;
    for (int j = 0; j < w.Size(); ++j) {
        if (w[j] < threshold) {
            w[j] = 0.0;
            ++discarded;
        }
    }
    return discarded;
}

Vector SolveLeastSquares(const Matrix& u, const Vector& w, const Matrix& v, const Vector& b) {
    const int m = u.Rows(), n = u.Cols();
    if (w.Size() != n || v.Rows() != n || v.Cols() != n || b.Size() != m)
        throw std::invalid_argument("SolveLeastSquares: sizes do not match");
    std::vector<double> t(static_cast<size_t>(n), 0.0);
    for (int i = 0; i < m; ++i) {
        const double* row = u.RowData(i);
        double bi = b.Data()[i];
        for (int j = 0; j < n; ++j) t[j] += row[j] * bi;
    }
    for (int j = 0; j < n; ++j) t[j] = w.Data()[j] != 0.0 ? t[j] / w.Data()[j] : 0.0;
    Vector x(n);
    for (int j = 0; j < n; ++j) {
        const double* row = v.RowData(j);
        double sum = 0.0;
        for (int k = 0; k < n; ++k) sum += row[k] * t[k];
        x.Data()[j] = sum;
    }
    return x;
}

}  // namespace orvane
