#ifndef CORRECTIONTABLE_H
#define CORRECTIONTABLE_H

#include "correctionresult.h"
#include "musiccorrectionresults.h"

#include <QMap>
#include <QPair>
#include <QString>
#include <QVariantList>
#include <QVector>

// The rows of the correction table, keyed 0 to 6: the octave bands with the LAeq and LCeq totals,
// then the room and console measurements and the applied correction, in dBA (1 to 3) and in dBC
// (4 to 6). The rows are objects read by the views; a row that is reset or filled anew is replaced
// or changed in place, and the table is never shrunk.
namespace CorrectionTable
{

using Rows = QMap<int, CorrectionResult *>;

constexpr int RowCount = 7;

// The octave row and six empty rows.
Rows create();
// Puts a new row with the translated label of p_key and one empty text per octave value under
// p_key; the row it replaces is deleted once the event loop runs again.
void resetRow(Rows &p_rows, int p_key);
// The values of the parts a correction result holds; a part without bands leaves its row as it
// was.
void fill(Rows &p_rows, const MusicCorrectionResults &p_results);
// The untranslated label and the values of every row, in key order, as the measurement file shows
// them.
QVector<QPair<QString, QVariantList>> fileRows(const Rows &p_rows);

} // namespace CorrectionTable

#endif // CORRECTIONTABLE_H
