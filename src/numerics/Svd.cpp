// Golub–Reinsch singular value decomposition and the least-squares solution built on it.
//
// A tall matrix (m ≥ 2n) is first factored A = Q·R by Householder reflections; R is reduced to
// bidiagonal form B = U_Bᵀ·R·V_B, B is diagonalised by implicitly shifted QR sweeps whose
// rotations go into U_B and V_B, and U = Q·U_B at the end. Every matrix is held column after
// column, since reflections and rotations all work on columns; the reflections are applied in
// blocks of eight, so that a target column is read twice per block instead of twice per
// reflection.
#include "numerics/Svd.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/LongOperation.h"

namespace orvane {
namespace {

constexpr double kEpsilon = std::numeric_limits<double>::epsilon();

// Elements of the bidiagonal form at or below this fraction of its norm count as zero. The test
// must be made in double precision: one rounded to single precision treats everything below
// 6e-8·‖B‖ as zero, which wipes out the small singular values of an ill-conditioned fit (a
// condition of 2e8 puts the smallest at 5e-9·‖B‖) and with them the least-squares optimum. 8ε
// is below the rounding the Householder reduction leaves in B.
constexpr double kNegligible = 8.0 * kEpsilon;

// QR sweeps allowed, per singular value on average. A limit per value would fail when small
// singular values lie under large ones: the first of them can take dozens of sweeps, after which
// the others converge in one or two each.
constexpr int kSweepsPerValue = 30;

// A matrix stored column after column.
struct Columns {
    Columns(int r, int c) : rows(r), cols(c), data(static_cast<size_t>(r) * c, 0.0) {}
    double* Col(int j) { return data.data() + static_cast<size_t>(j) * rows; }
    const double* Col(int j) const { return data.data() + static_cast<size_t>(j) * rows; }

