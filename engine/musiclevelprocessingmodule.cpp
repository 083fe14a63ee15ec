/*
 * Drives room calibration, console calibration and measurement as one state machine fed by the
 * results of the filter bank module. While calibrating, each result becomes a row of
 * m_calibrationFile. Stopping or validating a stage reads those rows back from the file, so the
 * file and not memory holds the calibration. A validated console stage stores the per-band room
 * minus console differences and loads them again, which leads to ReadyForMeasurement. Measurement
 * adds m_correction to the incoming bands and averages the corrected levels over three windows. A
 * call made in the wrong state emits an error and leaves the state as it was.
 */
#include "musiclevelprocessingmodule.h"

#include "filterbankprocessingmodule.h"
#include "loudestselection.h"
#include "signalprocessingtoolbox.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <limits>

using SignalProcessingToolbox::meanLog;
using SignalProcessingToolbox::sumLog;

namespace
{

// The size demanded of each band vector, both in the rows read back and in the results block,
// which stores ten numbers per line.
constexpr int BandCount = 10;

// Drops from the front, so the oldest entries go first. With a capacity of 2, appending to [a, b]
// leaves [b, c]; after the capacity has been lowered, one call removes the whole excess.
template <typename T> void pushBounded(QVector<T> &p_history, const T &p_value, int p_capacity)
{
    p_history.append(p_value);
    if (p_history.size() > p_capacity)
        p_history.remove(0, p_history.size() - p_capacity);
}

// The Z, A and C levels of a result, and its Z, A and C band vectors.
PerWeighting<double> levelsOf(const ProcessingResults &p_results)
{
    return {p_results.lzeq, p_results.laeq, p_results.lceq};
}

// The pointers refer into p_results, which must outlive them; a temporary must not be passed.
PerWeighting<const QVector<double> *> bandsOf(const ProcessingResults &p_results)
{
    return {&p_results.bandLz, &p_results.bandLa, &p_results.bandLc};
}

// The Z, A and C vectors of each part of a correction result.
PerWeighting<QVector<double> *> roomBandsOf(MusicCorrectionResults &p_results)
{
    return {&p_results.roomBandsZ, &p_results.roomBandsA, &p_results.roomBandsC};
}

PerWeighting<QVector<double> *> consoleBandsOf(MusicCorrectionResults &p_results)
{
    return {&p_results.consoleBandsZ, &p_results.consoleBandsA, &p_results.consoleBandsC};
}

PerWeighting<QVector<double> *> correctionsOf(MusicCorrectionResults &p_results)
{
    return {&p_results.correctionZ, &p_results.correctionA, &p_results.correctionC};
}

// A row read back from the calibration file is used only when it carries every band.
bool hasAllBands(const ProcessingResults &p_results)
{
    const auto bands = bandsOf(p_results);
    return std::all_of(bands.cbegin(), bands.cend(),
                       [](const QVector<double> *p_bands) { return p_bands->size() == BandCount; });
}

// Stricter than hasAllBands, which checks sizes alone: a single infinite or NaN band is enough to
// refuse the vector.
bool isCompleteBandVector(const QVector<double> &p_values)
{
    return p_values.size() == BandCount && std::all_of(p_values.cbegin(), p_values.cend(),
                                                       [](double v) { return std::isfinite(v); });
}

// The nine band vectors of a correction result, in the order of the calibration file's results
// block.
MusicCalibrationFile::ResultVectors resultVectors(const MusicCorrectionResults &p_results)
{
    return {p_results.roomBandsZ,    p_results.roomBandsA,    p_results.roomBandsC,
            p_results.consoleBandsZ, p_results.consoleBandsA, p_results.consoleBandsC,
            p_results.correctionZ,   p_results.correctionA,   p_results.correctionC};
}

} // namespace

MusicLevelProcessingModule::MusicLevelProcessingModule(QObject *parent)
    : QObject(parent), m_establishment(tr("Unkown etb")), m_location(tr("Unkown location"))
{
    // Registration lets these types travel through queued signal connections, where Qt has to copy
    // the arguments.
    qRegisterMetaType<MusicLevelResults>();
    qRegisterMetaType<MusicCorrectionResults>();
    qRegisterMetaType<MusicLevelProcessingModule::State>();
    refreshBufferSize();
}

