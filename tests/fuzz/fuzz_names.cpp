// Establishment and room names: whatever the settings store accepts is found again after a
// restart, can be calibrated (a calibration file written for it is found again under the same
// names) and lands in the calibration file's header as one well-formed line per field.

#include "app/applicationsettings.h"
#include "fuzzcheck.h"
#include "engine/musiccalibrationfile.h"
#include "app/roommodel.h"

#include <QFile>

#include <cstddef>
#include <cstdint>

namespace
{

QStringList rooms(const ApplicationSettings &p_settings)
{
    QStringList names;
    const QAbstractItemModel *model = p_settings.roomsModel();
    for (int row = 0; row < model->rowCount(); ++row)
        names << model->index(row, 0).data(Qt::DisplayRole).toString();
    return names;
}

struct Fixture {
    Fixture() { qputenv("LC_ALL", "C.UTF-8"); }
    FuzzHome home;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size)
{
    static Fixture fixture;

    // The establishment, a NUL byte, the room; without a NUL both are the whole input.
    const QByteArray input(reinterpret_cast<const char *>(p_data), int(p_size));
    const int nul = input.indexOf('\0');
    const QString establishment = QString::fromUtf8(nul < 0 ? input : input.left(nul));
    const QString room = QString::fromUtf8(nul < 0 ? input : input.mid(nul + 1));

    QFile::remove(fixture.home.path() + QStringLiteral("/KESTRALUM/KESTRALUM.ini"));
    const QDir calibrations = MusicCalibrationFile::calibrationDir();
    for (const QString &name : calibrations.entryList(QDir::Files))
        QFile::remove(calibrations.absoluteFilePath(name));

    QString storedEstablishment;
    QString storedRoom;
    {
        ApplicationSettings settings;
        settings.setEstablishment(establishment);
        settings.addRoom(room);
        storedEstablishment = settings.establishment();
        const QStringList names = rooms(settings);
        FUZZ_CHECK(names.size() <= 1);
        if (names.isEmpty())
            return 0;
        storedRoom = names.first();
    }

    // Found again by a restarted program.
    {
        ApplicationSettings restarted;
        FUZZ_CHECK(restarted.establishment() == storedEstablishment);
        FUZZ_CHECK(rooms(restarted) == QStringList{storedRoom});
    }

    // Calibrated under these names, and found again under them.
    const QString identifier = QStringLiteral("UMIK-1 7001234");
    {
        MusicCalibrationFile file;
        file.create();
        file.writeMainHeader(identifier, storedEstablishment, storedRoom);
        file.writeRoomCalibrationHeader();
        const QVector<double> bands(10, 80.0);
        file.writeCorrectionResults(bands, bands, bands, bands, bands, bands, bands, bands, bands);
        file.close();

        // The information block: its title and one line per field.
        QFile written(file.fileName());
        FUZZ_CHECK(written.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = written.readAll().split('\n');
        FUZZ_CHECK(lines.size() > 5);
        FUZZ_CHECK(lines[0] == "CALIBRATION FILE INFORMATIONS\r");
        FUZZ_CHECK(lines[1].startsWith("Etb:") && lines[2].startsWith("Loc:") &&
                   lines[3].startsWith("Id:") && lines[4].startsWith("Date:"));
        for (int i = 0; i < 5; ++i)
            FUZZ_CHECK(lines[i].endsWith('\r') && lines[i].count('\r') == 1);
    }
    {
        MusicCalibrationFile file;
        // The calibration of the room is looked up by the room's name.
        QString foundIdentifier, foundEstablishment;
        QDateTime date;
        FUZZ_CHECK(file.loadLast(foundIdentifier, foundEstablishment, storedRoom, date));
        file.close();
        FUZZ_CHECK(foundIdentifier == identifier);
        FUZZ_CHECK(foundEstablishment == storedEstablishment);
    }
    return 0;
}