    int rows;
    int cols;
    std::vector<double> data;
};

// dst[c·dstStride + r] = src[r·srcStride + c] for r < rows, c < cols, in tiles that stay in
// cache on both sides.
void Transpose(const double* src, size_t srcStride, double* dst, size_t dstStride, int rows,
               int cols) {
    constexpr int kTile = 32;
    for (int r0 = 0; r0 < rows; r0 += kTile) {
        const int r1 = std::min(rows, r0 + kTile);
        for (int c0 = 0; c0 < cols; c0 += kTile) {
            const int c1 = std::min(cols, c0 + kTile);
            for (int r = r0; r < r1; ++r)
                for (int c = c0; c < c1; ++c)
                    dst[static_cast<size_t>(c) * dstStride + r] =
                        src[static_cast<size_t>(r) * srcStride + c];
        }
    }
}

// Σ a[i]·b[i] in eight interleaved partial sums: a fixed order, so the same result on every
// run, that the compiler can keep in vector registers without reassociating anything.
double Dot(const double* a, const double* b, int n) {
    double s[8] = {};
    int i = 0;
    for (; i + 8 <= n; i += 8)
        for (int k = 0; k < 8; ++k) s[k] += a[i + k] * b[i + k];
    for (; i < n; ++i) s[0] += a[i] * b[i];
    return ((s[0] + s[1]) + (s[2] + s[3])) + ((s[4] + s[5]) + (s[6] + s[7]));
}

// y += alpha·x.
void Axpy(double alpha, const double* x, double* y, int n) {
    for (int i = 0; i < n; ++i) y[i] += alpha * x[i];
}

// (x, y) ← (c·x + s·y, c·y − s·x), element by element.
void Rotate(double* x, double* y, int n, double c, double s) {
    for (int i = 0; i < n; ++i) {
        const double a = x[i], b = y[i];
        x[i] = c * a + s * b;
        y[i] = c * b - s * a;
    }
}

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

// The Euclidean norm. Squares that would overflow, or underflow into lost digits, are avoided by
// scaling with the largest magnitude.
double Norm(const double* x, int n) {
    constexpr double kSmall = std::numeric_limits<double>::min() / kEpsilon;
    constexpr double kLarge = std::numeric_limits<double>::max() * kEpsilon;
    const double sum = Dot(x, x, n);
    if (sum >= kSmall && sum <= kLarge) return std::sqrt(sum);
    double scale = 0.0;
    for (int i = 0; i < n; ++i) scale = std::max(scale, std::fabs(x[i]));
    if (scale == 0.0) return 0.0;
    double scaled = 0.0;
    for (int i = 0; i < n; ++i) scaled += (x[i] / scale) * (x[i] / scale);
    return scale * std::sqrt(scaled);
}

// Makes the reflection H = I − τ·v·vᵀ (v[0] = 1) with H·x = (β, 0, …, 0): β goes to x[0], v[1 …]
// to x[1 …], and τ is returned. A vector that is already (β, 0, …) gives τ = 0, H = I.
double MakeReflector(double* x, int n) {
    if (n <= 1) return 0.0;
    const double tail = Norm(x + 1, n - 1);
    if (tail == 0.0) return 0.0;
    const double alpha = x[0];
    // β has the sign opposite to α, so that α − β adds magnitudes instead of cancelling.
    const double beta = -WithSignOf(Hypot(alpha, tail), alpha);
    const double scale = 1.0 / (alpha - beta);
    for (int i = 1; i < n; ++i) x[i] *= scale;
    x[0] = beta;
    return (beta - alpha) / beta;
}

// x ← H·x for a reflection of MakeReflector; v[0] is taken as 1 whatever it holds.
void ApplyReflector(const double* v, double tau, double* x, int n) {
    if (tau == 0.0) return;
    const double s = tau * (x[0] + Dot(v + 1, x + 1, n - 1));
    x[0] -= s;
    Axpy(-s, v + 1, x + 1, n - 1);
}

constexpr int kBlock = 8;

// kBlock consecutive reflections H_0 … H_7 of m-element columns, H_k having its leading 1 in
// row first + k, in the compact form H_0⋯H_7 = I − Y·T·Yᵀ with T upper triangular. Reflections
// missing at the end of a short last block are zero vectors with τ = 0.
class ReflectorBlock {
public:
    // columns[k] is the storage of reflection k (its element r at columns[k][r]) or null; the
    // leading element is taken as 1 whatever the storage holds there. `zeros` holds m zeros.
    ReflectorBlock(const double* const* columns, const double* tau, int first, int m,
                   const double* zeros)
        : first_(first),
          m_(m),
          byRow_(static_cast<size_t>(std::max(0, m - first - kBlock)) * kBlock, 0.0) {
        double taus[kBlock];
        for (int k = 0; k < kBlock; ++k) {
            cols_[k] = columns[k] ? columns[k] : zeros;
            taus[k] = columns[k] ? tau[k] : 0.0;
        }
        // Rows first … first + 7: unit diagonal, zeros above it.
        for (int r = 0; r < kBlock; ++r)
            for (int k = 0; k < kBlock; ++k)
                top_[r][k] = k > r || first + r >= m ? 0.0 : k == r ? 1.0 : cols_[k][first + r];
        // The rows below, row after row, for the products Yᵀ·x.
        for (int r = first + kBlock, i = 0; r < m; ++r, ++i)
            for (int k = 0; k < kBlock; ++k)
                byRow_[static_cast<size_t>(i) * kBlock + k] = cols_[k][r];
        // T column by column: T(0 … i−1, i) = −τ_i · T(0 … i−1, 0 … i−1) · Yᵀ(0 … i−1) · y_i.
        for (int i = 0; i < kBlock; ++i) {
            const int lead = first + i;
            double w[kBlock] = {};
            if (taus[i] != 0.0 && lead < m)
                for (int j = 0; j < i; ++j)
                    w[j] = -taus[i] * (cols_[j][lead] +
                                       Dot(cols_[j] + lead + 1, cols_[i] + lead + 1, m - lead - 1));
            for (int j = 0; j < i; ++j) {
                double sum = 0.0;
                for (int q = j; q < i; ++q) sum += t_[j][q] * w[q];
                t_[j][i] = sum;
            }
            t_[i][i] = taus[i];
        }
    }