// p_module must not be null, as it is used at once. The average durations are compared with
// numbers of history entries, so they count results, and the integration time set here decides how
// much time one entry stands for.
void MusicLevelProcessingModule::setProcessingModule(FilterBankProcessingModule *p_module)
{
    m_processingModule = p_module;
    m_processingModule->setIntegrationTime(1.0);
    connect(m_processingModule, &AbstractProcessingModule::processingResultsReady, this,
            &MusicLevelProcessingModule::onProcessingResultsReady);
}

QVector<SignalProcessingToolbox::frequencyBand> MusicLevelProcessingModule::octaveFreqBands() const
{
    if (!m_processingModule)
        return {};
    return m_processingModule->octaveFreqBands();
}

// The lower bound of 1 keeps the newest result in the window. A duration of 0 would start the
// window at n while its last index is n - 1.
void MusicLevelProcessingModule::setFastAverageDuration(int p_duration)
{
    m_fastAverageDuration = std::max(1, p_duration);
    refreshBufferSize();
}

// All the histories share one capacity, that of the longest window. Nothing is trimmed here: a
// smaller capacity takes effect when the next measurement result is pushed.
void MusicLevelProcessingModule::refreshBufferSize()
{
    const int capacity =
        std::max({m_fastAverageDuration, m_mediumAverageDuration, m_slowAverageDuration});
    m_historyCapacity = capacity;
}

void MusicLevelProcessingModule::onProcessingResultsReady(ProcessingResults p_results)
{
    // Paused results are dropped before they reach m_lastTwo, so they enter neither the file nor
    // the two-result means. The first row after resuming is averaged with the last result from
    // before the pause.
    if (m_state == RoomCalibrationPaused)
        return;
    const PerWeighting<double> levels = levelsOf(p_results);
    for (int w = 0; w < WeightingCount; ++w)
        pushBounded(m_lastTwo[w], levels[w], 2);
    switch (m_state) {
    case RoomCalibration:
        processRoomCorrectionResults(p_results);
        break;
    case ConsoleCalibration:
        processConsoleCorrectionResults(p_results);
        break;
    case Measurement:
        processMeasurementResult(p_results);
        break;
    default:
        break;
    }
}

// Levels are rebuilt from corrected bands, then pushed to the histories, then averaged, so the
// newest result is part of each window. The 1s levels of the emitted record stay as measured.
void MusicLevelProcessingModule::processMeasurementResult(const ProcessingResults &p_results)
{
    MusicLevelResults m;
    m.dateTime = p_results.dateTime;
    m.timestampMs = p_results.timestampMs;
    m.laeq1s = p_results.laeq;
    m.lceq1s = p_results.lceq;

    PerWeighting<double> levels = levelsOf(p_results);
    const PerWeighting<const QVector<double> *> bands = bandsOf(p_results);
    const int count = p_results.bandLa.size();
    // All or nothing: if one weighting lacks bands or has a correction of another size, all three
    // keep their measured levels, so corrected and uncorrected weightings never mix within one
    // result.
    bool correctable = count > 0;
    for (int w = 0; w < WeightingCount; ++w)
        correctable = correctable && bands[w]->size() == count && m_correction[w].size() == count;
    for (int w = 0; correctable && w < WeightingCount; ++w) {
        QVector<double> corrected(count);
        // The correction is room minus console, so adding it turns a console level into the level
        // expected in the room: 80 dB measured with a correction of 5 gives 85.
        for (int i = 0; i < count; ++i)
            corrected[i] = bands[w]->at(i) + m_correction[w].at(i);
        // The total is an energy sum over the bands: two bands of 80 dB make about 83 dB, not 160.
        levels[w] = sumLog(corrected);
    }

    for (int w = 0; w < WeightingCount; ++w)
        pushBounded(m_history[w], levels[w], m_historyCapacity);
    // Unlike the level histories, this one takes the Z bands without the correction, so
    // bandLzMedium shows them as measured.
    pushBounded(m_historyBands, p_results.bandLz, m_historyCapacity);

    const QVector<double> &historyZ = m_history[WeightingZ];
    const QVector<double> &historyA = m_history[WeightingA];
    const QVector<double> &historyC = m_history[WeightingC];
    // At least 1, since a value has just been pushed. With n = 12 and a duration of 5 the window
    // runs from index 7 to 11; with n = 3 it starts at 0 and covers what there is.
    const int n = historyA.size();
    const int last = n - 1;
    const int fast = std::max(0, n - m_fastAverageDuration);
    const int slow = std::max(0, n - m_slowAverageDuration);
    // The band history is pushed, bounded and cleared together with the level histories, so its
    // size equals n and this start index suits both.
    const int medium = std::max(0, int(m_historyBands.size()) - m_mediumAverageDuration);

    m.laeqFast = meanLog(historyA, fast, last);
    m.laeqSlow = meanLog(historyA, slow, last);
    m.lceqFast = meanLog(historyC, fast, last);
    m.lceqSlow = meanLog(historyC, slow, last);
    m.lzeqMedium = meanLog(historyZ, medium, last);
    m.laeqMedium = meanLog(historyA, medium, last);
    m.lceqMedium = meanLog(historyC, medium, last);
    m.bandLzMedium = meanLog(m_historyBands, medium, last);
    m.bands = p_results.bands;
    emit musicLevelResultsReady(m);
}

