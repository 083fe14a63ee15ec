#ifndef DECIMATEDROWS_H
#define DECIMATEDROWS_H

#include <QList>

// The records of a chart series, all kept, and the rows that show them: consecutive records are
// grouped in buckets of `m_decimation` records, one row a bucket, and a last, incomplete bucket is
// not shown. The model that shows the rows widens the buckets by one record whenever there are
// more rows than `m_maxRows`, so that a long series stays at about that many rows.
template <typename Record> class DecimatedRows
{
public:
    explicit DecimatedRows(int p_maxRows) : m_maxRows(p_maxRows) {}

    const QList<Record> &records() const { return m_records; }

    int rowCount() const { return m_records.size() / m_decimation; }
    // The rows there will be once p_count more records are appended.
    int rowCountAfter(int p_count) const { return (m_records.size() + p_count) / m_decimation; }

    // More rows than the limit: widen() then puts one more record in every bucket.
    bool isOverfull() const { return rowCount() > m_maxRows; }
    void widen() { ++m_decimation; }

    // The first record of a row's bucket.
    const Record &first(int p_row) const { return m_records.at(p_row * m_decimation); }

    // The largest value of a field in a row's bucket, so that peaks survive the thinning.
    double maximum(int p_row, double Record::*p_field) const
    {
        const int first = p_row * m_decimation;
        const int end = qMin(first + m_decimation, m_records.size());
        double maximum = m_records.at(first).*p_field;
        for (int i = first + 1; i < end; ++i) {
            const double value = m_records.at(i).*p_field;
            if (value > maximum)
                maximum = value;
        }
        return maximum;
    }

    void append(const Record &p_record) { m_records.append(p_record); }
    // Drops the records; the buckets keep their width.
    void clear() { m_records.clear(); }

private:
    QList<Record> m_records;
    const int m_maxRows;
    int m_decimation = 1;
};

#endif // DECIMATEDROWS_H
