/*
 * Holds the rules for a teacher's inputs and searches: the stored form of the full name, the `PRF`
 * code shown in lists, the completeness and refusal checks on the inputs, and the search filter
 * and key gate of the teacher list. It also builds the filter that selects one teacher's
 * `ListeMatiere` rows, which the deletion and the file use.
 */
#include "core/teachers/teacherrules.h"

#include "core/data/fields.h"
#include "core/data/fieldvalue.h"
#include "core/data/formats.h"
#include "core/data/keyrules.h"

namespace tavelo {

QString teacherFullName(const QString &name, const QString &givenName)
{
    // "BENALI" and "Karim" give "BENALI Karim"; the parts are not trimmed.
    return name + u' ' + givenName;
}

QString teacherCode(qint64 key)
{
    // The width 4 is a minimum: key 12 gives "PRF0012", key 12345 gives "PRF12345".
    return QStringLiteral("PRF%1").arg(key, 4, 10, QLatin1Char('0'));
}

bool isTeacherComplete(const TeacherInput &input, int draftSubjects)
{
    // These tests use `isEmpty` on the raw text, while `teacherInputRefusal` trims first, so a
    // text of blanks counts as filled here but is refused on save.
    return !input.name.isEmpty() && !input.givenName.isEmpty() && !input.address.isEmpty()
        && !input.telephone.isEmpty() && draftSubjects > 0 && !input.recruitmentDate.isEmpty()
        && input.recruitmentDate != EmptyDateText;
}

QString teacherInputRefusal(const TeacherInput &input)
{
    // A text of blanks only counts as missing.
    if (input.name.trimmed().isEmpty() || input.givenName.trimmed().isEmpty()
        || input.address.trimmed().isEmpty() || input.telephone.trimmed().isEmpty())
        return QStringLiteral(
            "ATTENTION ! : Nom, prénom, adresse et téléphone sont obligatoires . . .");
    if (!parseDate(input.recruitmentDate))
        return QStringLiteral("ATTENTION ! : Date de recrutement invalide . . .");
    return {};
}

TeacherSearch teacherSearch(TeacherSearchMode mode, const QString &text)
{
    namespace F = fields::Professeurs;
    TeacherSearch search;
    // An empty text leaves `action` at `Clear`, with no filter.
    if (text.isEmpty())
        return search;
    search.action = TeacherSearch::Action::Apply;
    QStringView field;
    QString value = text;
    switch (mode) {
    case TeacherSearchMode::NameAndGivenName:
        field = F::NomPrenom;
        break;
    case TeacherSearchMode::Address:
        field = F::Adresse;
        break;
    case TeacherSearchMode::Telephone:
        field = F::TelMobile;
        break;
    // The separator keeps the current filter whatever the text is.
    case TeacherSearchMode::Separator:
        search.action = TeacherSearch::Action::Keep;
        return search;
    case TeacherSearchMode::Code: {
        field = F::Code;
        // The number the text stands for, however many leading zeros: "0012" finds PRF0012. A
        // pasted text that is no number finds no teacher.
        bool digits = true;
        // Only ASCII digits count; other Unicode digits make the text no number.
        for (QChar c : text)
            digits = digits && c.isDigit() && c.unicode() < 128;
        if (!digits) {
            // An empty `like` value is used as the filter for a text that is no number.
            search.filter = where::like(F::Code, QString());
            return search;
        }
        qsizetype first = 0;
        // The loop stops one short of the end, so "0012" becomes "12" and "0000" becomes "0"
        // rather than empty.
        while (first < text.size() - 1 && text[first] == u'0')
            ++first;
        value = text.mid(first);
        break;
    }
    }
    search.filter = where::contains(field, value);
    return search;
}

bool acceptsTeacherSearchKey(TeacherSearchMode mode, QChar typed)
{
    if (mode == TeacherSearchMode::Telephone)
        return applyKeyRule(KeyRule::Telephone, typed, {}, false).has_value();
    // Only ASCII digits can be typed in code mode; pasted text goes through the check in
    // `teacherSearch` instead.
    if (mode == TeacherSearchMode::Code)
        return typed.isDigit() && typed.unicode() < 128;
    return true;
}

Where teacherSubjectsFilter(qint64 teacherKey)
{
    return where::like(fields::ListeMatiere::CodeProfesseurs, QString::number(teacherKey));
}

} // namespace tavelo
