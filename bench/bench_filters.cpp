// One second of 48 kHz noise through the A and C weighting cascades and three octave banks
// (unweighted, A-weighted, C-weighted): the engine's path against a straightforward reference
// that runs each filter on its own, sample after sample, section after section.
#include "iirfilter.h"
#include "signalprocessingtoolbox.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

using namespace SignalProcessingToolbox;

namespace
{

constexpr int Rate = 48000;

QVector<double> noise()
{
    std::mt19937 gen(42);
    std::uniform_real_distribution<double> dist(-0.5, 0.5);
    QVector<double> v(Rate);
    for (double &x : v)
        x = dist(gen);
    return v;
}

// --- reference ------------------------------------------------------------------------------

struct RefSection {
    double b0, b1, b2, a1, a2;
    double w1 = 0, w2 = 0;
};

struct RefBandFilter {
    std::vector<RefSection> sections;
    double process(double x)
    {
        for (RefSection &s : sections) {
            const double w = x - s.a2 * s.w2 - s.a1 * s.w1;
            const double y = s.b0 * w + s.b1 * s.w1 + s.b2 * s.w2;
            s.w2 = s.w1;
            s.w1 = w;
            x = y;
        }
        return x;
    }
};

struct RefWeightSection {
    double b0, b1, b2, gain, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

struct RefWeighting {
    std::vector<RefWeightSection> sections;
    double process(double x)
    {
        for (RefWeightSection &s : sections) {
            const double y =
                s.gain * (s.b0 * x + s.b1 * s.x1 + s.b2 * s.x2) - s.a1 * s.y1 - s.a2 * s.y2;
            s.x2 = s.x1;
            s.x1 = x;
            s.y2 = s.y1;
            s.y1 = y;
            x = y;
        }
        return x;
    }
};

struct Reference {
    RefWeighting a, c;
    std::vector<RefBandFilter> banks[3];

    Reference()
    {
        IIRFilter fa, fc;
        initIIRWeightFilter(fa, Rate, AWeighting);
        initIIRWeightFilter(fc, Rate, CWeighting);
        for (const auto &b : fa.biquads())
            a.sections.push_back({b.b0, b.b1, b.b2, b.gain, b.a1, b.a2});
        for (const auto &b : fc.biquads())
            c.sections.push_back({b.b0, b.b1, b.b2, b.gain, b.a1, b.a2});
        for (auto &bank : banks) {
            for (const frequencyBand &band : octaveBands(1, -5, 4)) {
                octaveFilter designed(band, Rate);
                RefBandFilter f;
                for (const SecondOrderSection &s : designed.cascade().sections())
                    f.sections.push_back({s.b0, s.b1, s.b2, s.a1, s.a2});
                bank.push_back(f);
            }
        }
    }

    void run(const QVector<double> &in, std::vector<std::vector<double>> &out)
    {
        const int n = in.size();
        std::vector<double> wa(n), wc(n);
        for (int i = 0; i < n; ++i) {
            wa[i] = a.process(in[i]);
            wc[i] = c.process(in[i]);
        }
        out.assign(30, std::vector<double>(n));
        const double *inputs[3] = {in.constData(), wa.data(), wc.data()};
        for (int b = 0; b < 3; ++b)
            for (int f = 0; f < 10; ++f)
                for (int i = 0; i < n; ++i)
                    out[b * 10 + f][i] = banks[b][f].process(inputs[b][i]);
    }
};

// --- the engine's path ----------------------------------------------------------------------

struct Engine {
    IIRFilter a, c;
    octaveFilterBank banks[3];

    Engine()
    {
        initIIRWeightFilter(a, Rate, AWeighting);
        initIIRWeightFilter(c, Rate, CWeighting);
        for (auto &bank : banks)
            bank.init(Rate, 1, -5, 4);
    }

    void run(const QVector<double> &in, QVector<QVector<double>> out[3])
    {
        const QVector<double> wa = a.processSignal(in);
        const QVector<double> wc = c.processSignal(in);
        banks[0].processData(in, out[0]);
        banks[1].processData(wa, out[1]);
        banks[2].processData(wc, out[2]);
    }
};

// Both paths must give the same numbers; the comparison runs once before the timings.
bool sameResults()
{
    const QVector<double> in = noise();
    Reference ref;
    Engine eng;
    double worst = 0;
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<std::vector<double>> r;
        QVector<QVector<double>> e[3];
        ref.run(in, r);
        eng.run(in, e);
        for (int b = 0; b < 3; ++b)
            for (int f = 0; f < 10; ++f)
                for (int i = 0; i < in.size(); ++i) {
                    const double x = r[b * 10 + f][i], y = e[b][f][i];
                    const double rel =
                        x == y ? 0.0 : std::abs(x - y) / std::max(std::abs(x), 1e-300);
                    worst = std::max(worst, rel);
                }
    }
    std::printf("largest relative difference engine/reference: %g\n", worst);
    return worst <= 1e-12;
}

void BM_Reference(benchmark::State &state)
{
    const QVector<double> in = noise();
    Reference ref;
    std::vector<std::vector<double>> out;
    for (auto _ : state) {
        ref.run(in, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel("1 s of 48 kHz audio");
}
BENCHMARK(BM_Reference)->Unit(benchmark::kMillisecond);

void BM_Engine(benchmark::State &state)
{
    const QVector<double> in = noise();
    Engine eng;
    QVector<QVector<double>> out[3];
    for (auto _ : state) {
        eng.run(in, out);
        benchmark::DoNotOptimize(out[0].data());
    }
    state.SetLabel("1 s of 48 kHz audio");
}
BENCHMARK(BM_Engine)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (!sameResults()) {
        std::fprintf(stderr, "engine and reference differ\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