void MusicLevelProcessingModule::processRoomCorrectionResults(const ProcessingResults &p_results)
{
    if (!m_calibrationFile.containsRoomCalibrationData())
        m_calibrationFile.writeRoomCalibrationHeader();
    // An energy mean over at most the two latest results: 80 and 90 dB give about 87.4, not 85.
    // The row written below carries these means next to the levels of the single result.
    const double avgA = meanLog(m_lastTwo[WeightingA]);
    const double avgC = meanLog(m_lastTwo[WeightingC]);
    m_calibrationFile.writeResults(p_results, meanLog(m_lastTwo[WeightingZ]), avgA, avgC);
    // One value per vector while recording; loadCalibration sends a whole series through the same
    // signal, so receivers must append rather than expect a fixed length.
    emit correctionMeasureAdded({avgA}, {avgC});
}

void MusicLevelProcessingModule::processConsoleCorrectionResults(const ProcessingResults &p_results)
{
    if (!m_calibrationFile.containsConsoleCalibrationData())
        m_calibrationFile.writeConsoleCalibrationHeader();
    m_calibrationFile.writeResults(p_results, meanLog(m_lastTwo[WeightingZ]),
                                   meanLog(m_lastTwo[WeightingA]), meanLog(m_lastTwo[WeightingC]));
}

// The member changes before the signal, so a directly connected slot that calls back into this
// object already meets the new state.
void MusicLevelProcessingModule::setState(State p_state)
{
    m_state = p_state;
    emit stateChanged(m_state);
}

void MusicLevelProcessingModule::refuse()
{
    emit error(tr("bad state"));
}

void MusicLevelProcessingModule::clearBuffers()
{
    for (int w = 0; w < WeightingCount; ++w) {
        m_history[w].clear();
        m_lastTwo[w].clear();
    }
    m_historyBands.clear();
}

// The headers are written before the state changes, so no result row can come ahead of its section
// title. The location kept here is also the one validateConsoleCalibration loads and
// startMeasurement compares with.
void MusicLevelProcessingModule::startRoomCalibration(const QString &p_identifier,
                                                      const QString &p_establishment,
                                                      const QString &p_location)
{
    if (m_state != Idle && m_state != ReadyForMeasurement)
        return refuse();
    m_establishment = p_establishment;
    m_location = p_location;
    m_calibrationId = p_identifier;
    m_calibrationFile.create();
    m_calibrationFile.writeMainHeader(p_identifier, p_establishment, p_location);
    m_calibrationFile.writeRoomCalibrationHeader();
    setState(RoomCalibration);
}

void MusicLevelProcessingModule::pauseRoomCalibration()
{
    if (m_state != RoomCalibration)
        return refuse();
    setState(RoomCalibrationPaused);
}

void MusicLevelProcessingModule::resumeRoomCalibration()
{
    if (m_state != RoomCalibrationPaused)
        return refuse();
    setState(RoomCalibration);
}

