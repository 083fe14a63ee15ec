#include "abstractaudioinput.h"

AbstractAudioInput::AbstractAudioInput(QObject *parent) : QObject(parent) {}

bool AbstractAudioInput::hasFrequencyResponse()
{
    return false;
}

QVector<QPair<double, double>> AbstractAudioInput::frequencyResponse()
{
    return {};
}
