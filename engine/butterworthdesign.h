#ifndef BUTTERWORTHDESIGN_H
#define BUTTERWORTHDESIGN_H

#include "biquadcascade.h"

#include <QVector>

// Digital Butterworth filters obtained from the analog low-pass prototype by the bilinear
// transformation, as cascades of second-order sections. Frequencies are angular, in radians per
// sample (0 < omega < pi).
namespace ButterworthDesign
{

// Band-pass of prototype order n: 2n poles in n sections, -3 dB exactly at both edges, zeros at
// z = 1 and z = -1, unity gain at p_normalOmega.
QVector<SecondOrderSection> bandPass(int p_order, double p_lowerOmega, double p_upperOmega,
                                     double p_normalOmega);

// High-pass of order n (n even): n poles in n/2 sections, -3 dB exactly at the cut-off, all
// zeros at z = 1, unity gain at p_normalOmega.
QVector<SecondOrderSection> highPass(int p_order, double p_cutoffOmega, double p_normalOmega);

} // namespace ButterworthDesign

#endif // BUTTERWORTHDESIGN_H
