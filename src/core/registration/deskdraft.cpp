/*
 * Saves and restores one desk's unsaved registration as an INI file through QSettings. The course
 * lines go in an array under "lignes", with one key per DraftLine field, and the picture goes
 * under "photo". keepDeskDraft and readDeskDraft must use the same keys, so a field added to
 * DraftLine needs a line in both. Reading drops lines that could not be saved, so a damaged file
 * gives fewer lines rather than bad ones.
 */
#include "core/registration/deskdraft.h"

#include <QSettings>

namespace tavelo {

namespace {

const QString Lines = QStringLiteral("lignes");
const QString Portrait = QStringLiteral("photo");

} // namespace

bool keepDeskDraft(const QString &path, const DeskDraft &draft)
{
    QSettings file(path, QSettings::IniFormat);
    // Removes every key first, so the extra lines of a longer earlier draft, or an earlier
    // picture, do not outlive this draft.
    file.clear();
    // The size given here is the count that beginReadArray returns on reading; an empty draft
    // writes a count of 0.
    file.beginWriteArray(Lines, int(draft.lines.size()));
    for (int i = 0; i < int(draft.lines.size()); ++i) {
        const DraftLine &l = draft.lines[size_t(i)];
        file.setArrayIndex(i);
        // The course type is stored as its integer and cast back on reading.
        file.setValue(QStringLiteral("type"), int(l.type));
        file.setValue(QStringLiteral("cours"), l.course);
        file.setValue(QStringLiteral("codeMatiere"), l.subjectKey);
        file.setValue(QStringLiteral("matiere"), l.subject);
        file.setValue(QStringLiteral("reservation"), l.bookingType);
        file.setValue(QStringLiteral("groupe"), l.group);
        file.setValue(QStringLiteral("niveau"), l.level);
        file.setValue(QStringLiteral("niveauScolaire"), l.schoolLevel);
        file.setValue(QStringLiteral("jour1"), l.day1);
        file.setValue(QStringLiteral("heure1"), l.hour1);
        file.setValue(QStringLiteral("jour2"), l.day2);
        file.setValue(QStringLiteral("heure2"), l.hour2);
        file.setValue(QStringLiteral("prix"), l.price);
        file.setValue(QStringLiteral("carte"), l.card);
        file.setValue(QStringLiteral("statut"), l.status);
        file.setValue(QStringLiteral("codeStatut"), l.statusCode);
        file.setValue(QStringLiteral("codeClasse"), l.classCode);
    }
    file.endArray();
    // With no picture no key is written; clear() has already removed any old one.
    if (!draft.portrait.isEmpty())
        file.setValue(Portrait, draft.portrait);
    // sync() writes now, so that status() reports whether the write failed.
    file.sync();
    return file.status() == QSettings::NoError;
}

DeskDraft readDeskDraft(const QString &path)
{
    DeskDraft draft;
    QSettings file(path, QSettings::IniFormat);
    // A missing file is no error to QSettings: it reads as an empty array and an empty picture.
    if (file.status() != QSettings::NoError)
        return draft;
    const int count = file.beginReadArray(Lines);
    for (int i = 0; i < count; ++i) {
        file.setArrayIndex(i);
        DraftLine l;
        // Any stored integer casts to a CourseType; the check below drops a line whose type is
        // neither Support nor Improvement.
        l.type = vocabulary::CourseType(file.value(QStringLiteral("type")).toInt());
        l.course = file.value(QStringLiteral("cours")).toString();
        // A missing key reads as 0 or empty text, and the check below rejects both for the
        // subject.
        l.subjectKey = file.value(QStringLiteral("codeMatiere")).toLongLong();
        l.subject = file.value(QStringLiteral("matiere")).toString();
        l.bookingType = file.value(QStringLiteral("reservation")).toString();
        l.group = file.value(QStringLiteral("groupe")).toString();
        l.level = file.value(QStringLiteral("niveau")).toString();
        l.schoolLevel = file.value(QStringLiteral("niveauScolaire")).toString();
        l.day1 = file.value(QStringLiteral("jour1")).toString();
        l.hour1 = file.value(QStringLiteral("heure1")).toString();
        l.day2 = file.value(QStringLiteral("jour2")).toString();
        l.hour2 = file.value(QStringLiteral("heure2")).toString();
        l.price = file.value(QStringLiteral("prix")).toDouble();
        l.card = file.value(QStringLiteral("carte")).toString();
        l.status = file.value(QStringLiteral("statut")).toString();
        l.statusCode = file.value(QStringLiteral("codeStatut")).toInt();
        l.classCode = file.value(QStringLiteral("codeClasse")).toString();
        // A line without its subject or course type could not be saved: it is left out.
        const bool known = l.type == vocabulary::CourseType::Support
            || l.type == vocabulary::CourseType::Improvement;
        if (known && l.subjectKey > 0 && !l.subject.isEmpty())
            draft.lines.push_back(l);
    }
    file.endArray();
    // Empty when the file has no "photo" key.
    draft.portrait = file.value(Portrait).toByteArray();
    return draft;
}

} // namespace tavelo
