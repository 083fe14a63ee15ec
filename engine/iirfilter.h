#ifndef IIRFILTER_H
#define IIRFILTER_H

#include "biquadcascade.h"

#include <QList>
#include <QVector>

// A cascade of direct-form-I second-order sections with a gain on each numerator; used for the
// frequency-weighting filters. Without sections it passes samples through unchanged.
class IIRFilter
{
public:
    struct BiQuad {
        // Note the argument order: numerator, gain, then denominator.
        BiQuad(double p_b0, double p_b1, double p_b2, double p_gain, double p_a1, double p_a2);

        double processSignal(double p_x);

        double gain;
        double a1, a2;
        double b0, b1, b2;
        double x1 = 0.0, x2 = 0.0;
        double y1 = 0.0, y2 = 0.0;
    };

    void clearConfig();
    void appendBiQuad(double p_b0, double p_b1, double p_b2, double p_gain, double p_a1,
                      double p_a2);

    double processSignal(double p_x);
    // Filters the first n samples of the vector (the whole vector when n < 2 or n > size).
    QVector<double> processSignal(QVector<double> p_data, int p_n = -1);
    // Runs the same n samples through two filters in one loop (the A and C weighting of a
    // measurement); each output is exactly the one processSignal gives. The kernel is the
    // processor's best unless one is named (AVX-512 has its own for the weighting pair; every
    // other choice runs the portable code).
    static void processSignals(IIRFilter &p_first, IIRFilter &p_second, const double *p_in, int p_n,
                               double *p_outFirst, double *p_outSecond,
                               BiquadLanes::Kernel p_kernel = BiquadLanes::Kernel::Automatic);

    const QList<BiQuad> &biquads() const { return m_biquads; }

private:
    QList<BiQuad> m_biquads;
};

#endif // IIRFILTER_H
