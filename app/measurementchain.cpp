/*
 * Creates the capture input and the two modules, joins the input to the filter bank at once and
 * the rest in connectAnalysis(), and owns all three until the destructor.
 */
#include "measurementchain.h"

#include "engine/datamusicrecordmgr.h"
#include "engine/deviceaudioinput.h"
#include "engine/filterbankprocessingmodule.h"
#include "engine/musiclevelprocessingmodule.h"

MeasurementChain::MeasurementChain(QObject *p_inputParent)
{
    m_audioInput = new DeviceAudioInput(p_inputParent);
    m_filterBank = new FilterBankProcessingModule;
    m_filterBank->setAudioInput(m_audioInput);
    m_musicLevel = new MusicLevelProcessingModule;
}

MeasurementChain::~MeasurementChain()
{
    m_audioInput->stop();
    delete m_filterBank;
    // The filter bank's thread has ended: no result is on its way to the music-level module.
    delete m_musicLevel;
    // The input also has a QObject parent; deleting it here takes it off the parent's list of
    // children, so the chain has to go before that parent does.
    delete m_audioInput;
}

void MeasurementChain::connectAnalysis(DataMusicRecordMgr *p_recorder)
{
    m_musicLevel->setProcessingModule(m_filterBank);
    QObject::connect(m_musicLevel, &MusicLevelProcessingModule::musicLevelResultsReady, p_recorder,
                     &DataMusicRecordMgr::onMusicLevelResultsReady);
    QObject::connect(m_musicLevel, &MusicLevelProcessingModule::musicCorrectionResultsReady,
                     p_recorder, &DataMusicRecordMgr::onMusicCorrectionResultsReady);
}
