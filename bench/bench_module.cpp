// The measurement module's processing of 60 s of 48 kHz noise in one-second blocks, reported per
// second of audio (the CPU column is the CPU time of one second of audio), beside the
// straightforward module: the same records from the reference filters (each filter on its own,
// sample after sample) and sums of squares taken one term after the other.
#include "engine/abstractaudioinput.h"
#include "engine/filterbankprocessingmodule.h"
#include "reference.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cmath>
#include <cstdio>
#include <random>

namespace
{

constexpr int Rate = 48000;
constexpr double Offset = 120.0;

class BenchInput : public AbstractAudioInput
{
public:
    QAudioFormat audioFormat() override
    {
        QAudioFormat f;
        f.setSampleRate(Rate);
        f.setChannelCount(1);
        f.setSampleSize(24);
        f.setSampleType(QAudioFormat::SignedInt);
        return f;
    }
    void start() override {}
    void stop() override {}
    double dBOffsetFStoSPL() override { return Offset; }
};

QVector<QVector<double>> seconds()
{
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> dist(-0.5, 0.5);
    QVector<QVector<double>> out(60);
    for (QVector<double> &s : out) {
        s.resize(Rate);
        for (double &x : s)
            x = dist(gen);
    }
    return out;
}

// The straightforward module. Its sums of squares run one term after the other; the module's
// (every sum of squares of the engine) run in eight interleaved sums, which may round the last
// bit of a level differently. With eightWay set it sums as the engine does, for the check.
struct StraightforwardModule {
    Reference::Filters filters{Rate};
    bool eightWay = false;
    std::vector<double> wa, wc;
    std::vector<std::vector<double>> out;

    double sumOfSquares(const double *p_x, int p_n) const
    {
        if (eightWay) {
            double partial[SquareSumWays] = {};
            for (int i = 0; i < p_n; ++i)
                partial[i % SquareSumWays] += p_x[i] * p_x[i];
            return combineSquareSums(partial);
        }
        double s = 0.0;
        for (int i = 0; i < p_n; ++i)
            s += p_x[i] * p_x[i];
        return s;
    }
    double level(const double *p_x, int p_n) const
    {
        return Offset + 10.0 * std::log10(sumOfSquares(p_x, p_n) / p_n);
    }

    ProcessingResults process(const QVector<double> &p_block)
    {
        const int n = p_block.size();
        filters.run(p_block.constData(), n, wa, wc, out);
        ProcessingResults r;
        r.rawDbFs = 10.0 * std::log10(sumOfSquares(p_block.constData(), n) / n);
        r.lzeq = r.rawDbFs + Offset;
        r.laeq = level(wa.data(), n);
        r.lceq = level(wc.data(), n);
        QVector<double> *bands[3] = {&r.bandLz, &r.bandLa, &r.bandLc};
        for (int b = 0; b < 3; ++b) {
            bands[b]->resize(10);
            for (int f = 0; f < 10; ++f)
                (*bands[b])[f] = level(out[b * 10 + f].data(), n) - 0.0;
        }
        return r;
    }
};

struct ModuleRig {
    BenchInput input;
    FilterBankProcessingModule module;
    QVector<ProcessingResults> records;

    ModuleRig()
    {
        module.setAudioInput(&input);
        module.setIntegrationTime(1.0);
        QObject::connect(
            &module, &AbstractProcessingModule::processingResultsReady, &module,
            [this](ProcessingResults p_r) { records.append(p_r); }, Qt::DirectConnection);
    }
};

QVector<double> levels(const ProcessingResults &p_r)
{
    return QVector<double>{p_r.rawDbFs, p_r.lzeq, p_r.laeq, p_r.lceq} + p_r.bandLz + p_r.bandLa +
           p_r.bandLc;
}

// Ten seconds through the module and the straightforward one: every level must be the same to
// the last bit when the straightforward module sums as the engine does; with its plain sums the
// largest difference is reported.
bool sameRecords()
{
    const QVector<QVector<double>> in = seconds();
    ModuleRig rig;
    StraightforwardModule eightWay, plain;
    eightWay.eightWay = true;
    int differ = 0;
    double largest = 0.0;
    for (int s = 0; s < 10; ++s) {
        rig.module.processInputData(in[s], (s + 1) * 1000, QDateTime());
        const QVector<double> got = levels(rig.records.value(s));
        const QVector<double> same = levels(eightWay.process(in[s]));
        const QVector<double> serial = levels(plain.process(in[s]));
        if (got.size() != same.size())
            return false;
        for (int i = 0; i < got.size(); ++i) {
            differ += got[i] != same[i];
            largest = std::max(largest, std::abs(got[i] - serial[i]));
        }
    }
    std::printf("module against the straightforward module: %d of %d levels differ with the "
                "engine's eight-way sums of squares; with sums one term after the other the "
                "largest difference is %.3g dB (the last bits of the sums)\n",
                differ, 10 * 34, largest);
    return differ == 0;
}

void BM_StraightforwardModule(benchmark::State &state)
{
    const QVector<QVector<double>> in = seconds();
    StraightforwardModule module;
    int next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(module.process(in[next]));
        next = (next + 1) % in.size();
    }
    state.SetLabel("per second of 48 kHz audio");
}
BENCHMARK(BM_StraightforwardModule)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3);

void BM_MeasurementModule(benchmark::State &state)
{
    const QVector<QVector<double>> in = seconds();
    ModuleRig rig;
    int next = 0;
    qint64 ms = 0;
    for (auto _ : state) {
        ms += 1000;
        rig.module.processInputData(in[next], ms, QDateTime());
        next = (next + 1) % in.size();
    }
    state.counters["records"] = rig.records.size();
    state.SetLabel("per second of 48 kHz audio");
}
BENCHMARK(BM_MeasurementModule)->Unit(benchmark::kMillisecond)->Iterations(60)->Repetitions(5);

} // namespace

int main(int argc, char **argv)
{
    // The module's worker thread is stopped through an event loop.
    QCoreApplication app(argc, argv);
    if (!sameRecords()) {
        std::fprintf(stderr, "module and straightforward module differ\n");
        return 1;
    }
    Reference::InterleavedArguments arguments(argc, argv);
    benchmark::Initialize(arguments.argc(), arguments.argv());
    Reference::RatioReporter reporter(std::vector<std::pair<std::string, std::string>>{
        {"BM_MeasurementModule", "BM_StraightforwardModule"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
