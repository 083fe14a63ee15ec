// One second of 48 kHz noise through the A and C weighting cascades and three octave banks
// (unweighted, A-weighted, C-weighted): the engine's path against a straightforward reference
// that runs each filter on its own, sample after sample, section after section.
#include "reference.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <vector>

using namespace SignalProcessingToolbox;

namespace
{

constexpr int Rate = 48000;
// Each benchmark is run this many times, interleaved with the others, and compared by its median.
constexpr int Repetitions = 10;

QVector<double> noise()
{
    std::mt19937 gen(42);
    std::uniform_real_distribution<double> dist(-0.5, 0.5);
    QVector<double> v(Rate);
    for (double &x : v)
        x = dist(gen);
    return v;
}

struct ReferencePath {
    Reference::Filters filters{Rate};
    std::vector<double> wa, wc;
    std::vector<std::vector<double>> out;

    void run(const QVector<double> &in) { filters.run(in.constData(), in.size(), wa, wc, out); }
    const double *output(int i) const { return out[i].data(); }
};

// The measurement's path: both weightings in one loop, then the thirty band filters side by side.
struct EnginePath {
    IIRFilter a, c;
    octaveFilterBank banks[3];
    QVector<BiquadCascade *> cascades;
    BiquadLanes lanes;
    std::vector<double> wa, wc;
    std::vector<std::vector<double>> out{30};

    EnginePath()
    {
        initIIRWeightFilter(a, Rate, AWeighting);
        initIIRWeightFilter(c, Rate, CWeighting);
        for (auto &bank : banks) {
            bank.init(Rate, 1, -5, 4);
            cascades += bank.cascades();
        }
    }

    void run(const QVector<double> &in)
    {
        const int n = in.size();
        wa.resize(n);
        wc.resize(n);
        IIRFilter::processSignals(a, c, in.constData(), n, wa.data(), wc.data());
        const double *inputs[30];
        double *outputs[30];
        const double *sources[3] = {in.constData(), wa.data(), wc.data()};
        for (int i = 0; i < 30; ++i) {
            out[i].resize(n);
            inputs[i] = sources[i / 10];
            outputs[i] = out[i].data();
        }
        lanes.run(cascades, inputs, n, outputs, nullptr);
    }
    const double *output(int i) const { return out[i].data(); }
};

// The banks one after the other through their own interface, which keeps every output.
struct BankPath {
    IIRFilter a, c;
    octaveFilterBank banks[3];
    QVector<QVector<double>> out[3];

    BankPath()
    {
        initIIRWeightFilter(a, Rate, AWeighting);
        initIIRWeightFilter(c, Rate, CWeighting);
        for (auto &bank : banks)
            bank.init(Rate, 1, -5, 4);
    }

    void run(const QVector<double> &in)
    {
        const QVector<double> wa = a.processSignal(in);
        const QVector<double> wc = c.processSignal(in);
        banks[0].processData(in, out[0]);
        banks[1].processData(wa, out[1]);
        banks[2].processData(wc, out[2]);
    }
    const double *output(int i) const { return out[i / 10][i % 10].constData(); }
};

// Every output of a path must be the reference's to the last bit; checked over two blocks (the
// second starts from the state the first left) before the timings.
template <typename Path> bool sameAsReference(const char *p_name)
{
    const QVector<double> in = noise();
    ReferencePath ref;
    Path path;
    long long differ = 0;
    for (int pass = 0; pass < 2; ++pass) {
        ref.run(in);
        path.run(in);
        for (int f = 0; f < 30; ++f)
            for (int i = 0; i < in.size(); ++i)
                differ += ref.output(f)[i] != path.output(f)[i];
    }
    std::printf("%s: %lld of %d outputs differ from the reference\n", p_name, differ,
                2 * 30 * in.size());
    return differ == 0;
}

template <typename Path> void timePath(benchmark::State &state)
{
    const QVector<double> in = noise();
    Path path;
    for (auto _ : state) {
        path.run(in);
        benchmark::DoNotOptimize(path.output(0));
    }
    state.SetLabel("1 s of 48 kHz audio");
}

void BM_Reference(benchmark::State &state)
{
    timePath<ReferencePath>(state);
}
BENCHMARK(BM_Reference)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(Repetitions)
    ->ReportAggregatesOnly(true);

void BM_Engine(benchmark::State &state)
{
    timePath<EnginePath>(state);
}
BENCHMARK(BM_Engine)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(Repetitions)
    ->ReportAggregatesOnly(true);

void BM_EngineBankByBank(benchmark::State &state)
{
    timePath<BankPath>(state);
}
BENCHMARK(BM_EngineBankByBank)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(Repetitions)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    if (!sameAsReference<EnginePath>("engine") || !sameAsReference<BankPath>("bank by bank")) {
        std::fprintf(stderr, "engine and reference differ\n");
        return 1;
    }
    Reference::InterleavedArguments arguments(argc, argv);
    benchmark::Initialize(arguments.argc(), arguments.argv());
    Reference::RatioReporter reporter(
        {{"BM_Engine", "BM_Reference"}, {"BM_EngineBankByBank", "BM_Reference"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
