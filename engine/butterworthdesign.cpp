#include "butterworthdesign.h"

#include <cmath>
#include <complex>

namespace
{

using Complex = std::complex<double>;

// Poles of the analog Butterworth low-pass prototype (cut-off 1 rad/s) in the upper half plane;
// the others are their conjugates.
QVector<Complex> upperPrototypePoles(int p_order)
{
    QVector<Complex> poles;
    for (int k = 0; k < p_order / 2; ++k) {
        const double angle = M_PI / 2 + M_PI * (2 * k + 1) / (2.0 * p_order);
        poles.append(std::polar(1.0, angle));
    }
    return poles;
}

SecondOrderSection conjugatePairSection(Complex p_pole, double p_b0, double p_b1, double p_b2)
{
    SecondOrderSection s;
    s.b0 = p_b0;
    s.b1 = p_b1;
    s.b2 = p_b2;
    s.a1 = -2.0 * p_pole.real();
    s.a2 = std::norm(p_pole);
    return s;
}

// Scales every section to unity gain at omega, then corrects the last one so that the cascade's
// gain there is 1 to the last bit the arithmetic allows.
void normalize(QVector<SecondOrderSection> &p_sections, double p_omega)
{
    for (SecondOrderSection &s : p_sections) {
        const double g = std::abs(s.response(p_omega));
        s.b0 /= g;
        s.b1 /= g;
        s.b2 /= g;
    }
    Complex total = 1.0;
    for (const SecondOrderSection &s : p_sections)
        total *= s.response(p_omega);
    SecondOrderSection &last = p_sections.last();
    const double g = std::abs(total);
    last.b0 /= g;
    last.b1 /= g;
    last.b2 /= g;
}

} // namespace

QVector<SecondOrderSection> ButterworthDesign::bandPass(int p_order, double p_lowerOmega,
                                                        double p_upperOmega, double p_normalOmega)
{
    // Combined low-pass to band-pass and bilinear transformation:
    // s = k (z^2 - 2 alpha z + 1) / (z^2 - 1) maps the prototype's edges +-1 rad/s onto the
    // digital edges.
    const double alpha =
        std::cos((p_upperOmega + p_lowerOmega) / 2) / std::cos((p_upperOmega - p_lowerOmega) / 2);
    const double k = 1.0 / std::tan((p_upperOmega - p_lowerOmega) / 2);

    QVector<SecondOrderSection> sections;
    for (const Complex p : upperPrototypePoles(p_order)) {
        // (k - p) z^2 - 2 alpha k z + (k + p) = 0
        const Complex root = std::sqrt(alpha * alpha * k * k - k * k + p * p);
        const Complex z1 = (alpha * k + root) / (k - p);
        const Complex z2 = (alpha * k - root) / (k - p);
        sections.append(conjugatePairSection(z1, 1.0, 0.0, -1.0));
        sections.append(conjugatePairSection(z2, 1.0, 0.0, -1.0));
    }
    normalize(sections, p_normalOmega);
    return sections;
}

QVector<SecondOrderSection> ButterworthDesign::highPass(int p_order, double p_cutoffOmega,
                                                        double p_normalOmega)
{
    // s = t (z + 1) / (z - 1) with t = tan(omega_c / 2) maps the prototype's cut-off onto omega_c.
    const double t = std::tan(p_cutoffOmega / 2);
    QVector<SecondOrderSection> sections;
    for (const Complex p : upperPrototypePoles(p_order))
        sections.append(conjugatePairSection((p + t) / (p - t), 1.0, -2.0, 1.0));
    normalize(sections, p_normalOmega);
    return sections;
}
