#pragma once

#include "core/registration/draftcourses.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace tavelo {

// The registration waiting on one desk, kept in that desk's own file in its working folder (never
// in a shared table, where two desks' drafts would mix): its course lines and its picture survive
// a restart of the program.
struct DeskDraft
{
    std::vector<DraftLine> lines;
    QByteArray portrait;
};

inline const QString DeskDraftFileName = QStringLiteral("Inscription en attente.ini");

// Writes the draft over the file's last one; an empty draft empties the file. False when the file
// could not be written.
bool keepDeskDraft(const QString &path, const DeskDraft &draft);
// The draft the file holds; nothing when there is no file or it cannot be read.
DeskDraft readDeskDraft(const QString &path);

} // namespace tavelo