void MusicLevelProcessingModule::stop()
{
    // Runs before the state is checked, so even a refused call empties the histories. The next
    // stage then starts its means without values from this one.
    clearBuffers();
    switch (m_state) {
    case RoomCalibration:
        if (m_calibrationFile.containsRoomCalibrationData()) {
            // Set without a signal because processCalibration works only in the two done states.
            // Listeners receive the computed results first and the state change after them.
            m_state = RoomCalibrationDone;
            processCalibration(false);
            emit stateChanged(m_state);
        } else {
            emit error(tr("no room calibration data found in calibration file"));
            setState(Idle);
        }
        break;
    case ConsoleCalibration:
        if (m_calibrationFile.containsConsoleCalibrationData()) {
            m_state = ConsoleCalibrationDone;
            processCalibration(false);
            emit stateChanged(m_state);
        } else {
            emit error(tr("no console calibration data found in calibration file"));
            // Falls back to the validated room stage, so the console can be measured again without
            // repeating the room.
            setState(RoomCalibrationValidated);
        }
        break;
    case Measurement:
        setState(ReadyForMeasurement);
        break;
    default:
        refuse();
        break;
    }
}

// Called during ConsoleCalibration, this steps back to the validated room without computing
// anything. From RoomCalibrationDone it checks that the room section yields usable rows; no
// results block is written at this stage.
void MusicLevelProcessingModule::validateRoomCalibration()
{
    if (m_state == ConsoleCalibration)
        return setState(RoomCalibrationValidated);
    if (m_state != RoomCalibrationDone)
        return refuse();
    if (m_calibrationFile.containsRoomCalibrationData() && processCalibration(true))
        setState(RoomCalibrationValidated);
    else
        emit error(tr("no calibration data found in calibration file"));
}

void MusicLevelProcessingModule::startConsoleCalibration()
{
    if (m_state != RoomCalibrationValidated && m_state != ConsoleCalibrationDone)
        return refuse();
    m_state = ConsoleCalibration;
    m_calibrationFile.writeConsoleCalibrationHeader();
    emit stateChanged(m_state);
}

void MusicLevelProcessingModule::validateConsoleCalibration()
{
    if (m_state != ConsoleCalibrationDone)
        return refuse();
    if (m_calibrationFile.containsConsoleCalibrationData() && processCalibration(true)) {
        // Idle first, so that a failed load does not leave the object in a calibration state. A
        // successful load moves on to ReadyForMeasurement by itself, and the signal below then
        // reports whichever state was reached.
        m_state = Idle;
        // The file just written is the room's calibration now, whatever the time stamps of the
        // older ones say (a clock set back since they were written).
        loadCalibration(m_location, m_calibrationFile.fileName());
        emit stateChanged(m_state);
    } else {
        emit error(tr("calibration process failed"));
    }
}

void MusicLevelProcessingModule::cancelCalibration()
{
    if (m_state != RoomCalibrationDone && m_state != RoomCalibrationValidated &&
        m_state != ConsoleCalibrationDone)
        return refuse();
    // The file goes before anyone hears of the change: a listener may load another calibration
    // into the same file object.
    m_state = Idle;
    m_calibrationFile.remove();
    emit stateChanged(m_state);
}

void MusicLevelProcessingModule::startMeasurement(QString p_establishment, QString p_location)
{
    if (m_state != ReadyForMeasurement)
        return refuse();
    // The loaded correction holds for one room only, so both names must equal those of the loaded
    // calibration exactly.
    if (p_establishment == m_establishment && p_location == m_location)
        setState(Measurement);
    else
        emit error(tr("calibration location is not corresponding to measurement location"));
}

bool MusicLevelProcessingModule::loadLastCalibrationFile(QString p_location)
{
    if (m_state != Idle && m_state != ReadyForMeasurement) {
        refuse();
        return false;
    }
    // Readiness is given up before loading, so a failed load cannot leave the previous calibration
    // available for measurement.
    if (m_state == ReadyForMeasurement)
        setState(Idle);
    return loadCalibration(p_location, QString());
}

