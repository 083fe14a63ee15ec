#ifndef CORRECTIONRESULT_H
#define CORRECTIONRESULT_H

#include <QObject>
#include <QString>
#include <QVariantList>

// One row of the correction table: a label and its twelve values (ten octave bands, then the LAeq
// and LCeq totals). The setters only assign: views re-read the rows when the table changes.
class CorrectionResult : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY labelChanged)
    Q_PROPERTY(
        QVariantList measureList READ measureList WRITE setMeasureList NOTIFY measureListChanged)

public:
    explicit CorrectionResult(QObject *parent = nullptr);

public slots:
    QString label() const { return m_label; }
    void setLabel(QString p_label);
    QVariantList measureList() const { return m_measureList; }
    void setMeasureList(QVariantList p_values);

signals:
    void labelChanged();
    void measureListChanged();

private:
    QString m_label;
    QVariantList m_measureList;
};

#endif // CORRECTIONRESULT_H
