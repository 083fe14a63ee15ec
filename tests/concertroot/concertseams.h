#ifndef CONCERTSEAMS_H
#define CONCERTSEAMS_H

#include <QObject>

// What the concert test root document may adjust before it starts a concert, from the
// environment of the test that started the program; nothing of it exists in the program itself.
// Registered as the singleton "ConcertSeams" of the QML module "KestralumTest" 1.0.
class ConcertSeams : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Hands the recorder the line interval in milliseconds named by KST_TEST_LINE_INTERVAL_MS,
    // when that variable holds a positive number; the recorder keeps its own otherwise. Returns
    // the recorder's interval.
    Q_INVOKABLE int applyLineInterval() const;
};

#endif // CONCERTSEAMS_H