// p_location is a copy because loadLast takes it by reference and may change it; the value after
// the call is the one kept. With a non-empty p_completedFile only that file may be selected.
bool MusicLevelProcessingModule::loadCalibration(QString p_location, const QString &p_completedFile)
{
    QString identifier;
    QString establishment;
    QDateTime date;
    if (!m_calibrationFile.loadLast(identifier, establishment, p_location, date, p_completedFile)) {
        emit error(tr("fail to load calibration file"));
        return false;
    }
    m_establishment = establishment;
    m_location = p_location;
    m_calibrationId = identifier;

    QVector<double> dBAs;
    QVector<double> dBCs;
    if (m_calibrationFile.readCorrectionMeasures(dBAs, dBCs))
        emit correctionMeasureAdded(dBAs, dBCs);

    // The corrections take what was read even when the block is incomplete: they are used only
    // in a measurement, which a failed load does not reach.
    using Line = MusicCalibrationFile::ResultLine;
    MusicCalibrationFile::ResultVectors read;
    // Seeded with the current corrections, because a line missing from the block leaves its vector
    // untouched. The index arithmetic relies on ResultLine listing Z, A and C next to each other
    // in the same order as the weightings.
    for (int w = 0; w < WeightingCount; ++w)
        read[Line::CorrectionZ + w] = m_correction[w];
    const bool complete = m_calibrationFile.readCorrectionResults(read);
    for (int w = 0; w < WeightingCount; ++w)
        m_correction[w] = read[Line::CorrectionZ + w];
    if (!complete) {
        emit error(tr("fail to load calibration informations"));
        // Both callers have already set Idle and announce it themselves, so no signal is sent
        // here.
        m_state = Idle;
        return false;
    }
    MusicCorrectionResults c;
    for (int w = 0; w < WeightingCount; ++w) {
        *roomBandsOf(c)[w] = read[Line::RoomZ + w];
        *consoleBandsOf(c)[w] = read[Line::ConsoleZ + w];
        *correctionsOf(c)[w] = m_correction[w];
    }
    c.computeLACeq();
    c.calibrationId = m_calibrationId;
    c.establishment = m_establishment;
    c.location = m_location;
    c.calibrationName = QFileInfo(m_calibrationFile.fileName()).baseName();
    c.dateTime = date;
    // Sent before the state change, so listeners hold the correction by the time measurement
    // becomes possible.
    emit musicCorrectionResultsReady(c);
    setState(ReadyForMeasurement);
    return true;
}

// Fills p_results as far as the file allows: without a room section everything stays empty, and
// without a console section only the room bands are set. Callers judge the outcome by which
// vectors are empty.
void MusicLevelProcessingModule::computeCalibration(MusicCorrectionResults &p_results)
{
    MusicCalibrationFile &file = m_calibrationFile;
    if (!file.goToRoomCalibration())
        return;

    // Each row is read into a fresh record, so a row cut short never inherits the bands of the
    // row before it; rows without every band are left out.
    auto forEachRow = [&file](auto p_visit) {
        for (;;) {
            ProcessingResults r;
            double avgZ = 0.0, avgA = 0.0, avgC = 0.0;
            if (!file.readResults(r, avgZ, avgA, avgC))
                break;
            if (hasAllBands(r))
                p_visit(r);
        }
    };

    // A first pass only counts the usable rows, since the number to keep must be known before the
    // selections are built.
    int rows = 0;
    forEachRow([&rows](const ProcessingResults &) { ++rows; });
    // A tenth of the rows, rounded, but at least one: 37 rows keep 4, and 4 rows keep 1 because
    // 0.4 would round to 0.
    const int keep = std::max(1, int(std::lround(0.1 * rows)));

    // Each weighting ranks the rows by its own level, so the Z, A and C results may come from
    // different rows.
    PerWeighting<LoudestSelection> selections = {LoudestSelection(keep), LoudestSelection(keep),
                                                 LoudestSelection(keep)};
    // Counting has read past the rows, so the file must be moved back to the section before the
    // second pass.
    file.goToRoomCalibration();
    forEachRow([&](const ProcessingResults &r) {
        const PerWeighting<double> levels = levelsOf(r);
        const PerWeighting<const QVector<double> *> bands = bandsOf(r);
        for (int w = 0; w < WeightingCount; ++w)
            selections[w].offer(levels[w], *bands[w]);
    });
    const PerWeighting<QVector<double> *> room = roomBandsOf(p_results);
    for (int w = 0; w < WeightingCount; ++w)
        *room[w] = selections[w].bandLevels();

    if (!file.goToConsoleCalibration())
        return;
    // Per band, the energy mean over every console row; empty when there is none.
    PerWeighting<QVector<QVector<double>>> consoleRows;
    forEachRow([&](const ProcessingResults &r) {
        const PerWeighting<const QVector<double> *> bands = bandsOf(r);
        for (int w = 0; w < WeightingCount; ++w)
            consoleRows[w].append(*bands[w]);
    });
    const PerWeighting<QVector<double> *> console = consoleBandsOf(p_results);
    const PerWeighting<QVector<double> *> correction = correctionsOf(p_results);
    // Starts at the maximum so that the first min takes over. Any empty room or console vector
    // brings it to 0, which leaves all the corrections empty instead of indexing past an end.
    int common = std::numeric_limits<int>::max();
    for (int w = 0; w < WeightingCount; ++w) {
        *console[w] = meanLog(consoleRows[w]);
        common = std::min({common, int(room[w]->size()), int(console[w]->size())});
    }
    for (int w = 0; w < WeightingCount; ++w) {
        for (int i = 0; i < common; ++i)
            correction[w]->append(room[w]->at(i) - console[w]->at(i));
    }
}

