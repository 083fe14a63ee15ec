// The straightforward computation the benchmarks compare the engine with: each filter on its own,
// section after section, sample after sample, with the engine's coefficients and the expressions
// of its filter steps.
#ifndef BENCH_REFERENCE_H
#define BENCH_REFERENCE_H

#include "engine/iirfilter.h"
#include "engine/signalprocessingtoolbox.h"

#include <benchmark/benchmark.h>

#include <QMap>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Reference
{

struct Section {
    double b0, b1, b2, a1, a2;
    double w1 = 0, w2 = 0;
};

// One band filter: direct form II sections.
struct BandFilter {
    std::vector<Section> sections;
    double process(double x)
    {
        for (Section &s : sections) {
            const double w = x - s.a2 * s.w2 - s.a1 * s.w1;
            const double y = s.b0 * w + s.b1 * s.w1 + s.b2 * s.w2;
            s.w2 = s.w1;
            s.w1 = w;
            x = y;
        }
        return x;
    }
};

struct WeightSection {
    double b0, b1, b2, gain, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

// One weighting filter: direct form I sections with a gain on each numerator.
struct Weighting {
    std::vector<WeightSection> sections;
    double process(double x)
    {
        for (WeightSection &s : sections) {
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

// The A and C weighting filters and the three octave banks (unweighted, A-, C-weighted input).
struct Filters {
    Weighting a, c;
    std::vector<BandFilter> banks[3];

    explicit Filters(int p_rate)
    {
        using namespace SignalProcessingToolbox;
        IIRFilter fa, fc;
        initIIRWeightFilter(fa, p_rate, AWeighting);
        initIIRWeightFilter(fc, p_rate, CWeighting);
        for (const auto &b : fa.biquads())
            a.sections.push_back({b.b0, b.b1, b.b2, b.gain, b.a1, b.a2});
        for (const auto &b : fc.biquads())
            c.sections.push_back({b.b0, b.b1, b.b2, b.gain, b.a1, b.a2});
        for (auto &bank : banks) {
            for (const frequencyBand &band : octaveBands(1, -5, 4)) {
                octaveFilter designed(band, p_rate);
                BandFilter f;
                for (const SecondOrderSection &s : designed.cascade().sections())
                    f.sections.push_back({s.b0, s.b1, s.b2, s.a1, s.a2});
                bank.push_back(f);
            }
        }
    }

    // wa, wc: the weighted block; out[b * 10 + f]: band f of bank b.
    void run(const double *p_in, int p_n, std::vector<double> &p_wa, std::vector<double> &p_wc,
             std::vector<std::vector<double>> &p_out)
    {
        p_wa.resize(p_n);
        p_wc.resize(p_n);
        for (int i = 0; i < p_n; ++i) {
            p_wa[i] = a.process(p_in[i]);
            p_wc[i] = c.process(p_in[i]);
        }
        p_out.resize(30);
        const double *inputs[3] = {p_in, p_wa.data(), p_wc.data()};
        for (int b = 0; b < 3; ++b)
            for (int f = 0; f < 10; ++f) {
                std::vector<double> &o = p_out[b * 10 + f];
                o.resize(p_n);
                for (int i = 0; i < p_n; ++i)
                    o[i] = banks[b][f].process(inputs[b][i]);
            }
    }
};

// The command line with the repetitions of all benchmarks run in a random, interleaved order unless
// it says otherwise: on a shared machine a burst of load then weighs on the benchmark and its
// reference alike, and a ratio of medians is not moved by one slow or one lucky repetition.
class InterleavedArguments
{
public:
    InterleavedArguments(int p_argc, char **p_argv) : m_arguments(p_argv, p_argv + p_argc)
    {
        static char interleaved[] = "--benchmark_enable_random_interleaving=true";
        const bool chosen = std::any_of(m_arguments.begin(), m_arguments.end(), [](const char *a) {
            return std::string(a).rfind("--benchmark_enable_random_interleaving", 0) == 0;
        });
        if (!chosen)
            m_arguments.push_back(interleaved);
        m_count = static_cast<int>(m_arguments.size());
        m_arguments.push_back(nullptr);
    }

    int *argc() { return &m_count; }
    char **argv() { return m_arguments.data(); }

private:
    std::vector<char *> m_arguments;
    int m_count = 0;
};

// Prints, after the usual table, how many times faster each benchmark named in the pairs is than
// its reference (CPU time per iteration; repetitions by their median when there are any).
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    explicit RatioReporter(std::vector<std::pair<std::string, std::string>> p_pairs)
        : ConsoleReporter(OO_None), m_pairs(std::move(p_pairs))
    {
    }

    void ReportRuns(const std::vector<Run> &p_runs) override
    {
        ConsoleReporter::ReportRuns(p_runs);
        for (const Run &r : p_runs) {
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median")
                continue;
            std::string name = r.run_name.function_name;
            m_times[name] = r.GetAdjustedCPUTime();
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const auto &p : m_pairs) {
            if (!m_times.count(p.first) || !m_times.count(p.second))
                continue;
            std::printf("%s is %.1f times faster than %s\n", p.first.c_str(),
                        m_times[p.second] / m_times[p.first], p.second.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::string>> m_pairs;
    std::map<std::string, double> m_times;
};

} // namespace Reference

#endif // BENCH_REFERENCE_H