    // x ← H_0⋯H_7·x, or with `transposed` x ← H_7⋯H_0·x, for an m-element column x.
    void Apply(double* x, bool transposed) const {
        double z[kBlock];
        Project(x, z);
        double y[kBlock];
        for (int i = 0; i < kBlock; ++i) {
            double sum = 0.0;
            if (transposed)
                for (int j = 0; j <= i; ++j) sum += t_[j][i] * z[j];
            else
                for (int j = i; j < kBlock; ++j) sum += t_[i][j] * z[j];
            y[i] = sum;
        }
        Subtract(y, x);
    }

private:
    // z = Yᵀ·x.
    void Project(const double* x, double* z) const {
        double a[kBlock] = {}, b[kBlock] = {};
        const int top = std::min(m_, first_ + kBlock);
        for (int r = first_; r < top; ++r)
            for (int k = 0; k < kBlock; ++k) a[k] += top_[r - first_][k] * x[r];
        // Even and odd rows into separate sums, so that the additions do not wait on each other.
        const double* row = byRow_.data();
        int r = first_ + kBlock;
        for (; r + 1 < m_; r += 2, row += 2 * kBlock) {
            const double x0 = x[r], x1 = x[r + 1];
            for (int k = 0; k < kBlock; ++k) {
                a[k] += row[k] * x0;
                b[k] += row[kBlock + k] * x1;
            }
        }
        if (r < m_)
            for (int k = 0; k < kBlock; ++k) a[k] += row[k] * x[r];
        for (int k = 0; k < kBlock; ++k) z[k] = a[k] + b[k];
    }

    // x −= Y·y.
    void Subtract(const double* y, double* x) const {
        const int top = std::min(m_, first_ + kBlock);
        for (int r = first_; r < top; ++r) {
            double sum = 0.0;
            for (int k = 0; k < kBlock; ++k) sum += top_[r - first_][k] * y[k];
            x[r] -= sum;
        }
        const double *c0 = cols_[0], *c1 = cols_[1], *c2 = cols_[2], *c3 = cols_[3];
        const double *c4 = cols_[4], *c5 = cols_[5], *c6 = cols_[6], *c7 = cols_[7];
        for (int r = first_ + kBlock; r < m_; ++r)
            x[r] -= ((c0[r] * y[0] + c1[r] * y[1]) + (c2[r] * y[2] + c3[r] * y[3])) +
                    ((c4[r] * y[4] + c5[r] * y[5]) + (c6[r] * y[6] + c7[r] * y[7]));
    }

