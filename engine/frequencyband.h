#ifndef FREQUENCYBAND_H
#define FREQUENCYBAND_H

#include <QMetaType>

namespace SignalProcessingToolbox
{

// One frequency band: its lower edge, centre and upper edge, and its nominal mid-band frequency
// (-1 when it has none), all in Hz. Kept apart from the filters, so that the records carrying
// bands need nothing else of the numerics.
struct frequencyBand {
    double lowerFrequency = 0.0;
    double centerFrequency = 0.0;
    double upperFrequency = 0.0;
    double nominalFrequency = -1.0;
};

} // namespace SignalProcessingToolbox

Q_DECLARE_METATYPE(SignalProcessingToolbox::frequencyBand)

#endif // FREQUENCYBAND_H
