#ifndef SIGNALGEN_H
#define SIGNALGEN_H

#include <QRandomGenerator>
#include <QVector>

#include <cmath>
#include <random>

// Small signal helpers shared by the filter tests and the tests that play sound.
namespace SignalGen
{

inline QVector<double> sine(double p_frequency, double p_amplitude, int p_sampleRate, int p_count)
{
    QVector<double> v(p_count);
    for (int i = 0; i < p_count; ++i)
        v[i] = p_amplitude * std::sin(2.0 * M_PI * p_frequency * i / p_sampleRate);
    return v;
}

inline QVector<double> whiteNoise(int p_count, unsigned p_seed = 1, double p_amplitude = 0.5)
{
    std::mt19937 gen(p_seed);
    std::uniform_real_distribution<double> dist(-p_amplitude, p_amplitude);
    QVector<double> v(p_count);
    for (double &x : v)
        x = dist(gen);
    return v;
}

// Amplitude of the sinusoid of the given frequency in p_signal[p_start..], by a least-squares
// fit of sine, cosine and offset (exact for any window, whole periods or not).
inline double amplitude(const QVector<double> &p_signal, double p_frequency, int p_sampleRate,
                        int p_start)
{
    double m[3][3] = {}, r[3] = {};
    for (int i = p_start; i < p_signal.size(); ++i) {
        const double ph = 2.0 * M_PI * p_frequency * i / p_sampleRate;
        const double basis[3] = {std::sin(ph), std::cos(ph), 1.0};
        for (int a = 0; a < 3; ++a) {
            r[a] += basis[a] * p_signal[i];
            for (int b = 0; b < 3; ++b)
                m[a][b] += basis[a] * basis[b];
        }
    }
    // Gaussian elimination on the 3x3 normal equations.
    for (int c = 0; c < 3; ++c) {
        for (int row = c + 1; row < 3; ++row) {
            const double f = m[row][c] / m[c][c];
            for (int k = c; k < 3; ++k)
                m[row][k] -= f * m[c][k];
            r[row] -= f * r[c];
        }
    }
    double x[3];
    for (int c = 2; c >= 0; --c) {
        double s = r[c];
        for (int k = c + 1; k < 3; ++k)
            s -= m[c][k] * x[k];
        x[c] = s / m[c][c];
    }
    return std::hypot(x[0], x[1]);
}

inline double dB(double p_ratio)
{
    return 20.0 * std::log10(p_ratio);
}

// Level of p_samples in dB relative to full scale (1.0): ten times the logarithm of the mean
// square.
inline double rmsDb(const QVector<double> &p_samples)
{
    double sum = 0.0;
    for (double s : p_samples)
        sum += s * s;
    return 10.0 * std::log10(sum / p_samples.size());
}

// A second and a half that sounds somewhat like music: loud wide-band noise, a quiet passage,
// then a bass and a mid tone together. A minute holds forty whole loops, so every one-minute level
// is the same, and stays so within a tenth of a decibel when a stretch of sound goes missing.
inline QVector<double> musicLoop(int p_rate)
{
    QRandomGenerator random(21);
    QVector<double> samples(3 * p_rate / 2);
    for (int i = 0; i < samples.size(); ++i) {
        const double t = double(i) / p_rate;
        const double noise = random.generateDouble() * 2.0 - 1.0;
        if (t < 0.6)
            samples[i] = 0.5 * noise;
        else if (t < 1.05)
            samples[i] = 0.02 * noise;
        else
            samples[i] =
                0.3 * std::sin(2.0 * M_PI * 63.0 * t) + 0.2 * std::sin(2.0 * M_PI * 1000.0 * t);
    }
    return samples;
}

} // namespace SignalGen

#endif // SIGNALGEN_H