    int first_;
    int m_;
    const double* cols_[kBlock];
    double top_[kBlock][kBlock];
    double t_[kBlock][kBlock] = {};
    std::vector<double> byRow_;
};

// 25 · done ÷ total in integer arithmetic; a stage of one unit counts as complete.
int QuarterPercent(int done, int total) {
    return total <= 0 ? 25 : 25 * done / total;
}

// Householder QR of the m × n matrix `a` (m ≥ n) in place: R on and above the diagonal, the
// reflections below it with their τ in `tau`. Each block of columns is reduced on its own, then
// its reflections are applied together to the columns after it. Reports 25·j/n per column.
void FactorQr(Columns& a, std::vector<double>& tau, const double* zeros, ILongOperation& progress) {
    const int m = a.rows, n = a.cols;
    for (int p = 0; p < n; p += kBlock) {
        const int pe = std::min(n, p + kBlock);
        const double* cols[kBlock] = {};
        for (int j = p; j < pe; ++j) {
            progress.SetProgress(25 * j / n);
            double* v = a.Col(j) + j;
            tau[j] = MakeReflector(v, m - j);
            for (int c = j + 1; c < pe; ++c) ApplyReflector(v, tau[j], a.Col(c) + j, m - j);
            cols[j - p] = a.Col(j);
        }
        if (pe == n) break;
        ReflectorBlock block(cols, tau.data() + p, p, m, zeros);
        for (int c = pe; c < n; ++c) block.Apply(a.Col(c), true);
    }
}

// u ← H_0⋯H_{count−1}·u for the reflections stored in columns 0 … count − 1 of `store`, H_j
// having its leading 1 in row j + shift. With `identity`, u starts as the identity, so that the
// columns before a block's first row are unit vectors it leaves alone. Calls report(j) for every
// reflection, last to first.
template <typename Report>
void ApplyReflectors(const Columns& store, const std::vector<double>& tau, int count, int shift,
                     bool identity, Columns& u, const double* zeros, Report report) {
    if (count <= 0) return;
    for (int p = (count - 1) / kBlock * kBlock; p >= 0; p -= kBlock) {
        const int pe = std::min(count, p + kBlock);
        for (int j = pe - 1; j >= p; --j) report(j);
        const double* cols[kBlock] = {};
        for (int j = p; j < pe; ++j) cols[j - p] = store.Col(j);
        ReflectorBlock block(cols, tau.data() + p, p + shift, u.rows, zeros);
        for (int c = identity ? p + shift : 0; c < u.cols; ++c) block.Apply(u.Col(c), false);
    }
}

// The upper bidiagonal form: d[i] = B(i, i), e[i] = B(i − 1, i), e[0] = 0.
struct Bidiagonal {
    std::vector<double> d;
    std::vector<double> e;
};

// Householder reduction of the m × n matrix `a` (m ≥ n) to upper bidiagonal form. The left
// reflections stay in `a` below the diagonal (τ in tauLeft); the right ones, on the columns
// after the diagonal, go below the diagonal of `right` (τ in tauRight). Reports 25·i/n per
// column when `progress` is given.
void Bidiagonalize(Columns& a, Bidiagonal& b, std::vector<double>& tauLeft, Columns& right,
                   std::vector<double>& tauRight, ILongOperation* progress) {
    const int m = a.rows, n = a.cols;
    std::vector<double> y(static_cast<size_t>(m), 0.0);
    for (int i = 0; i < n; ++i) {
        if (progress) progress->SetProgress(25 * i / n);
        double* u = a.Col(i) + i;
        tauLeft[i] = MakeReflector(u, m - i);
        b.d[i] = u[0];
        for (int j = i + 1; j < n; ++j) ApplyReflector(u, tauLeft[i], a.Col(j) + i, m - i);
        if (i + 1 == n) break;

        // Row i after the diagonal, gathered into a contiguous vector.
        double* w = right.Col(i) + i + 1;
        const int len = n - i - 1;
        for (int j = 0; j < len; ++j) w[j] = a.Col(i + 1 + j)[i];
        tauRight[i] = MakeReflector(w, len);
        b.e[i + 1] = w[0];
        if (tauRight[i] == 0.0 || i + 1 == m) continue;
        // The rows below: A ← A·H = A − τ·(A·w)·wᵀ, A·w summed column by column.
        const int rows = m - i - 1;
        std::fill(y.begin(), y.begin() + rows, 0.0);
        for (int j = 0; j < len; ++j)
            Axpy(j == 0 ? 1.0 : w[j], a.Col(i + 1 + j) + i + 1, y.data(), rows);
        for (int j = 0; j < len; ++j)
            Axpy(-tauRight[i] * (j == 0 ? 1.0 : w[j]), y.data(), a.Col(i + 1 + j) + i + 1, rows);
    }
}

// The Givens rotation with c·f + s·g = r and c·g − s·f = 0.
void MakeRotation(double f, double g, double& c, double& s, double& r) {
    if (g == 0.0) {
        c = 1.0;
        s = 0.0;
        r = f;
    } else if (f == 0.0) {
        c = 0.0;
        s = 1.0;
        r = g;
    } else {
        r = Hypot(f, g);
        c = f / r;
        s = g / r;
    }
}

// Diagonalisation of the bidiagonal form by implicitly shifted QR sweeps; the rotations from
// the left go into the columns of u, those from the right into the columns of v. Returns false
// when the sweeps allowed run out.
bool Diagonalize(Bidiagonal& b, Columns& u, Columns& v, ILongOperation& progress) {
    const int n = static_cast<int>(b.d.size());
    const int um = u.rows, vm = v.rows;
    double* d = b.d.data();
    double* e = b.e.data();
    double anorm = 0.0;
    for (int i = 0; i < n; ++i) anorm = std::max(anorm, std::fabs(d[i]) + std::fabs(e[i]));
    const double tol = kNegligible * anorm;
    long sweepsLeft = static_cast<long>(kSweepsPerValue) * n;

    for (int k = n - 1; k >= 0; --k) {
        progress.SetProgress(75 + QuarterPercent(n - 1 - k, n - 1));
        for (;;) {
            // The unreduced block l … k ends above at a negligible e[l] (e[0] is always 0) or
            // at a negligible d[l − 1].
            bool cancel = true;
            int l = k;
            for (; l >= 0; --l) {
                if (l == 0 || std::fabs(e[l]) <= tol) {
                    e[l] = 0.0;
                    cancel = false;
                    break;
                }
                if (std::fabs(d[l - 1]) <= tol) break;
            }
            if (cancel) {
                // With d[l − 1] zero, rotations from the left chase e[l] out of row l − 1.
                const int nm = l - 1;
                double c = 0.0, s = 1.0;
                for (int i = l; i <= k; ++i) {
                    double f = s * e[i];
                    e[i] = c * e[i];
                    if (std::fabs(f) <= tol) break;
                    double g = d[i];
                    double h = Hypot(f, g);
                    d[i] = h;
                    c = g / h;
                    s = -f / h;
                    Rotate(u.Col(nm), u.Col(i), um, c, s);
                }
            }
            if (l == k) {
                // Converged: make the singular value non-negative.
                if (d[k] < 0.0) {
                    d[k] = -d[k];
                    double* vk = v.Col(k);
                    for (int j = 0; j < vm; ++j) vk[j] = -vk[j];
                }
                break;
            }
            if (sweepsLeft-- == 0) return false;

            // The shift μ: the eigenvalue of the bottom 2 × 2 of BᵀB nearer d[k]² + e[k]².
            double x = d[l];
            const int nm = k - 1;
            double y = d[nm];
            double z = d[k];
            double g = e[nm];
            double h = e[k];
            double f = 0.0;
            double excess = h * h;  // μ − d[k]²
            if (y != 0.0) {
                f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2.0 * h * y);
                g = Hypot(f, 1.0);
                excess = h * (h - y / (f + WithSignOf(g, f)));
            }

            if (x == 0.0 || z * z + excess < kEpsilon * x * x) {
                // μ is lost against d[l]² (small singular values under large ones, as in an
                // ill-conditioned fit): a sweep without shift, in the form that computes small
                // elements to full relative accuracy, so that they keep converging instead of
                // drowning in rounding of the size of ε·d[l].
                double cs = 1.0, sn = 0.0, oldcs = 1.0, oldsn = 0.0, r = 0.0;
                for (int i = l; i < k; ++i) {
                    MakeRotation(d[i] * cs, e[i + 1], cs, sn, r);
                    if (i > l) e[i] = oldsn * r;
                    Rotate(v.Col(i), v.Col(i + 1), vm, cs, sn);
                    MakeRotation(oldcs * r, d[i + 1] * sn, oldcs, oldsn, d[i]);
                    Rotate(u.Col(i), u.Col(i + 1), um, oldcs, oldsn);
                }
                const double t = d[k] * cs;
                d[k] = t * oldcs;
                e[k] = t * oldsn;
                continue;
            }

            // Shifted sweep: chase the bulge down the bidiagonal.
            f = ((x - z) * (x + z) - excess) / x;
            double c = 1.0, s = 1.0;
            for (int j = l; j <= nm; ++j) {
                int i = j + 1;
                g = e[i];
                y = d[i];
                h = s * g;
                g = c * g;
                z = Hypot(f, h);
                e[j] = z;
                c = f / z;
                s = h / z;
                f = x * c + g * s;
                g = g * c - x * s;
                h = y * s;
                y *= c;
                Rotate(v.Col(j), v.Col(i), vm, c, s);
                z = Hypot(f, h);
                d[j] = z;
                if (z != 0.0) {  // the rotation may be arbitrary when z = 0
                    z = 1.0 / z;
                    c = f * z;
                    s = h * z;
                }
                f = c * g + s * y;
                x = c * y - s * g;
                Rotate(u.Col(j), u.Col(i), um, c, s);
            }
            e[l] = 0.0;
            e[k] = f;
            d[k] = x;
        }
    }
    return true;
}

}  // namespace

