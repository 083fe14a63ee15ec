/*
 * Builds the rows of the correction table and keeps them filled. The octave row comes first, since
 * its value count decides how many blanks the other rows get. A reset swaps in a new row object,
 * while a correction result overwrites the values of the existing one.
 */
#include "correctiontable.h"

#include <QCoreApplication>

namespace
{

// The recorder's texts: their translations are kept under its name.
const char *const TranslationContext = "DataMusicRecordMgr";

// The index is the row's key in the table, so the order here must match the keys used by fill().
const char *const RowLabels[CorrectionTable::RowCount] = {
    QT_TRANSLATE_NOOP("DataMusicRecordMgr", "Octave ( Hz )"),
    QT_TRANSLATE_NOOP("DataMusicRecordMgr", "Mesures salle ( dBA )"),
    QT_TRANSLATE_NOOP("DataMusicRecordMgr", "Mesures console ( dBA )"),
    QT_TRANSLATE_NOOP("DataMusicRecordMgr", "Correction appliquee ( dBA )"),
    QT_TRANSLATE_NOOP("DataMusicRecordMgr", "Mesures salle ( dBC )"),
    QT_TRANSLATE_NOOP("DataMusicRecordMgr", "Mesures console ( dBC )"),
    QT_TRANSLATE_NOOP("DataMusicRecordMgr", "Correction appliquee ( dBC )"),
};

QString translatedLabel(int p_key)
{
    return QCoreApplication::translate(TranslationContext, RowLabels[p_key]);
}

} // namespace

namespace CorrectionTable
{

// The rows have no parent: the holder of the map deletes them, as the destructor of
// DataMusicRecordMgr does.
Rows create()
{
    Rows rows;
    auto *octaves = new CorrectionResult;
    octaves->setLabel(translatedLabel(0));
    octaves->setMeasureList({31, 63, 125, 250, 500, 1000, 2000, 4000, 8000, 16000,
                             QStringLiteral("LAeq"), QStringLiteral("LCeq")});
    rows.insert(0, octaves);
    // The other rows exist from the start, empty, so that a correction result can always fill them.
    for (int key = 1; key < RowCount; ++key)
        resetRow(rows, key);
    return rows;
}

// Row 0 must already be in the table: its twelve values make twelve blanks here.
void resetRow(Rows &p_rows, int p_key)
{
    auto *row = new CorrectionResult;
    row->setLabel(translatedLabel(p_key));
    QVariantList empty;
    for (int i = 0; i < p_rows.value(0)->measureList().size(); ++i)
        empty.append(QString());
    row->setMeasureList(empty);
    // Views drop the old row when they read the table again, after this call.
    if (CorrectionResult *old = p_rows.value(p_key))
        old->deleteLater();
    // Inserting overwrites the pointer under an existing key, so the old row has to be looked up
    // before this.
    p_rows.insert(p_key, row);
}

// Rows 1 to 6 must exist, as create() ensures: they are dereferenced unchecked.
void fill(Rows &p_rows, const MusicCorrectionResults &p_results)
{
    const auto fillRow = [&p_rows](int p_key, const QVector<double> &p_bands,
                                   const QVariant &p_totalA, const QVariant &p_totalC) {
        if (p_bands.isEmpty())
            return;
        QVariantList values;
        for (double value : p_bands)
            values.append(value);
        // The totals follow the bands, so ten bands put LAeq and LCeq under their headings in row
        // 0.
        values << p_totalA << p_totalC;
        p_rows.value(p_key)->setMeasureList(values);
    };
    // A dBA row has no LCeq total and a dBC row no LAeq total; a 0 holds that column.
    fillRow(1, p_results.roomBandsA, p_results.roomLA, 0);
    fillRow(2, p_results.consoleBandsA, p_results.consoleLA, 0);
    fillRow(3, p_results.correctionA, p_results.correctionLA, 0);
    fillRow(4, p_results.roomBandsC, 0, p_results.roomLC);
    fillRow(5, p_results.consoleBandsC, 0, p_results.consoleLC);
    fillRow(6, p_results.correctionC, 0, p_results.correctionLC);
}

QVector<QPair<QString, QVariantList>> fileRows(const Rows &p_rows)
{
    QVector<QPair<QString, QVariantList>> rows;
    for (int key = 0; key < RowCount; ++key) {
        const CorrectionResult *row = p_rows.value(key);
        // Untranslated labels keep the file's text independent of the user's language; a missing
        // row still yields its label, without values.
        rows.append(
            {QString::fromLatin1(RowLabels[key]), row ? row->measureList() : QVariantList()});
    }
    return rows;
}

} // namespace CorrectionTable
