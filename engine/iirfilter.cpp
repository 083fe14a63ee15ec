#include "iirfilter.h"

#include "biquadcascade.h"

IIRFilter::BiQuad::BiQuad(double p_b0, double p_b1, double p_b2, double p_gain, double p_a1,
                          double p_a2)
    : gain(p_gain), a1(p_a1), a2(p_a2), b0(p_b0), b1(p_b1), b2(p_b2)
{
}

double IIRFilter::BiQuad::processSignal(double p_x)
{
    const double y = gain * (b0 * p_x + b1 * x1 + b2 * x2) - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = p_x;
    y2 = y1;
    y1 = y;
    return y;
}

void IIRFilter::clearConfig()
{
    m_biquads.clear();
}

void IIRFilter::appendBiQuad(double p_b0, double p_b1, double p_b2, double p_gain, double p_a1,
                             double p_a2)
{
    m_biquads.append(BiQuad(p_b0, p_b1, p_b2, p_gain, p_a1, p_a2));
}

double IIRFilter::processSignal(double p_x)
{
    double y = p_x;
    for (BiQuad &b : m_biquads)
        y = b.processSignal(y);
    return y;
}

QVector<double> IIRFilter::processSignal(QVector<double> p_data, int p_n)
{
    const int n = (p_n < 2 || p_n > p_data.size()) ? p_data.size() : p_n;
    QVector<double> out(n);
    if (m_biquads.isEmpty()) {
        std::copy(p_data.constBegin(), p_data.constBegin() + n, out.begin());
        return out;
    }
    FlushDenormalsGuard guard;
    const double *in = p_data.constData();
    double *o = out.data();
    for (int i = 0; i < n; ++i)
        o[i] = processSignal(in[i]);
    return out;
}
