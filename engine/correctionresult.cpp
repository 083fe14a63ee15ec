/*
 * Moves the given label and values into the row without emitting a change signal.
 */
#include "correctionresult.h"

CorrectionResult::CorrectionResult(QObject *parent) : QObject(parent) {}

void CorrectionResult::setLabel(QString p_label)
{
    m_label = std::move(p_label);
}

void CorrectionResult::setMeasureList(QVariantList p_values)
{
    m_measureList = std::move(p_values);
}
