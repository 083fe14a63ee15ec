// The measurement module's processing of 60 s of 48 kHz noise in one-second blocks, reported per
// second of audio (the CPU column is the CPU time of one second of audio).
#include "abstractaudioinput.h"
#include "filterbankprocessingmodule.h"

#include <benchmark/benchmark.h>

#include <random>

namespace
{

class BenchInput : public AbstractAudioInput
{
public:
    QAudioFormat audioFormat() override
    {
        QAudioFormat f;
        f.setSampleRate(48000);
        f.setChannelCount(1);
        f.setSampleSize(24);
        f.setSampleType(QAudioFormat::SignedInt);
        return f;
    }
    void start() override {}
    void stop() override {}
    double dBOffsetFStoSPL() override { return 120.0; }
};

void BM_MeasurementModule(benchmark::State &state)
{
    constexpr int Rate = 48000;
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> dist(-0.5, 0.5);
    QVector<QVector<double>> seconds(60);
    for (QVector<double> &s : seconds) {
        s.resize(Rate);
        for (double &x : s)
            x = dist(gen);
    }

    BenchInput input;
    FilterBankProcessingModule module;
    module.setAudioInput(&input);
    module.setIntegrationTime(1.0);
    int records = 0;
    QObject::connect(
        &module, &AbstractProcessingModule::processingResultsReady, &module,
        [&records](ProcessingResults) { ++records; }, Qt::DirectConnection);

    int next = 0;
    qint64 ms = 0;
    for (auto _ : state) {
        ms += 1000;
        module.processInputData(seconds[next], ms, QDateTime());
        next = (next + 1) % seconds.size();
    }
    state.counters["records"] = records;
    state.SetLabel("per second of 48 kHz audio");
}
BENCHMARK(BM_MeasurementModule)->Unit(benchmark::kMillisecond)->Iterations(60)->Repetitions(5);

} // namespace

BENCHMARK_MAIN();
