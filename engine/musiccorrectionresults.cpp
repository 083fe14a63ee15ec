/*
 * Derives the correction totals from the room and console totals, not from the correction bands,
 * so the six energy sums must come first.
 */
#include "musiccorrectionresults.h"

#include "signalprocessingtoolbox.h"

void MusicCorrectionResults::computeLACeq()
{
    using SignalProcessingToolbox::sumLog;
    consoleLZ = sumLog(consoleBandsZ);
    consoleLA = sumLog(consoleBandsA);
    consoleLC = sumLog(consoleBandsC);
    roomLZ = sumLog(roomBandsZ);
    roomLA = sumLog(roomBandsA);
    roomLC = sumLog(roomBandsC);
    correctionLZ = roomLZ - consoleLZ;
    correctionLA = roomLA - consoleLA;
    correctionLC = roomLC - consoleLC;
}
