#ifndef MEASUREMENTCHAIN_H
#define MEASUREMENTCHAIN_H

class DataMusicRecordMgr;
class DeviceAudioInput;
class FilterBankProcessingModule;
class MusicLevelProcessingModule;
class QObject;

// The engine's measurement chain: one capture input, one filter-bank module reading it in its
// own thread, and one music-level module analysing the filter bank's one-second blocks, whose
// results and corrections go to the recorder.
class MeasurementChain
{
public:
    // The capture input becomes a child of p_inputParent; the two modules have no parent.
    explicit MeasurementChain(QObject *p_inputParent);
    // Stops the capture and ends the filter bank's thread before the music-level module and the
    // capture input go, since that thread feeds the one and reads the other.
    ~MeasurementChain();
    MeasurementChain(const MeasurementChain &) = delete;
    MeasurementChain &operator=(const MeasurementChain &) = delete;

    // Joins the music-level module to the filter bank and the recorder to the music-level
    // module. Called once the owner has connected its own handlers: those run first for every
    // block and every result, so a recording started on a result receives that result as its
    // first.
    void connectAnalysis(DataMusicRecordMgr *p_recorder);

    DeviceAudioInput *audioInput() const { return m_audioInput; }
    FilterBankProcessingModule *filterBank() const { return m_filterBank; }
    MusicLevelProcessingModule *musicLevel() const { return m_musicLevel; }

private:
    DeviceAudioInput *m_audioInput = nullptr;
    FilterBankProcessingModule *m_filterBank = nullptr;
    MusicLevelProcessingModule *m_musicLevel = nullptr;
};

#endif // MEASUREMENTCHAIN_H
