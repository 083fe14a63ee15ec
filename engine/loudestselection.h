#ifndef LOUDESTSELECTION_H
#define LOUDESTSELECTION_H

#include <QVector>

// The p_keep highest levels offered, ascending, each with the band vector of its row: the rows
// of a room calibration that give the room's band levels. A level equal to the lowest one kept
// does not displace it once the selection is full.
class LoudestSelection
{
public:
    explicit LoudestSelection(int p_keep) : m_keep(p_keep) {}

    void offer(double p_value, const QVector<double> &p_bands);

    QVector<double> values() const { return m_values; }
    // Per band, the energy mean over the kept rows; empty when no row was kept.
    QVector<double> bandLevels() const;

private:
    int m_keep;
    QVector<double> m_values;
    QVector<QVector<double>> m_bands;
};

#endif // LOUDESTSELECTION_H
