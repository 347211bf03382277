#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringView>

namespace tavelo {

// The student's inputs on the registration panel, as typed.
struct StudentInput
{
    QString name; // "Nom"
    QString givenName; // "Prénom"
    QString birthDate; // "  /  /    " when empty
    QString birthPlace;
    QString address;
    QString province;
    QString category; // the list's item, "AD : ADULTE"
    QString family; // "AP : PRIMAIRE"
    QString schoolLevel; // "AP3"
    QString registrationDate;
    QString telephone;
    QString email;
    QString observation;
    QByteArray portrait; // BMP data, or empty
};

// "Enregistrer l'étudiant": the mandatory inputs are filled, the two dates are dates, and the
// draft list has a line.
bool CheckRegistrationComplete(const StudentInput &input, int draftLines);

// "Ajouter à la liste des cours" of each block: a level, a subject, a booking type, a first day
// and a first hour. The group takes no part.
bool CheckSupportLineReady(const QString &level, const QString &subject, const QString &bookingType,
                           const QString &day1, QStringView hour1);
bool CheckImprovementLineReady(const QString &subject, const QString &improvementLevel,
                               const QString &bookingType, const QString &day1, QStringView hour1);

// A typed date later than today, which leaving the input clears.
bool isFutureDate(QStringView text, const QDate &today);

// The badge number written from the student's key: four digits or more ("0042", "12345").
QString badgeNumber(qint64 studentKey);

} // namespace tavelo
