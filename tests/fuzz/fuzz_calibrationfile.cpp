// The room/console calibration file reader: a file is taken as the last calibration only when it
// is complete, and what it gives is nine finite rows of ten bands.

#include "fuzzcheck.h"
#include "engine/musiccalibrationfile.h"

#include <QFile>

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace
{

constexpr int Bands = 10;

bool finiteBands(const QVector<double> &p_values)
{
    // The count is checked first because the loop below would pass an empty row as finite.
    if (p_values.size() != Bands)
        return false;
    for (double value : p_values)
        if (!std::isfinite(value))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size)
{
    // Built on the first input and kept for the run, as a process may hold one application object.
    // It comes before calibrationDir() because its constructor points HOME at the temporary
    // folder.
    static FuzzHome home;

    const QDir dir = MusicCalibrationFile::calibrationDir();
    // Files left by the previous input go first, so that loadLast() can find this input's file
    // alone.
    for (const QString &name : dir.entryList(QDir::Files))
        QFile::remove(dir.absoluteFilePath(name));
    QFile input(dir.absoluteFilePath(QStringLiteral("musiccalibration_2026_01_01_12_00_00.txt")));
    FUZZ_CHECK(input.open(QIODevice::WriteOnly));
    FUZZ_CHECK(input.write(reinterpret_cast<const char *>(p_data), qint64(p_size)) ==
               qint64(p_size));
    // Closing flushes the buffered bytes, so the reader below sees the whole input.
    input.close();

    MusicCalibrationFile file;
    QString identifier, establishment, location;
    QDateTime date;
    // Refusing the file is a valid outcome; once it is accepted, its corrections must be readable
    // through the same object.
    if (file.loadLast(identifier, establishment, location, date)) {
        QVector<double> roomZ, roomA, roomC, consoleZ, consoleA, consoleC, correctionZ, correctionA,
            correctionC;
        FUZZ_CHECK(file.readCorrectionResults(roomZ, roomA, roomC, consoleZ, consoleA, consoleC,
                                              correctionZ, correctionA, correctionC));
        for (const QVector<double> *row : {&roomZ, &roomA, &roomC, &consoleZ, &consoleA, &consoleC,
                                           &correctionZ, &correctionA, &correctionC})
            FUZZ_CHECK(finiteBands(*row));
    }
    file.close();
    return 0;
}
