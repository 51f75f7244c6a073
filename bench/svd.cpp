// The singular value decomposition of a Zernike fit's design matrix against Eigen's BDCSVD on
// the same matrix, and the fit's residual against the least-squares optimum.
//
// The design is that of a fit to valid_zygo_dat_file.dat (tests/data/samples/prysm-zygo-dat)
// about its corner origin, sampled as FitSurface samples it: 3787 points, 36, 136 or 496 terms.
//
// The reference is Eigen's BDCSVD asked for the same outputs (thin U, V and the singular
// values), built by the same compiler with the same flags and on one thread (this build does not
// give Eigen OpenMP). It is Eigen's decomposition for large matrices, divide and conquer on the
// bidiagonal form as LAPACK's gelsd behind numpy's lstsq; its JacobiSVD, ten times slower at
// 496 columns, would flatter the ratio. "ratio" = our best time ÷ the reference's best time over
// the iterations, both in processor time of the thread (goal: at most 2).
#include <benchmark/benchmark.h>

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

#include "core/Surface.h"
#include "filetypes/ZygoFile.h"
#include "numerics/Svd.h"
#include "numerics/ZernikeFit.h"
#include "platform/LongOperation.h"
#include "platform/Messages.h"

namespace {

using namespace orvane;

const Surface& SampleSurface() {
    static const Surface surface = [] {
        Surface s;
        ConsoleMessageSink sink(Answer::No);
        ScopedMessageSink scoped(sink);
        NullLongOperation op;
        ZygoFile service;
        service.Serialize(s,
                          FileRef{ORVANE_SAMPLES_DIR "/prysm-zygo-dat/valid_zygo_dat_file.dat", {}},
                          SerializeMode::Load, op);
        return s;
    }();
    return surface;
}

// The points and values FitSurface takes: every valid pixel of its sampling grid, ρ over the
// default normalization radius, heights in intrinsic units.
ZernikeFit SampledFit(int terms) {
    const Surface& s = SampleSurface();
    std::vector<int> indices(static_cast<size_t>(terms));
    for (int i = 0; i < terms; ++i) indices[static_cast<size_t>(i)] = i;
    ZernikeFit fit;
    fit.SetTerms(indices);
    GridSize size = s.GetSize();
    auto eligible = [&](int r, int c) { return !s.IsInvalid(r, c); };
    SamplingSteps steps =
        ChooseSamplingSteps(size.height, size.width, DefaultSampleTarget, eligible);
    const double radius = DefaultNormalizationRadius(s);
    const double scale = s.HeightUnits().intrinsicScale;
    for (int r = 0; r < size.height; r += steps.stepY)
        for (int c = 0; c < size.width; c += steps.stepX) {
            if (!eligible(r, c)) continue;
            XYPoint p = s.Transform().ToIntrinsic({c + 0.5, r + 0.5});
            fit.AddPoint(std::hypot(p.x, p.y) / radius, std::atan2(p.y, p.x), s.Get(r, c) / scale);
        }
    return fit;
}

Eigen::MatrixXd ToEigen(const Matrix& a) {
    Eigen::MatrixXd e(a.Rows(), a.Cols());
    for (int r = 0; r < a.Rows(); ++r)
        for (int c = 0; c < a.Cols(); ++c) e(r, c) = a(r, c);
    return e;
}

// Processor time of this thread: the machine may be shared, and waiting for a core is not part
// of either decomposition.
double ThreadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec + 1e-9 * ts.tv_nsec;
}

void BM_SvdVsEigenBdcsvd(benchmark::State& state) {
    const ZernikeFit fit = SampledFit(static_cast<int>(state.range(0)));
    const Matrix& design = fit.Design();
    const Eigen::MatrixXd reference = ToEigen(design);
    double ours = std::numeric_limits<double>::max(), theirs = ours;
    for (auto _ : state) {
        Matrix u, v;
        Vector w;
        NullLongOperation progress;
        double t0 = ThreadSeconds();
        if (!u.Svd(design, w, v, progress)) state.SkipWithError("no convergence");
        benchmark::DoNotOptimize(u.Data());
        double t1 = ThreadSeconds();
        Eigen::BDCSVD<Eigen::MatrixXd> svd(reference, Eigen::ComputeThinU | Eigen::ComputeThinV);
        benchmark::DoNotOptimize(svd.matrixU().data());
        double t2 = ThreadSeconds();
        ours = std::min(ours, t1 - t0);
        theirs = std::min(theirs, t2 - t1);
    }
    state.counters["rows"] = design.Rows();
    state.counters["ratio"] = ours / theirs;
    state.counters["ours_ms"] = 1000.0 * ours;
    state.counters["reference_ms"] = 1000.0 * theirs;
}
BENCHMARK(BM_SvdVsEigenBdcsvd)
    ->Arg(36)
    ->Arg(136)
    ->Arg(496)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(5.0);

// Not a timing: "excess" = our fit's residual norm ÷ the least-squares optimum − 1, for 36 terms
// about the corner origin (a condition of 2.2e8). The optimum comes from Eigen's JacobiSVD after
// a column-pivoted QR, with the same cutoff of 1e-10 of the largest singular value.
void BM_ResidualAboveTheOptimum(benchmark::State& state) {
    const ZernikeFit fit = SampledFit(36);
    const Eigen::MatrixXd a = ToEigen(fit.Design());
    Eigen::VectorXd b(fit.Values().Size());
    for (int i = 0; i < fit.Values().Size(); ++i) b[i] = fit.Values()[i];
    auto residual = [&](const Eigen::VectorXd& x) {
        long double sum = 0.0L;
        for (Eigen::Index r = 0; r < a.rows(); ++r) {
            long double f = -static_cast<long double>(b[r]);
            for (Eigen::Index c = 0; c < a.cols(); ++c)
                f += static_cast<long double>(a(r, c)) * x[c];
            sum += f * f;
        }
        return static_cast<double>(std::sqrt(sum));
    };
    double excess = 0.0, condition = 0.0;
    for (auto _ : state) {
        Matrix u, v;
        Vector w;
        NullLongOperation progress;
        if (!u.Svd(fit.Design(), w, v, progress)) state.SkipWithError("no convergence");
        DiscardSmallSingularValues(w);
        Vector x = SolveLeastSquares(u, w, v, fit.Values());
        Eigen::VectorXd ours(x.Size());
        for (int i = 0; i < x.Size(); ++i) ours[i] = x[i];
        Eigen::JacobiSVD<Eigen::MatrixXd, Eigen::ColPivHouseholderQRPreconditioner> svd(
            a, Eigen::ComputeThinU | Eigen::ComputeThinV);
        svd.setThreshold(SingularValueCutoff);
        excess = residual(ours) / residual(svd.solve(b)) - 1.0;
        condition = svd.singularValues()[0] / svd.singularValues()[a.cols() - 1];
    }
    state.counters["rows"] = static_cast<double>(a.rows());
    state.counters["condition"] = condition;
    state.counters["excess"] = excess;
}
BENCHMARK(BM_ResidualAboveTheOptimum)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