bool Matrix::Svd(const Matrix& source, Vector& w, Matrix& v, ILongOperation& progress) {
    const int m = source.rows_, n = source.cols_;
    w.Resize(n);
    w.Fill(0.0);
    v = Matrix(n, n);
    if (n == 0) {
        if (&source != this) *this = source;
        return true;
    }
    // A NaN or an infinity would never pass a convergence test: fail now instead of after
    // every sweep allowed.
    for (double x : source.data_)
        if (!std::isfinite(x)) return false;

    // A wide matrix gets zero rows up to n; a tall one (m ≥ 2n) is reduced through its R.
    const bool tall = m / 2 >= n;
    Columns work(std::max(m, n), n);
    Transpose(source.data_.data(), static_cast<size_t>(n), work.data.data(),
              static_cast<size_t>(work.rows), m, n);
    const std::vector<double> zeros(static_cast<size_t>(work.rows), 0.0);
    std::vector<double> tauQr;
    Columns r(tall ? n : 0, tall ? n : 0);
    if (tall) {
        tauQr.assign(static_cast<size_t>(n), 0.0);
        FactorQr(work, tauQr, zeros.data(), progress);
        for (int j = 0; j < n; ++j) std::copy_n(work.Col(j), j + 1, r.Col(j));
    }
    Columns& a = tall ? r : work;

    Bidiagonal b{std::vector<double>(static_cast<size_t>(n), 0.0),
                 std::vector<double>(static_cast<size_t>(n), 0.0)};
    std::vector<double> tauLeft(static_cast<size_t>(n), 0.0), tauRight(tauLeft);
    Columns right(n, n);
    Bidiagonalize(a, b, tauLeft, right, tauRight, tall ? nullptr : &progress);

    // Accumulation of the right-hand reflections into V; there is none for the last column.
    Columns vb(n, n);
    for (int i = 0; i < n; ++i) vb.Col(i)[i] = 1.0;
    progress.SetProgress(25 + QuarterPercent(0, n - 1));
    ApplyReflectors(right, tauRight, n - 1, 1, true, vb, zeros.data(),
                    [&](int i) { progress.SetProgress(25 + QuarterPercent(n - 1 - i, n - 1)); });

    // Accumulation of the left-hand reflections into U_B.
    Columns ub(a.rows, n);
    for (int i = 0; i < n; ++i) ub.Col(i)[i] = 1.0;
    ApplyReflectors(a, tauLeft, n, 0, true, ub, zeros.data(),
                    [&](int i) { progress.SetProgress(50 + QuarterPercent(n - 1 - i, n - 1)); });

    if (!Diagonalize(b, ub, vb, progress)) return false;

    // U = Q·U_B for a tall matrix (U_B padded with zero rows), else the first m rows of U_B.
    Columns u(tall ? m : 0, tall ? n : 0);
    if (tall) {
        for (int j = 0; j < n; ++j) std::copy_n(ub.Col(j), n, u.Col(j));
        ApplyReflectors(work, tauQr, n, 0, false, u, zeros.data(), [](int) {});
    }
    const Columns& uFinal = tall ? u : ub;
    rows_ = m;
    cols_ = n;
    data_.assign(static_cast<size_t>(m) * n, 0.0);
    Transpose(uFinal.data.data(), static_cast<size_t>(uFinal.rows), data_.data(),
              static_cast<size_t>(n), n, m);
    Transpose(vb.data.data(), static_cast<size_t>(n), v.Data(), static_cast<size_t>(n), n, n);
    std::copy(b.d.begin(), b.d.end(), w.Data());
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