bool MusicLevelProcessingModule::writeCalibrationResults(const MusicCorrectionResults &p_results)
{
    MusicCalibrationFile &file = m_calibrationFile;
    // Taken before the block is appended, so that cutting the file back to this size removes the
    // block and keeps the rows.
    const qint64 sizeBefore = QFileInfo(file.fileName()).size();
    MusicCalibrationFile::ResultVectors readBack;
    // The read back runs only after a successful write and checks what a later load will find in
    // the file, not just that the write reported success.
    const bool complete = file.writeCorrectionResults(resultVectors(p_results)) &&
                          file.readCorrectionResults(readBack);
    if (!complete) {
        // Leave no half-written block behind: the file must stay an incomplete calibration.
        file.close();
        QFile::resize(file.fileName(), sizeBefore);
    }
    return complete;
}

// With p_write false this is a preview that emits whatever could be computed, without checks. With
// true the result must pass the checks of its stage, and a rejected one returns false without
// emitting any results.
bool MusicLevelProcessingModule::processCalibration(bool p_write)
{
    if (m_state != RoomCalibrationDone && m_state != ConsoleCalibrationDone)
        return false;

    MusicCorrectionResults c;
    // Rows were appended until now, so the file is closed and reopened before it is read.
    m_calibrationFile.close();
    m_calibrationFile.open();
    computeCalibration(c);

    if (p_write) {
        bool accepted = false;
        if (m_state == RoomCalibrationDone) {
            // A room section without a usable row gives nothing to validate.
            const PerWeighting<QVector<double> *> room = roomBandsOf(c);
            accepted = std::none_of(room.cbegin(), room.cend(), [](const QVector<double> *p_bands) {
                return p_bands->isEmpty();
            });
        } else if (!c.consoleBandsZ.isEmpty()) {
            // A results block must hold every band of every measure, or it would replace a good
            // calibration with an unusable one.
            const MusicCalibrationFile::ResultVectors all = resultVectors(c);
            accepted = std::all_of(all.cbegin(), all.cend(), isCompleteBandVector);
            accepted = accepted && writeCalibrationResults(c);
            // Replaced only once the block is in the file and reads back whole; a failed
            // validation keeps the corrections used so far.
            if (accepted)
                m_correction = {c.correctionZ, c.correctionA, c.correctionC};
        }
        if (!accepted) {
            m_calibrationFile.close();
            return false;
        }
    }

    c.calibrationId = m_calibrationId;
    c.establishment = m_establishment;
    c.location = m_location;
    // Needs the band vectors, so it comes after computeCalibration and before the results are
    // sent.
    c.computeLACeq();
    emit musicCorrectionResultsReady(c);
    m_calibrationFile.close();
    return true;
}
